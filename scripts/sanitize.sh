#!/usr/bin/env bash
# Runs the tests under the sanitizers (by hand; the test command does not run it):
#   build-asan  AddressSanitizer + UndefinedBehaviorSanitizer (leaks too), the whole suite
#   build-tsan  ThreadSanitizer, the suites of waits, cancels, paging and the windows
# Both run through with-test-servers.sh. Afterwards every report is sorted by the first frame
# that is not the sanitizer's, the C++ library's or an inline header's: the project's own
# findings, grouped by place and shown with a stack, then the reports of Qt and the client
# libraries, listed apart as theirs. Suppressions live in scripts/sanitize/, a reason per line.
#   bash scripts/sanitize.sh [jobs] [asan|tsan]     jobs: build jobs, 3 by default
# Fails when the project has findings or a test failed.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
JOBS=${1:-3}
KINDS=${2:-asan tsan}
# Sanitized tests run several times slower than the plain ones.
TEST_TIMEOUT=900
TSAN_SUITES='Wait|Cancel|Paging|OneCaller|Timer|T_Child|Window|MainForm'

log() { printf '[sanitize] %s\n' "$*" >&2; }

# build KIND FLAGS [TARGET...]: every target unless some are named.
build() {
  local kind=$1 flags=$2
  shift 2
  local targets=()
  [[ $# -gt 0 ]] && targets=(--target "$@")
  cmake -S . -B "build-$kind" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DQUENDRALITH_BENCH=OFF -DQUENDRALITH_PG_RELEASES= \
    "-DCMAKE_CXX_FLAGS=$flags -fno-omit-frame-pointer" \
    "-DCMAKE_EXE_LINKER_FLAGS=$flags" >/dev/null
  # The tests are listed by running each test program at build time: what the sanitizers
  # report then (a leak at exit, a race) must not fail the build.
  ASAN_OPTIONS=detect_leaks=0 TSAN_OPTIONS=exitcode=0 UBSAN_OPTIONS=halt_on_error=0 \
    cmake --build "build-$kind" -j"$JOBS" "${targets[@]}"
}

# Runs ctest on the build with the sanitizers' reports written to build-<kind>/reports.
run_tests() {
  local kind=$1
  shift
  local reports=$ROOT/build-$kind/reports
  rm -rf "$reports"
  mkdir -p "$reports"
  (
    # shellcheck source=sanitize/options.sh
    source "$ROOT/scripts/sanitize/options.sh"
    sanitizer_options "$reports"
    bash scripts/with-test-servers.sh ctest --test-dir "build-$kind" --parallel 3 \
      --timeout "$TEST_TIMEOUT" -V "$@" >"$ROOT/build-$kind/ctest.log" 2>&1
  )
}

status=0
for kind in $KINDS; do
  case $kind in
    asan)
      build asan "-fsanitize=address,undefined"
      log "asan: the whole suite (log: build-asan/ctest.log)"
      run_tests asan || { log "asan: tests failed (ctest's list at the end of build-asan/ctest.log)"; status=1; }
      ;;
    tsan)
      # Only the test programs those suites live in: the others' tests are not run.
      build tsan "-fsanitize=thread" core_tests childwin_tests editor_tests browser_tests shell_tests
      log "tsan: $TSAN_SUITES (log: build-tsan/ctest.log)"
      # Firebird's embedded engine holds more locks at once than ThreadSanitizer's deadlock
      # detector can count (its CHECK on recursive locks ends the test program).
      run_tests tsan -R "$TSAN_SUITES" -E '/Firebird' || { log "tsan: tests failed (ctest's list at the end of build-tsan/ctest.log)"; status=1; }
      ;;
    *)
      log "unknown kind $kind (asan or tsan)"
      exit 2
      ;;
  esac
  python3 scripts/sanitize/findings.py "$ROOT" "build-$kind/reports" "build-$kind/ctest.log" |
    tee "build-$kind/findings.txt" ||
    status=1
done
exit $status
