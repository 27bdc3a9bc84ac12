#!/usr/bin/env bash
# Keeps the README's vxdbf examples true: the sample table they use is what
# scripts/make_people_table.sh makes, and every example of the README's vxdbf section runs as
# written from the repository root (with set -e: each must succeed) and leaves data/ untouched.
#   scripts/readme_examples.sh [path/to/vxdbf]   (default: build/tools/vxdbf/vxdbf)
set -euo pipefail
cd "$(dirname "$0")/.."
vxdbf=$(realpath "${1:-build/tools/vxdbf/vxdbf}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

scripts/make_people_table.sh "$vxdbf" "$work/sample" > /dev/null
for file in people.dbf people.dbt; do
  if ! cmp -s "data/$file" "$work/sample/$file"; then
    echo "readme_examples: data/$file is not what scripts/make_people_table.sh makes; run it and commit" >&2
    exit 1
  fi
done

# The first sh block after the section's heading.
awk '/^## vxdbf: /{section=1; next} section && /^```sh$/{block=1; next} block && /^```$/{exit} block' README.md \
  > "$work/examples.sh"
if [ ! -s "$work/examples.sh" ]; then
  echo "readme_examples: no sh block in the README's vxdbf section" >&2
  exit 1
fi
sha256sum data/people.dbf data/people.dbt > "$work/before"
# The examples' own temporary folders go into the work folder, which goes at the end.
if ! TMPDIR=$work PATH="$(dirname "$vxdbf"):$PATH" bash -euo pipefail "$work/examples.sh" > "$work/output" 2>&1; then
  echo "readme_examples: an example failed; the examples and what they printed:" >&2
  cat "$work/examples.sh" "$work/output" >&2
  exit 1
fi
sha256sum --quiet -c "$work/before" || { echo "readme_examples: the examples changed data/" >&2; exit 1; }
echo "readme_examples: $(grep -c '^vxdbf ' "$work/examples.sh") examples ran"
