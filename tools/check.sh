#!/usr/bin/env bash
# R CMD check --no-manual on the tarball that tools/install.sh built and
# installed into .lib/ (it runs install.sh first, which is quick when nothing
# changed). The check reuses that installation and its log
# (--install=check:out/install.log --library=.lib), so nothing is compiled
# again. The test suites run separately (tools/test.sh), so the check skips
# them unless QV_CHECK_TESTS=1. Logs: out/check.log, the check's folder
# out/check/Quorvane.Rcheck. Ends with R CMD check's status line and a
# non-zero status on an ERROR or a WARNING. Runs from any directory.
set -u
cd "$(dirname "$0")/.."
root=$PWD
mkdir -p "$root/out"
if [ "${QV_INSTALLED:-0}" != "1" ]; then  # tools/test.sh has just installed it
  bash tools/install.sh >"$root/out/check_install.log" 2>&1 || {
    cat "$root/out/check_install.log"
    echo "check: the package did not build"
    exit 1
  }
fi
tarball=$(ls "$root"/build/Quorvane_*.tar.gz | head -1)
tests="--no-tests"
[ "${QV_CHECK_TESTS:-0}" = "1" ] && tests=""
rm -rf "$root/out/check"
mkdir -p "$root/out/check"
(cd "$root/out/check" && _R_CHECK_FORCE_SUGGESTS_=false R CMD check --no-manual $tests \
  --install="check:$root/out/install.log" --library="$root/.lib" "$tarball") >"$root/out/check.log" 2>&1
grep -E '^\* checking .*\.\.\. (NOTE|WARNING|ERROR)' -A6 "$root/out/check.log" || true
status=$(grep -E '^Status:' "$root/out/check.log" || echo "Status: check did not finish")
echo "check: $status"
case "$status" in
  *ERROR*|*WARNING*|*"did not finish"*) exit 1 ;;
esac
exit 0
