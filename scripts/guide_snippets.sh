#!/usr/bin/env bash
# Compiles every C++ block of docs/guide.md against an installed Veltix, so the guide cannot go
# stale. A block opened with ```cpp is a file of its own (declarations, main); ```cpp body is the
# body of a function; ```cpp test is a file of GoogleTest tests on the screen harness. Each sees
# every installed header; errors name the guide's lines. ```cpp from FILE... is an excerpt of the
# repository's files: each of its lines, but one opening with "..." for lines left out, must stand
# in one of them, so it cannot go stale either.
#   scripts/guide_snippets.sh PREFIX   (an install with the screen harness)
set -euo pipefail
cd "$(dirname "$0")/.."
prefix=$(realpath "${1:?usage: scripts/guide_snippets.sh PREFIX}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Every header of the layers a program uses, as one prelude.
{
  printf '#include <%s>\n' cstdio memory optional string vector
  (cd "$prefix/include" && find veltix/base veltix/db veltix/gfx veltix/views veltix/controls \
     veltix/services -name '*.h' | sort | sed 's/.*/#include <&>/')
  printf '#include <veltix/%s>\n' platform/graph/graph.h platform/dos/dos.h \
    platform/rt/program_end.h
} > "$work/prelude.h"

# One file a block: its kind, the guide's line it starts on, its text.
awk -v out="$work" '
  /^```cpp from / {
    file = sprintf("%s/excerpt_%03d.txt", out, ++n)
    printf "%d", NR + 1 > file
    for (i = 3; i <= NF; ++i) printf " %s", $i > file
    printf "\n" > file
    inside = 1
    kind = "excerpt"
    next
  }
  /^```cpp( body| test)?$/ {
    kind = $2 == "" ? "unit" : $2
    file = sprintf("%s/block_%03d_%s.cpp", out, ++n, kind)
    printf "#include \"prelude.h\"\n" > file
    if (kind == "test") printf "#include <gtest/gtest.h>\n#include <veltix/testing/screen_harness.h>\n" > file
    if (kind == "body") printf "[[maybe_unused]] static void Block() {\n" > file
    printf "#line %d \"docs/guide.md\"\n", NR + 1 > file
    inside = 1
    next
  }
  inside && /^```$/ {
    if (kind == "body") printf "}\n" > file
    close(file)
    inside = 0
    next
  }
  inside { print > file }
' docs/guide.md

count=0 failed=0
# check_excerpt FILE: the first line is the guide's line and the files it quotes; the rest, the
# excerpt.
check_excerpt() {
  local header line number sources text missing=0
  read -r header < "$1"
  number=${header%% *}
  read -r -a sources <<< "${header#* }"
  while IFS= read -r line; do
    text=$(sed -E 's/^[[:space:]]+//; s/[[:space:]]+$//' <<< "$line")
    if [[ -n $text && $text != ...* && $text != "// ..."* ]] &&
       ! grep -qF -- "$text" "${sources[@]}"; then
      echo "docs/guide.md:$number: not in ${sources[*]}: $text" >&2
      missing=1
    fi
    number=$((number + 1))
  done < <(tail -n +2 "$1")
  return $missing
}
for excerpt in "$work"/excerpt_*.txt; do
  [ -e "$excerpt" ] || continue
  count=$((count + 1))
  check_excerpt "$excerpt" || failed=$((failed + 1))
done
for block in "$work"/block_*.cpp; do
  count=$((count + 1))
  if ! c++ -std=c++20 -Wall -Wextra -Werror -fsyntax-only -I"$prefix/include" -I"$work" "$block"; then
    failed=$((failed + 1))
  fi
done
if [ "$count" -eq 0 ]; then
  echo "guide_snippets: no C++ block found in docs/guide.md" >&2
  exit 1
fi
if [ "$failed" -ne 0 ]; then
  echo "guide_snippets: $failed of $count blocks of docs/guide.md do not compile or quote" \
       "lines their files no longer hold" >&2
  exit 1
fi
echo "guide_snippets: all $count C++ blocks of docs/guide.md compile"
