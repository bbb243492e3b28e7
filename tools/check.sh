#!/usr/bin/env bash
# Builds the source tarball and runs R CMD check --no-manual on it in a
# temporary folder. The test suites run separately (tools/test.sh), so the
# check skips them unless QV_CHECK_TESTS=1. Logs go to out/check_*.log.
# Ends with R CMD check's status line and a non-zero status on an ERROR or
# a WARNING.
set -u
cd "$(dirname "$0")/.."
root=$PWD
mkdir -p "$root/out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export MAKEFLAGS="${MAKEFLAGS:--j3}"
if ! (cd "$work" && R CMD build --no-build-vignettes "$root") >"$root/out/check_build.log" 2>&1; then
  tail -20 "$root/out/check_build.log"
  echo "check: R CMD build failed"
  exit 1
fi
tests="--no-tests"
[ "${QV_CHECK_TESTS:-0}" = "1" ] && tests=""
(cd "$work" && _R_CHECK_FORCE_SUGGESTS_=false R CMD check --no-manual $tests Quorvane_*.tar.gz) \
  >"$root/out/check.log" 2>&1
grep -E '^\* checking .*\.\.\. (NOTE|WARNING|ERROR)' -A6 "$root/out/check.log" || true
status=$(grep -E '^Status:' "$root/out/check.log" || echo "Status: check did not finish")
echo "check: $status"
case "$status" in
  *ERROR*|*WARNING*|*"did not finish"*) exit 1 ;;
esac
exit 0
