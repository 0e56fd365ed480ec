#!/usr/bin/env bash
# Configures (once) and builds everything into build/, in parallel.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ ! -f build/build.ninja ]]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
# Qt's code generators keep a stamp per target and can miss a form or a Q_OBJECT that a new
# file brings in; letting them look again costs a second or two.
rm -f build/*_autogen/timestamp build/tests/*_autogen/timestamp
cmake --build build --parallel "$(nproc)"
