#!/usr/bin/env bash
# Configures (once) and builds into build/, in parallel: the given targets, or everything.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ ! -f build/build.ninja ]]; then
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}"
fi
# Qt's code generators keep a stamp per target and can miss a form or a Q_OBJECT that a new
# file brings in; letting them look again costs a second or two.
rm -f build/*_autogen/timestamp build/tests/*_autogen/timestamp
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build build --parallel "$(nproc)" "${targets[@]}"
