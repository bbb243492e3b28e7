#!/usr/bin/env bash
# Main job: installs what is missing, builds the package, runs the example fit
# and prediction, prints its results and writes out/example_fit.png.
set -eu
cd "$(dirname "$0")/.."
bash tools/setup.sh
bash tools/install.sh
R_LIBS="$PWD/.lib" Rscript --vanilla tools/example.R
