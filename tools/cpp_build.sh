#!/usr/bin/env bash
# Builds the C++ suite (tests/cpp) under build/cpp for tools/test.sh, with
# progress lines in the style of tools/install.sh: one when a step starts, one
# per compiled file ("cpp: [3/25] test_tree.cpp  (0:41)", with the time since
# this step began), one every 30 s while nothing else was printed, and one when
# the step is done, with its time. Each line is written whole, so that these
# lines and install.sh's, printed side by side, never mix within a line. The
# full log is appended to out/cmake.log. Runs from any directory.
#
#   bash tools/cpp_build.sh objects <Quorvane.so>   # configure, compile the test files
#   bash tools/cpp_build.sh binary                  # link them against that library
set -u
cd "$(dirname "$0")/.."
root=$PWD
log="$root/out/cmake.log"
jobs=$(nproc)
step=${1:-}

stamp() { printf '(%d:%02d)' $((SECONDS / 60)) $((SECONDS % 60)); }
say() { printf 'cpp: %s  %s\n' "$1" "$(stamp)"; }

# Reads the build's output, copies it to the log and prints a line per
# compiled file (the Makefile and the Ninja generators both name each object
# as "Building CXX object <dir>/<file>.o", the precompiled header as ".gch").
# A read that times out keeps the part of a line it got.
compiled=0
progress() {
  local total=$1 line="" part rc name
  while :; do
    IFS= read -r -t 30 part
    rc=$?
    line+=$part
    if [ "$rc" -gt 128 ]; then
      if [ "$total" -gt 0 ]; then
        say "still compiling, $compiled of $total files started"
      else
        say "still linking"
      fi
      continue
    fi
    [ "$rc" -ne 0 ] && [ -z "$line" ] && break
    printf '%s\n' "$line" >>"$log"
    if [[ "$line" =~ Building\ CXX\ object\ [^\ ]*\.dir/([^\ ]+)\.(o|gch)$ ]]; then
      compiled=$((compiled + 1))
      name=${BASH_REMATCH[1]}
      [ "${BASH_REMATCH[2]}" = gch ] && name="precompiled header (Rcpp, Armadillo, RInside, GoogleTest)"
      printf 'cpp: [%d/%d] %s  %s\n' "$compiled" "$total" "$name" "$(stamp)"
    elif [[ "$line" =~ Linking\ CXX\ executable ]]; then
      say "linking build/cpp/quorvane_cpp_tests"
    fi
    line=""
    [ "$rc" -ne 0 ] && break
  done
}
# the pipelines' last command, progress, runs in this shell and keeps its count
shopt -s lastpipe

case "$step" in
  objects)
    so=${2:?the installed Quorvane.so}
    say "configuring the C++ suite (log: out/cmake.log)"
    if ! cmake -S tests/cpp -B build/cpp -DCMAKE_BUILD_TYPE=Debug -DQUORVANE_SO="$so" >"$log" 2>&1; then
      say "configuring the C++ suite failed (log: out/cmake.log)"
      exit 1
    fi
    # the test files and the precompiled header they share
    total=$(( $(find tests/cpp -maxdepth 1 -name '*.cpp' | wc -l) + 1 ))
    say "compiling the C++ suite's files with -j$jobs"
    cmake --build build/cpp --target quorvane_test_objects -j"$jobs" 2>&1 | progress "$total"
    rc=${PIPESTATUS[0]}
    ;;
  binary)
    cmake --build build/cpp -j"$jobs" 2>&1 | progress 0
    rc=${PIPESTATUS[0]}
    ;;
  *)
    echo "usage: bash tools/cpp_build.sh objects <Quorvane.so> | binary" >&2
    exit 2
    ;;
esac
if [ "$rc" -ne 0 ]; then
  say "building the C++ suite failed (log: out/cmake.log)"
  exit 1
fi
case "$step" in
  objects)
    if [ "$compiled" -eq 0 ]; then
      say "the C++ suite's files are up to date"
    else
      printf 'cpp: compiled %d files of the C++ suite in %d:%02d\n' "$compiled" $((SECONDS / 60)) $((SECONDS % 60))
    fi
    ;;
  binary) printf 'cpp: the C++ suite is built (%d:%02d)\n' $((SECONDS / 60)) $((SECONDS % 60)) ;;
esac
