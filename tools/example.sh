#!/usr/bin/env bash
# Runs an example from any directory: installs what is missing, builds the
# package when one of its files changed (tools/install.sh, quick otherwise),
# then runs the example's script and writes its plot to out/.
#
#   bash tools/example.sh          # tools/example.R: Gaussian fit and prediction, out/example_fit.png
#   bash tools/example.sh multi    # tools/example_multi.R: varying-coefficient fit, out/example_multi_fit.png
#   bash tools/example.sh hetero   # tools/example_hetero.R: heteroskedastic fit, out/example_hetero_fit.png
set -eu
cd "$(dirname "$0")/.."
case "${1:-main}" in
  main) script=tools/example.R ;;
  multi) script=tools/example_multi.R ;;
  hetero) script=tools/example_hetero.R ;;
  *) echo "usage: bash tools/example.sh [main|multi|hetero]" >&2; exit 2 ;;
esac
bash tools/setup.sh
bash tools/install.sh
R_LIBS="$PWD/.lib" Rscript --vanilla "$script"
