#!/usr/bin/env bash
# The program's layout, checked from its includes: bash .ci/layout.sh
#
# Each room (a folder, or a file at the root) is a stage, and the stages
# stand in this order; a room includes only rooms before it (and itself).
# No program file is longer than 400 lines. Every program file has its row
# in CONTRIBUTING.md's layout table (a path or a pattern between backquotes
# in the row's first column), and the rows follow the stages' order.
set -euo pipefail
cd "$(dirname "$0")/.."

stages=(platform decompressing storage network counting writing reading reports twice run main)

# The room of a program file: its folder, or its name at the root.
room_of() {
  case "$1" in
    */*) echo "${1%%/*}" ;;
    *) local base=${1##*/}; echo "${base%.*}" ;;
  esac
}

stage_of() {
  local i
  for i in "${!stages[@]}"; do
    if [ "${stages[$i]}" = "$1" ]; then
      echo "$i"
      return
    fi
  done
  echo "-1"
}

files=$(git ls-files -- '*.h' '*.cpp' | grep -v -e '^test/' -e '^bench/')
faults=0
declare -A arrows=()
for file in $files; do
  room=$(room_of "$file")
  from=$(stage_of "$room")
  if [ "$from" -lt 0 ]; then
    echo "layout: $file is in no stage (${stages[*]})"
    faults=$((faults + 1))
    continue
  fi
  lines=$(wc -l <"$file")
  if [ "$lines" -gt 400 ]; then
    echo "layout: $file has $lines lines, more than 400"
    faults=$((faults + 1))
  fi
  while read -r included; do
    [ -n "$included" ] || continue
    to_room=$(room_of "$included")
    [ "$to_room" = "$room" ] && continue
    to=$(stage_of "$to_room")
    arrows["$room>$to_room"]=1
    if [ "$to" -gt "$from" ]; then
      echo "layout: $file ($room) includes $included ($to_room), a later stage"
      faults=$((faults + 1))
    fi
  done < <(sed -n 's/^#include "\(.*\)"$/\1/p' "$file")
done
# The patterns of CONTRIBUTING.md's layout table: each row's first column
# holds paths or patterns between backquotes; `firsts` the first of each
# row, in order.
mapfile -t rows < <(sed -n '/^## Layout/,/^## Building/p' CONTRIBUTING.md | grep '^| `' | cut -d'|' -f2)
patterns=()
firsts=()
for row in "${rows[@]}"; do
  mapfile -t in_row < <(grep -o '`[^`]*`' <<<"$row" | tr -d '`')
  patterns+=("${in_row[@]}")
  firsts+=("${in_row[0]}")
done
for file in $files; do
  matched=0
  for pattern in "${patterns[@]}"; do
    # shellcheck disable=SC2254
    case "$file" in $pattern) matched=1; break ;; esac
  done
  if [ "$matched" = 0 ]; then
    echo "layout: $file has no row in CONTRIBUTING.md's layout table"
    faults=$((faults + 1))
  fi
done
last=0
for first in "${firsts[@]}"; do
  stage=$(stage_of "$(room_of "$first")")
  [ "$stage" -ge 0 ] || continue
  if [ "$stage" -lt "$last" ]; then
    echo "layout: CONTRIBUTING.md's row of $first stands after a later stage's"
    faults=$((faults + 1))
  fi
  last=$stage
done
for arrow in "${!arrows[@]}"; do
  back="${arrow#*>}>${arrow%%>*}"
  if [ -n "${arrows[$back]:-}" ]; then
    echo "layout: ${arrow%%>*} and ${arrow#*>} include each other"
    faults=$((faults + 1))
  fi
done
if [ "$faults" -gt 0 ]; then
  exit 1
fi
echo "layout: $(echo "$files" | wc -w) files in ${#stages[@]} stages (${stages[*]}), ${#arrows[@]} arrows between rooms, none back"
