# The checks the README tests share: `readme` (the README of the source tree in $source),
# a count of failures, fail and expect_equal. Sourced by the tests, not run.
readme=$source/README.md
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect_equal() {  # what, expected, actual
  if [ "$2" != "$3" ]; then fail "$1"; diff <(printf '%s\n' "$2") <(printf '%s\n' "$3") | head -20; fi
}
