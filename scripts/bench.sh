#!/usr/bin/env bash
# Builds, starts the test servers and runs every benchmark program; each prints
# "name: value" lines.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --test
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
run_all() {
  local status=0
  for prog in build/bench/bench_*; do
    [[ -f $prog && -x $prog ]] || continue
    echo "== $(basename "$prog")"
    "$prog" || status=1
  done
  return $status
}
export -f run_all
bash scripts/with-test-servers.sh bash -c run_all
