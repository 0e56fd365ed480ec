#!/usr/bin/env bash
# Fails on an include that points upward: between the libraries of src/ and between the rooms
# of src/core. Each stands only on those below it, so the folders read as layers and a library
# builds with only its own and lower ones. The test command runs it before building.
#   bash scripts/check-includes.sh [TREE]    TREE holds src/ (the project by default)
set -euo pipefail
tree=${1:-$(dirname "$0")/..}
if [[ ! -d $tree/src ]]; then
  echo "no src folder in $tree" >&2
  exit 2
fi
cd "$tree"

# Lowest first; names joined by "|" share a level and know nothing of each other. Core's own
# headers at its top (text, errors, field types) are its lowest room, "core".
libraries='core dialects childwin editor|browser Diagrams shell'
core_rooms='core core/text core/client core/data core/settings core/access core/grid core/ui'

{ find src/ \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z |
    xargs -0 -r grep -Hn '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' || true; } |
  awk -v libraries="$libraries" -v core_rooms="$core_rooms" '
    function levels(list, rank,   n, i, m, j, names, level) {
      n = split(list, level, " ")
      for (i = 1; i <= n; i++) {
        m = split(level[i], names, "|")
        for (j = 1; j <= m; j++) rank[names[j]] = i
      }
    }
    # The room of a path below src/: its library, or "core/<room>" inside core.
    function library(path) { sub(/\/.*/, "", path); return path }
    function core_room(path,   parts, n) {
      n = split(path, parts, "/")
      return n > 2 ? "core/" parts[2] : "core"
    }
    function upward(source, target,   from, to) {
      from = library(source); to = library(target)
      if (!(from in lib_rank)) return "library " from " is not in the check'"'"'s list"
      if (!(to in lib_rank)) return "library " to " is not in the check'"'"'s list"
      if (from != to) return lib_rank[to] >= lib_rank[from] ? from " includes " to : ""
      if (from != "core") return ""
      from = core_room(source); to = core_room(target)
      if (from == to) return ""
      if (!(from in room_rank)) return from " is not in the check'"'"'s list"
      if (!(to in room_rank)) return to " is not in the check'"'"'s list"
      return room_rank[to] >= room_rank[from] ? from " includes " to : ""
    }
    BEGIN { levels(libraries, lib_rank); levels(core_rooms, room_rank) }
    {
      file = $0; sub(/:.*/, "", file)
      rest = substr($0, length(file) + 2)
      line = rest; sub(/:.*/, "", line)
      text = substr(rest, length(line) + 2)
      target = text; sub(/^[^"]*"/, "", target); sub(/".*/, "", target)
      source = substr(file, 5)
      # The program'"'"'s main, generated forms and files beside the source stand outside.
      if (index(source, "/") == 0 || index(target, "/") == 0) next
      why = upward(source, target)
      if (why != "") {
        print file ":" line ": " why ": #include \"" target "\"" > "/dev/stderr"
        faults++
      }
    }
    END {
      if (faults) {
        print faults " upward include(s): a lower room or library must not know a higher one" \
          > "/dev/stderr"
        exit 1
      }
    }'
