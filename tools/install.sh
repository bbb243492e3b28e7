#!/usr/bin/env bash
# Builds the package into .lib/ of this checkout and fails when the project's
# own code raises a compiler warning (-Wall -Wextra). Runs from any directory.
#
# One tarball (R CMD build, build/Quorvane_<version>.tar.gz) is built and
# installed; tools/check.sh checks that same tarball against this
# installation, so nothing is compiled twice.
#
# Nothing is rebuilt while the package's files are unchanged: a key over
# every file that goes into the tarball, tools/warnings.mk and the versions
# of R, Rcpp, RcppArmadillo and the compiler is kept in build/install.stamp.
# When a file under src/ (or DESCRIPTION, NAMESPACE, the flags or the
# toolchain) changed, every source is compiled again from clean (R's build
# does not track which headers a file includes); when only other files
# changed (help pages, tests), the new tarball is installed with the objects
# of the last build. While it compiles, a line per file shows the progress;
# the full log is out/install.log.
#
#   bash tools/install.sh            # QV_REBUILD=1 forces a clean rebuild
set -u
cd "$(dirname "$0")/.."
root=$PWD
mkdir -p "$root/.lib" "$root/out" "$root/build"
export MAKEFLAGS="${MAKEFLAGS:--j$(nproc)}"
# the objects' symbol tables go with the library (libs/symbols.rds), so that
# R CMD check can tell which object file a symbol comes from without
# compiling again
export _R_SHLIB_BUILD_OBJECTS_SYMBOL_TABLES_=true
log="$root/out/install.log"
so="$root/.lib/Quorvane/libs/Quorvane.so"

# The files R CMD build puts into the tarball (.Rbuildignore applied), in a
# fixed order. The folders that .Rbuildignore leaves out whole are pruned
# here: its patterns are matched against the paths of files only.
package_files() {
  find . \( -path ./.git -o -path ./.lib -o -path ./build -o -path ./out -o -path ./tools -o -path ./bench \
      -o -path ./.ci -o -path ./tests/cpp -o -name '*.o' -o -name '*.so' \) -prune -o -type f -print |
    sed 's|^\./||' | grep -Eiv -f .Rbuildignore | LC_ALL=C sort
}
hash_files() { xargs -d '\n' -r sha256sum | sha256sum | cut -c1-64; }

toolchain=$(Rscript --vanilla -e 'cat(R.version.string, format(packageVersion("Rcpp")), format(packageVersion("RcppArmadillo")))' 2>&1)
src_key=$( { printf '%s\n' "$toolchain" "$(g++ --version | head -1)"
             { package_files | grep -E '^(src/|DESCRIPTION$|NAMESPACE$)'; echo tools/warnings.mk; } | hash_files; } |
           sha256sum | cut -c1-64)
pkg_key=$( { echo "$src_key"; package_files | hash_files; } | sha256sum | cut -c1-64)

tarball() { ls "$root"/build/Quorvane_*.tar.gz 2>/dev/null | head -1; }
if [ "${QV_REBUILD:-0}" != "1" ] && [ -f "$so" ] && [ -f "$log" ] && [ -n "$(tarball)" ] &&
   [ "$(cat "$root/build/install.stamp" 2>/dev/null)" = "$pkg_key" ]; then
  echo "install: .lib/Quorvane is up to date with the sources (QV_REBUILD=1 forces a rebuild)"
  exit 0
fi
rm -f "$root/build/install.stamp"

# 1. the tarball
rm -f "$root"/build/Quorvane_*.tar.gz
if ! (cd "$root/build" && R CMD build --no-build-vignettes --no-manual "$root") >"$root/out/build.log" 2>&1; then
  cat "$root/out/build.log"
  echo "install: R CMD build failed"
  exit 1
fi

# 2. its unpacked copy, with the objects of the last build when no source
# changed since
reuse=0
if [ "${QV_REBUILD:-0}" != "1" ] && [ "$(cat "$root/build/src.stamp" 2>/dev/null)" = "$src_key" ] &&
   [ -f "$root/build/pkg/Quorvane/src/Quorvane.so" ]; then
  reuse=1
fi
rm -rf "$root/build/pkg.new"
mkdir -p "$root/build/pkg.new"
tar -xzf "$(tarball)" -C "$root/build/pkg.new"
if [ "$reuse" = 1 ]; then
  rm -rf "$root/build/pkg.new/Quorvane/src"
  mv "$root/build/pkg/Quorvane/src" "$root/build/pkg.new/Quorvane/src"
fi
rm -rf "$root/build/pkg" "$root/build/src.stamp"
mv "$root/build/pkg.new" "$root/build/pkg"

# 3. the installation, a line per compiled file
files=$(find "$root/build/pkg/Quorvane/src" \( -name '*.cpp' -o -name '*.c' \) | wc -l)
if [ "$reuse" = 1 ]; then
  echo "install: no source changed since the last build; installing the new tarball with its objects"
  opts=""
else
  echo "install: compiling $files files into .lib/ with MAKEFLAGS=$MAKEFLAGS (several minutes; log: out/install.log)"
  opts="--preclean"
fi
k=0
R_MAKEVARS_USER="$root/tools/warnings.mk" R CMD INSTALL $opts -l "$root/.lib" "$root/build/pkg/Quorvane" 2>&1 |
  tee "$log" | while IFS= read -r line; do
    if [[ "$line" =~ \ -c\ ([^ ]+\.(cpp|c))\ -o\  ]]; then
      k=$((k + 1))
      printf 'install: [%d/%d] %s  (%d:%02d)\n' "$k" "$files" "${BASH_REMATCH[1]}" $((SECONDS / 60)) $((SECONDS % 60))
    elif [[ "$line" =~ -shared\ .*-o\ Quorvane\.so ]]; then
      printf 'install: linking Quorvane.so  (%d:%02d)\n' $((SECONDS / 60)) $((SECONDS % 60))
    fi
  done
rc=${PIPESTATUS[0]}
if [ "$rc" -ne 0 ]; then
  grep -E -B2 -A8 'error:|ERROR' "$log" | head -80
  echo "install: R CMD INSTALL failed (full log: out/install.log)"
  exit 1
fi
own='^(init|model|structure|kernels|samplers|entry)[^:]*:[0-9]+:[0-9]+: warning:'
if grep -Eq "$own" "$log"; then
  grep -E -A3 "$own" "$log"
  echo "install: compiler warnings in the project's own code"
  exit 1
fi
echo "$src_key" >"$root/build/src.stamp"
echo "$pkg_key" >"$root/build/install.stamp"
echo "install: done in $((SECONDS / 60)):$(printf '%02d' $((SECONDS % 60))) ($(basename "$(tarball)") into .lib/)"
