#!/usr/bin/env bash
# Installs what is missing, builds, starts the test servers and runs the tests:
#   bash scripts/test.sh                 every test; those that touch PostgreSQL run against
#                                        Debian's 15 and, as the release set, once more against
#                                        each other pinned release (14, 16, 17, 18: "pg14:..."
#                                        and so on, all in one parallel run)
#   bash scripts/test.sh --postgres R    the release set alone, against release R only
# A release's set carries the ctest label "postgresql-<R>"; the build's QUENDRALITH_PG_RELEASES
# lists the releases besides 15. A release test whose server did not start fails instead of
# being skipped.
set -euo pipefail
cd "$(dirname "$0")/.."

DEFAULT_RELEASE=15
read -r -a RELEASES <<<"$(bash scripts/postgres-releases.sh list)"
OTHERS=()
for release in "${RELEASES[@]}"; do
  [[ $release != "$DEFAULT_RELEASE" ]] && OTHERS+=("$release")
done

if [[ ${1:-} == --postgres ]]; then
  [[ $# -eq 2 ]] || { echo "usage: $0 [--postgres RELEASE]" >&2; exit 2; }
  RELEASES=("$2")
  SELECT=(-L "^postgresql-$2\$" --no-tests=error)
elif [[ $# -gt 0 ]]; then
  echo "usage: $0 [--postgres RELEASE]" >&2
  exit 2
else
  SELECT=()
fi

bash scripts/install-deps.sh --test
bash scripts/postgres-releases.sh install "${RELEASES[@]}"
if [[ ${#SELECT[@]} -eq 0 ]]; then
  bash scripts/format.sh --check
  bash scripts/check-includes.sh
fi
# A build configured before a release was added registers the release sets it knew then.
wanted=$(IFS=';' && echo "${OTHERS[*]}")
if [[ -f build/CMakeCache.txt ]] &&
  ! grep -qx "QUENDRALITH_PG_RELEASES:STRING=$wanted" build/CMakeCache.txt; then
  cmake -S . -B build "-DQUENDRALITH_PG_RELEASES=$wanted" >/dev/null
fi
bash scripts/build.sh

# How each release's set ended, from the run's JUnit report: one line per release.
report_release_sets() {
  local release set outcome
  for release in "${RELEASES[@]}"; do
    set=$(ctest --test-dir build -N -L "^postgresql-$release\$" |
      sed -n 's/^ *Test *#[0-9]*: //p' | sed 's/ \+#.*//' | sort)
    outcome=$(grep -o '<testcase name="[^"]*"[^>]*status="[a-z]*"' "$1" |
      sed 's/<testcase name="\([^"]*\)".*status="\([a-z]*\)"/\2\t\1/' | sed 's/ \+#[^\t]*$//' |
      awk -F '\t' 'NR == FNR { wanted[$0] = 1; next } ($2 in wanted) { n[$1]++ }
        END { printf "%d passed, %d failed, %d skipped", n["run"], n["fail"], n["notrun"] }' \
        <(echo "$set") -)
    printf '[test] PostgreSQL %s release set (%d tests): %s\n' \
      "$release" "$(grep -c . <<<"$set")" "$outcome"
  done
}

# The output of each test that failed once more at the end, where a log is read first.
repeat_failures() {
  awk -v keep=40 '
    function unescape(s) {
      gsub(/&lt;/, "<", s); gsub(/&gt;/, ">", s); gsub(/&quot;/, "\"", s)
      gsub(/&apos;/, "\047", s); gsub(/&amp;/, "\\&", s); return s
    }
    /<testcase / {
      failed = /status="fail"/
      name = $0; sub(/.*<testcase name="/, "", name); sub(/".*/, "", name); n = 0
    }
    failed && /<system-out>/ { out = 1; sub(/.*<system-out>/, "") }
    failed && out {
      done = sub(/<\/system-out>.*/, "")
      if ($0 !~ /propagateSizeHints/ && !(done && $0 == "")) lines[n++ % keep] = unescape($0)
      if (done) {
        printf "[test] %s failed; the last %d lines it wrote:\n", unescape(name), (n < keep ? n : keep)
        for (i = (n > keep ? n - keep : 0); i < n; i++) print lines[i % keep]
        out = 0; failed = 0
      }
    }' "$1"
}

export QT_QPA_PLATFORM=offscreen
export QDB_REQUIRE_PG_RELEASES=1
junit=$PWD/build/Testing/test-command.xml
mkdir -p "$(dirname "$junit")"
status=0
bash scripts/with-test-servers.sh --postgres "$(IFS=, && echo "${RELEASES[*]}")" \
  ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 300 \
  --output-junit "$junit" "${SELECT[@]}" || status=$?
repeat_failures "$junit"
report_release_sets "$junit"
exit "$status"
