#!/usr/bin/env bash
# clang-format for the C++ sources of src/, tests/ and bench/.
#   bash scripts/format.sh           formats what changed since the last commit (and new files)
#   bash scripts/format.sh --all     formats every source
#   bash scripts/format.sh --check   lists every source that differs from the format; fails if any
set -euo pipefail
cd "$(dirname "$0")/.."

sources() {
  git ls-files --cached --others --exclude-standard -- 'src/*.h' 'src/*.cpp' 'tests/*.h' \
    'tests/*.cpp' 'bench/*.h' 'bench/*.cpp'
}

changed() {
  { git diff --name-only HEAD; git ls-files --others --exclude-standard; } |
    grep -E '^(src|tests|bench)/.*\.(h|cpp)$' | sort -u | while read -r file; do
      [[ -f $file ]] && echo "$file"
    done
}

case "${1:-}" in
  --check)
    # One clang-format for all the files (one per file takes minutes on a busy machine); each
    # difference is a warning naming its file.
    unformatted=$(sources | xargs -r clang-format --dry-run 2>&1 |
      sed -n 's/^\(.*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)
    if [[ -n $unformatted ]]; then
      printf 'Not formatted (run bash scripts/format.sh --all):\n' >&2
      printf '  %s\n' $unformatted >&2
      exit 1
    fi
    ;;
  --all) sources | xargs -r clang-format -i ;;
  "") changed | xargs -r clang-format -i ;;
  *) echo "usage: $0 [--all|--check]" >&2; exit 2 ;;
esac
