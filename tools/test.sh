#!/usr/bin/env bash
# Runs every test and ends with the line "N passed, N failed" over the C++
# suite (GoogleTest with embedded R), the R suite (testthat) and R CMD check,
# which counts as one test. Runs from any directory.
#
# The package is compiled once: tools/install.sh builds one tarball and
# installs it into .lib/ (nothing when it is up to date); meanwhile the C++
# suite's own files compile (tools/cpp_build.sh, with a line per file like
# install.sh's), and its binary links against the installed
# library (.lib/Quorvane/libs/Quorvane.so), so the tests run the objects that
# R loads. R CMD check then checks that tarball against that installation
# (tools/check.sh), beside the two suites. Logs go to out/.
set -u
cd "$(dirname "$0")/.."
root=$PWD
mkdir -p "$root/out"

bash tools/check_makevars.sh || { echo "0 passed, 1 failed"; exit 1; }
bash tools/setup.sh || { echo "0 passed, 1 failed"; exit 1; }

# 1. the package and the C++ suite's objects, side by side; both print a line
# per compiled file ("install: ..." and "cpp: ...")
so="$root/.lib/Quorvane/libs/Quorvane.so"
bash tools/cpp_build.sh objects "$so" &
cpp_objects=$!
bash tools/install.sh
install_rc=$?
wait "$cpp_objects"
cpp_objects_rc=$?
if [ "$install_rc" -ne 0 ]; then
  echo "0 passed, 1 failed"
  exit 1
fi

# 2. R CMD check on the installed tarball, in the background
QV_INSTALLED=1 bash tools/check.sh >"$root/out/check_summary.log" 2>&1 &
check_job=$!

# 3. the C++ suite
cpp_pass=0; cpp_fail=0
if [ "$cpp_objects_rc" -eq 0 ] && bash tools/cpp_build.sh binary; then
  rm -f "$root/out/cpp.xml"
  build/cpp/quorvane_cpp_tests --gtest_output="xml:$root/out/cpp.xml" 2>&1 | tee "$root/out/cpp.log" |
    grep -E '^\[  (FAILED|PASSED) |^\[==========\]|Failure' || true
  if [ -f "$root/out/cpp.xml" ]; then
    head=$(grep -m1 '<testsuites' "$root/out/cpp.xml")
    total=$(echo "$head" | sed -E 's/.* tests="([0-9]+)".*/\1/')
    failures=$(echo "$head" | sed -E 's/.* failures="([0-9]+)".*/\1/')
    errors=$(echo "$head" | sed -E 's/.* errors="([0-9]+)".*/\1/')
    disabled=$(echo "$head" | sed -E 's/.* disabled="([0-9]+)".*/\1/')
    cpp_fail=$((failures + errors))
    cpp_pass=$((total - disabled - cpp_fail))
  else
    echo "C++ tests: the test binary ended without a report"
    tail -20 "$root/out/cpp.log"
    cpp_fail=1
  fi
else
  grep -E -B2 -A6 'error|Error' "$root/out/cmake.log" | tail -40
  echo "C++ tests: build failed (log: out/cmake.log)"
  cpp_fail=1
fi

# 4. the R suite against the installed package
r_pass=0; r_fail=0
rm -f "$root/out/r_counts"
R_LIBS="$root/.lib" Rscript --vanilla tools/run_testthat.R "$root/out/r_counts" || true
if [ -f "$root/out/r_counts" ]; then
  read -r r_pass r_fail <"$root/out/r_counts"
  rm -f "$root/out/r_counts"
else
  echo "R tests: the runner ended without a result"
  r_fail=1
fi

# 5. R CMD check: no ERROR, no WARNING (the suites above ran the tests)
check_pass=0; check_fail=0
if wait "$check_job"; then
  check_pass=1
  tail -1 "$root/out/check_summary.log"
else
  cat "$root/out/check_summary.log"
  check_fail=1
fi

echo "C++: $cpp_pass passed, $cpp_fail failed; R: $r_pass passed, $r_fail failed; R CMD check: $check_pass passed, $check_fail failed"
passed=$((cpp_pass + r_pass + check_pass)); failed=$((cpp_fail + r_fail + check_fail))
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]
