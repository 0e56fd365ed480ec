# The sanitizers' run-time options of scripts/sanitize.sh, in a file of their own so that the
# scripts tests can run planted faults under them.
#   source scripts/sanitize/options.sh; sanitizer_options REPORTS_DIR
# exports ASAN_OPTIONS, LSAN_OPTIONS, UBSAN_OPTIONS and TSAN_OPTIONS, reports written below
# REPORTS_DIR, the suppressions read from this file's folder.
sanitizer_options() {
  local reports=$1
  local suppressions
  suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  # A test's verdict is its own: reports go to the files, not into its exit code. The exit code
  # is one for every kind of report (LSAN_OPTIONS sets it for all of them), so a memory error,
  # after which nothing the process does can be trusted, ends the process on an abort signal
  # instead, which fails its test whatever the exit code.
  # UndefinedBehaviorSanitizer beside AddressSanitizer writes to the error output whatever its
  # log_path says: ctest -V keeps every test's output in the log, where findings.py reads it.
  export ASAN_OPTIONS="log_path=$reports/asan:detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1:suppressions=$suppressions/asan.supp"
  export LSAN_OPTIONS="suppressions=$suppressions/lsan.supp:exitcode=0:print_suppressions=0"
  export UBSAN_OPTIONS="log_path=$reports/ubsan:print_stacktrace=1:halt_on_error=0:suppressions=$suppressions/ubsan.supp"
  export TSAN_OPTIONS="log_path=$reports/tsan:exitcode=0:second_deadlock_stack=1:history_size=4:suppressions=$suppressions/tsan.supp:print_suppressions=0"
}
