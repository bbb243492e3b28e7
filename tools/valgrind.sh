#!/usr/bin/env bash
# Runs one small call of each registered routine (and one refused call) under
# valgrind, each routine in an R process of its own, and reports invalid
# reads and writes, uses of uninitialised values and definite leaks.
# The calls come from baselines() of tools/fuzz_inputs.R (see
# tools/valgrind_calls.R); a routine added there is checked here too.
# Usage: bash tools/valgrind.sh [routine ...]   (default: every routine)
# Uses the library in .lib (bash tools/install.sh). Logs: out/valgrind/.
# Ends with "valgrind: N routines, N with findings" and a non-zero status on
# any finding.
set -u
cd "$(dirname "$0")/.."
root=$PWD
lib="$root/.lib"
dir="$root/out/valgrind"
mkdir -p "$dir"
command -v valgrind >/dev/null || { echo "valgrind: not installed (apt-get install valgrind)"; exit 1; }
if [ $# -gt 0 ]; then
  routines="$*"
else
  routines=$(R_LIBS="$lib" Rscript --vanilla -e 'for (e in parse("tools/fuzz_inputs.R", keep.source = FALSE))
    if (is.call(e) && identical(e[[1]], as.name("<-")) && is.call(e[[3]]) && identical(e[[3]][[1]], as.name("function")))
      eval(e, globalenv()); cat(names(baselines(make_data())))')
fi

run_one() {
  r=$1
  R_LIBS="$lib" R -d "valgrind --error-exitcode=3 --leak-check=full --errors-for-leak-kinds=definite --track-origins=yes --log-file=$dir/$r.log" \
    --vanilla --slave -f tools/valgrind_calls.R --args "$lib" "$r" >"$dir/$r.out" 2>&1
  echo $? >"$dir/$r.rc"
}
export -f run_one
export lib dir
printf '%s\n' $routines | xargs -P "${VALGRIND_JOBS:-3}" -I{} bash -c 'run_one {}'

n=0
bad=0
for r in $routines; do
  n=$((n + 1))
  log="$dir/$r.log"
  invalid=$(grep -cE "Invalid (read|write|free)|uninitialised|Mismatched free" "$log")
  definite=$(grep -E "definitely lost:" "$log" | sed -E 's/.*definitely lost: ([0-9,]+) bytes.*/\1/' | tr -d ,)
  definite=${definite:-0}
  called=$(grep -c "^called $r" "$dir/$r.out")
  rc=$(cat "$dir/$r.rc")
  status="ok"
  if [ "$invalid" -gt 0 ] || [ "$definite" -gt 0 ] || [ "$called" -ne 1 ] || [ "$rc" -ne 0 ]; then
    status="FINDINGS"
    bad=$((bad + 1))
  fi
  printf '%-28s invalid accesses: %s; definitely lost: %s bytes; exit %s; %s\n' "$r" "$invalid" "$definite" "$rc" "$status"
done
echo "valgrind: $n routines, $bad with findings"
[ "$bad" -eq 0 ]
