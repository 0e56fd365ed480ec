#!/usr/bin/env bash
# Installs what is missing, builds and starts the workbench; arguments go to the program
# (one SQL file opens in the SQL editor).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh quendralith
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  echo "No display found: start Quendralith from a desktop session." >&2
  exit 1
fi
exec build/quendralith "$@"
