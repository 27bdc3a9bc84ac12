#!/usr/bin/env bash
# The checks a change must pass before it lands, run by scripts/test.sh:
#   - every C and C++ file formatted as .clang-format says (clang-format, the version CI installs);
#   - no line over 100 characters but one the formatter cannot break (a long string literal);
#   - no name, comment, test or file that sends the reader somewhere the repository cannot take
#     them (a document it does not hold, a numbered section or ticket) instead of saying what it
#     means;
#   - the layers: no folder includes a header of a higher one (scripts/layers.sh).
# With --changed BASE only the files changed since the commit BASE are checked for format and
# length, which is quicker while working; the other checks always look at everything.
set -euo pipefail
cd "$(dirname "$0")/.."

base=""
case "${1:-}" in
  --changed) base=${2:?"--changed needs a commit"} ;;
  --help) sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
  "") ;;
  *) echo "lint.sh: unknown option $1 (try --help)" >&2; exit 2 ;;
esac

sources() {
  if [[ -n $base ]]; then git diff --name-only --diff-filter=d "$base" -- '*.h' '*.cpp' '*.c'
  else git ls-files '*.h' '*.cpp' '*.c'; fi | grep -v '^tests/fuzz/corpus/' || true
}

failed=0
fail() { echo "lint: $*" >&2; failed=1; }

mapfile -t files < <(sources)
if ((${#files[@]})); then
  if ! clang-format --dry-run --Werror "${files[@]}" 2>/tmp/lint-format.$$; then
    grep -E '^[^ ]+:[0-9]+:[0-9]+: ' /tmp/lint-format.$$ | cut -d: -f1,2 | sort -u | head -20 >&2
    fail "files above are not formatted: clang-format -i FILE"
  fi
  rm -f /tmp/lint-format.$$
  # Characters, not bytes: a line of umlauts is no longer for being UTF-8.
  long=$(perl -CSD -ne 'chomp; print "$ARGV:$.\n" if length($_) > 100 && !/"/; close ARGV if eof' \
         "${files[@]}")
  [[ -z $long ]] || fail "lines over 100 characters:"$'\n'"$long"
fi

# A reader can follow a document's name only to a file the repository holds; a numbered section
# or ticket of somewhere else tells them nothing.
texts() { git ls-files -z | grep -zv '^tests/fuzz/corpus/' | grep -zv '^scripts/lint.sh$'; }
numbered='\bParts? [0-9]+(\.[0-9]+)*\b|§ ?[0-9]|\bissue #?[0-9]+\b'
named=$(git ls-files | grep -v '^tests/fuzz/corpus/' | grep -iE 'issue|part[-_ ]?[0-9]' || true)
[[ -z $named ]] || fail "file names that name a ticket or a numbered part:"$'\n'"$named"
found=$(texts | xargs -0 grep -nIiE "$numbered" -- 2>/dev/null || true)
[[ -z $found ]] || fail "numbered sections or tickets instead of what they say:"$'\n'"$found"
held=$(git ls-files '*.md' | sed 's|.*/||' | sort -u)
unheld=$(texts | xargs -0 grep -noIE '\b[A-Za-z0-9_-]+\.md\b' -- 2>/dev/null |
         awk -F: 'NR == FNR { held[$0] = 1; next } !($3 in held)' <(echo "$held") - || true)
[[ -z $unheld ]] || fail "documents the repository does not hold:"$'\n'"$unheld"

scripts/layers.sh >/dev/null || fail "an include of a higher layer (scripts/layers.sh shows it)"

((failed == 0)) && echo "lint: clean"
exit $failed
