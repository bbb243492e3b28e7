#!/usr/bin/env bash
# Runs every test: installs what is missing, builds the package and the C++
# unit tests, runs the C++ suite (GoogleTest with embedded R) and the R suite
# (testthat), then R CMD check on the built tarball, and ends with the line
# "N passed, N failed" over all three.
set -u
cd "$(dirname "$0")/.."
root=$PWD
mkdir -p "$root/out"

bash tools/check_makevars.sh || { echo "0 passed, 1 failed"; exit 1; }
bash tools/setup.sh || { echo "0 passed, 1 failed"; exit 1; }
bash tools/install.sh || { echo "0 passed, 1 failed"; exit 1; }

cpp_pass=0; cpp_fail=0
if cmake -S tests/cpp -B build/cpp -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$root/out/cmake.log" 2>&1 &&
   cmake --build build/cpp -j"$(nproc)" >>"$root/out/cmake.log" 2>&1; then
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
  tail -40 "$root/out/cmake.log"
  echo "C++ tests: build failed"
  cpp_fail=1
fi

r_pass=0; r_fail=0
R_LIBS="$root/.lib" Rscript --vanilla tools/run_testthat.R "$root/out/r_counts" || true
if [ -f "$root/out/r_counts" ]; then
  read -r r_pass r_fail <"$root/out/r_counts"
  rm -f "$root/out/r_counts"
else
  echo "R tests: the runner ended without a result"
  r_fail=1
fi

# R CMD check on the built tarball counts as one more test: no ERROR, no
# WARNING (the suites above already ran the tests).
check_pass=0; check_fail=0
if bash tools/check.sh >"$root/out/check_summary.log" 2>&1; then
  check_pass=1
else
  cat "$root/out/check_summary.log"
  check_fail=1
fi

echo "C++: $cpp_pass passed, $cpp_fail failed; R: $r_pass passed, $r_fail failed; R CMD check: $check_pass passed, $check_fail failed"
passed=$((cpp_pass + r_pass + check_pass)); failed=$((cpp_fail + r_fail + check_fail))
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]
