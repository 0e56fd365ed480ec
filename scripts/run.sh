#!/usr/bin/env bash
# Installs what is missing, builds and starts the workbench; arguments go to the program
# (each SQL file named opens in the SQL editor).
set -euo pipefail
# Files named from where the command was given, not from the repository it moves to.
files=()
for file in "$@"; do
  [[ "$file" == /* ]] && files+=("$file") || files+=("$PWD/$file")
done
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh quendralith
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  echo "No display found: start Quendralith from a desktop session." >&2
  exit 1
fi
exec build/quendralith "${files[@]}"
