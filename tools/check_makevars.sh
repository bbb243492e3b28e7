#!/usr/bin/env bash
# Checks that src/Makevars builds every C++ source file under src/ and lists
# no object without a source. R's build compiles only the objects listed
# there, so a source file left out would be missing from the package (the
# C++ unit tests compile every file and would not notice).
set -u
cd "$(dirname "$0")/../src" || exit 1
listed=$(printf 'print-objects:\n\t@echo $(OBJECTS)\n' | make -s --no-print-directory -f Makevars -f - print-objects |
  tr ' ' '\n' | sed '/^$/d' | sort -u)
built=$(find . -name '*.cpp' | sed 's#^\./##; s#\.cpp$#.o#' | sort -u)
missing=$(comm -13 <(echo "$listed") <(echo "$built"))
stray=$(comm -23 <(echo "$listed") <(echo "$built"))
[ -n "$missing" ] && echo "src/Makevars does not list the objects of these sources:" $missing
[ -n "$stray" ] && echo "src/Makevars lists objects without a source:" $stray
if [ -n "$missing$stray" ]; then exit 1; fi
echo "src/Makevars lists all $(echo "$built" | wc -l) source files under src/"
