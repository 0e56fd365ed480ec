#!/usr/bin/env bash
# Installs what is missing, builds, starts the test servers and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --test
bash scripts/format.sh --check
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
bash scripts/with-test-servers.sh \
  ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 300
