#!/usr/bin/env bash
# Prints which folder includes which, with the number of includes, and fails when a folder
# includes a header of a higher layer. The layers are listed lowest first; each module of the host
# layer is a layer of its own. Tests, benchmarks and examples sit above everything and are not
# checked.
set -euo pipefail
cd "$(dirname "$0")/.."

layers=(platform/rt platform/dos platform/graph platform/bios platform/mouse platform/display
        base db gfx views controls services tools demo)

rank_of() {
  local folder=$1 i
  for i in "${!layers[@]}"; do
    if [[ $folder == "${layers[$i]}" ]]; then echo "$i"; return; fi
  done
  echo -1
}

# The layer a path belongs to: its platform module, or its top-level folder.
layer_of() {
  local path=$1
  if [[ $path == platform/* ]]; then path=${path#platform/}; echo "platform/${path%%/*}"
  else echo "${path%%/*}"; fi
}

declare -A count
for folder in platform base db gfx views controls services tools demo; do
  while IFS=: read -r file include; do
    from=$(layer_of "$file")
    to=$(layer_of "$include")
    [[ $from == "$to" ]] && continue
    [[ $(rank_of "$to") -ge 0 ]] || continue   # a system or generated header
    count["$from -> $to"]=$(( ${count["$from -> $to"]:-0} + 1 ))
  done < <(grep -rHoE '^#include "[^"]+"' "$folder" --include='*.h' --include='*.cpp' |
           sed -E 's/:#include "/:/; s/"$//')
done

status=0
for edge in $(printf '%s\n' "${!count[@]}" | sed 's/ -> /->/' | sort); do
  from=${edge%->*}; to=${edge#*->}
  mark=""
  if (( $(rank_of "$to") > $(rank_of "$from") )); then mark="   <- includes a higher layer"; status=1; fi
  printf '%-18s -> %-18s %4d%s\n' "$from" "$to" "${count["$from -> $to"]}" "$mark"
done
if (( status )); then echo "layers.sh: a folder includes a higher layer (see the marked lines)" >&2; fi
exit $status
