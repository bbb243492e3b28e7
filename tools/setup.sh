#!/usr/bin/env bash
# Installs from Debian's packages whatever the build and the tests need and
# is missing: R with its headers, Rcpp, RcppArmadillo, testthat, RInside,
# CMake and GoogleTest. Quick when everything is there.
set -eu

SUDO=""
if [ "$(id -u)" != "0" ] && command -v sudo >/dev/null 2>&1; then SUDO="sudo"; fi

missing=()
if ! command -v R >/dev/null 2>&1 || [ ! -f /usr/share/R/include/R.h ]; then
  missing+=(r-base-dev)
fi
for tool in cmake g++ make; do
  command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
[ -f /usr/include/gtest/gtest.h ] || missing+=(libgtest-dev)
if command -v Rscript >/dev/null 2>&1; then
  # one R start for the four look-ups
  for pkg in $(Rscript --vanilla -e 'p <- c("Rcpp", "RcppArmadillo", "testthat", "RInside")
                                     cat(p[!nzchar(vapply(p, function(x) system.file(package = x), ""))])' 2>/dev/null); do
    missing+=("r-cran-$(echo "$pkg" | tr 'A-Z' 'a-z')")
  done
else
  missing+=(r-cran-rcpp r-cran-rcpparmadillo r-cran-testthat r-cran-rinside)
fi

if [ "${#missing[@]}" -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi
