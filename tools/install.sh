#!/usr/bin/env bash
# Installs the package into .lib/ of this checkout with extra warnings and
# fails when the project's own code raises a compiler warning.
set -u
cd "$(dirname "$0")/.."
root=$PWD
mkdir -p "$root/.lib" "$root/out"
export MAKEFLAGS="-j$(nproc)"
if ! R_MAKEVARS_USER="$root/tools/warnings.mk" R CMD INSTALL --preclean -l "$root/.lib" . >"$root/out/install.log" 2>&1; then
  cat "$root/out/install.log"
  echo "install: R CMD INSTALL failed"
  exit 1
fi
own='^(init|model|structure|kernels|samplers|entry)[^:]*:[0-9]+:[0-9]+: warning:'
if grep -Eq "$own" "$root/out/install.log"; then
  grep -E -A3 "$own" "$root/out/install.log"
  echo "install: compiler warnings in the project's own code"
  exit 1
fi
