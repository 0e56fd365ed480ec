#!/usr/bin/env bash
# Installs what is missing, builds, starts the test servers and runs every test. The tests
# that touch PostgreSQL run against Debian's 15 and once more against 14 and 18 (named
# "pg14:..." and "pg18:..."; the build's QUENDRALITH_PG_RELEASES lists the same releases).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --test
bash scripts/postgres-releases.sh install 14 18
bash scripts/format.sh --check
bash scripts/check-includes.sh
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
# A release test whose server did not start fails instead of being skipped.
export QDB_REQUIRE_PG_RELEASES=1
bash scripts/with-test-servers.sh --postgres 15,14,18 \
  ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 300
