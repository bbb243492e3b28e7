#!/usr/bin/env bash
# Builds the package and the C++ unit tests with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs both suites. Everything it builds lives
# under build/sanitize (a copy of the sources, the library, the test binary),
# so the normal build in src/ and .lib/ is left alone. Logs go to out/.
# Ends with "C++: ...; R: ..." and a non-zero status on any failure or report.
set -u
cd "$(dirname "$0")/.."
root=$PWD
san="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
work="$root/build/sanitize"
mkdir -p "$work/lib" "$root/out"

# a private copy of the package sources, so that no object file lands in src/
rm -rf "$work/pkg"
mkdir -p "$work/pkg"
tar -C "$root" --exclude=./build --exclude=./.lib --exclude=./out --exclude=./.git \
  --exclude='*.o' --exclude='*.so' -cf - . | tar -C "$work/pkg" -xf -

cat >"$work/Makevars" <<EOF
CXX = g++ -std=gnu++14 $san
CXX11 = g++ $san
CXX14 = g++ $san
CXX17 = g++ $san
CXXFLAGS = -g -O1
CXX11FLAGS = -g -O1
CXX14FLAGS = -g -O1
CXX17FLAGS = -g -O1
EOF

export MAKEFLAGS="-j$(nproc)"
if ! R_MAKEVARS_USER="$work/Makevars" R CMD INSTALL --preclean --no-test-load -l "$work/lib" "$work/pkg" \
    >"$root/out/sanitize_install.log" 2>&1; then
  tail -40 "$root/out/sanitize_install.log"
  echo "sanitize: package build failed"
  exit 1
fi

export ASAN_OPTIONS="detect_leaks=0:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1"
status=0

if cmake -S tests/cpp -B "$work/cpp" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="$san -O1" \
     -DCMAKE_EXE_LINKER_FLAGS="$san" >"$root/out/sanitize_cmake.log" 2>&1 &&
   cmake --build "$work/cpp" -j"$(nproc)" >>"$root/out/sanitize_cmake.log" 2>&1; then
  "$work/cpp/quorvane_cpp_tests" >"$root/out/sanitize_cpp.log" 2>&1
  cpp_rc=$?
  grep -E '^\[  (PASSED|FAILED) |ERROR: AddressSanitizer|runtime error' "$root/out/sanitize_cpp.log" | head -20
  cpp_summary="exit $cpp_rc"
  [ "$cpp_rc" -eq 0 ] || status=1
else
  tail -40 "$root/out/sanitize_cmake.log"
  cpp_summary="build failed"
  status=1
fi

rm -f "$root/out/sanitize_r_counts"
LD_PRELOAD="$(gcc -print-file-name=libasan.so)" R_LIBS="$work/lib" \
  Rscript --vanilla tools/run_testthat.R "$root/out/sanitize_r_counts" >"$root/out/sanitize_r.log" 2>&1
r_rc=$?
grep -E 'ERROR: AddressSanitizer|runtime error' "$root/out/sanitize_r.log" | head -20
if [ -f "$root/out/sanitize_r_counts" ]; then
  read -r r_pass r_fail <"$root/out/sanitize_r_counts"
  r_summary="$r_pass passed, $r_fail failed"
  [ "$r_fail" -eq 0 ] || status=1
else
  r_summary="runner ended without a result (exit $r_rc), see out/sanitize_r.log"
  status=1
fi
if grep -qE 'ERROR: AddressSanitizer|runtime error' "$root/out/sanitize_cpp.log" "$root/out/sanitize_r.log" 2>/dev/null; then
  status=1
fi

echo "C++: $cpp_summary; R: $r_summary"
exit $status
