#!/usr/bin/env bash
# Runs every benchmark of the build: each program named *_bench in <builddir>/bench,
# given the build directory as its argument.
set -euo pipefail
build="${1:?usage: bench/run.sh <builddir>}"
build="$(cd "$build" && pwd)"
status=0
found=0
for bench in "$build"/bench/*_bench; do
  [ -x "$bench" ] || continue
  found=1
  echo "== $(basename "$bench")"
  "$bench" "$build" || status=1
done
[ "$found" = 1 ] || echo "no benchmarks built in $build/bench"
exit "$status"
