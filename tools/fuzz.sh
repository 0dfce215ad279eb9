#!/usr/bin/env bash
# Builds the fuzz targets (clang, AddressSanitizer and UndefinedBehaviorSanitizer) in
# BUILD (default build-fuzz) and runs each for FUZZ_SECONDS (default 60) on its seed
# corpus and dictionary, then prints one table of executions and findings. The corpus
# grows in BUILD/fuzz/corpus from run to run; inputs that crash or break a contract are
# kept in BUILD/fuzz/findings/<target>/. Exit status 1 when anything was found.
#   tools/fuzz.sh [target...]      (default: every target)
#   tools/fuzz.sh --build-only     (the sanitizer build alone, for tools/faults.sh)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-build-fuzz}
case $build in /*) ;; *) build=$root/$build ;; esac
seconds=${FUZZ_SECONDS:-60}
jobs=${JOBS:-8}

CC=${CC_FUZZ:-clang} CXX=${CXX_FUZZ:-clang++} cmake -S "$root" -B "$build" -DZUL_FUZZ=ON \
  -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 2
cmake --build "$build" -j "$jobs" -- --no-print-directory >/dev/null || {
  cmake --build "$build" -j 1 -- --no-print-directory 2>&1 | tail -30
  exit 2
}

[ "${1:-}" = --build-only ] && exit 0

fuzz=$build/fuzz
seeds=$root/tests/fuzz/seeds
targets=(soft_font kormat translation_font win_ini profile kerning typeface_file font_list
         system_ini fat_image)
[ $# -gt 0 ] && targets=("$@")

# The seed corpus of a target: the repository's fonts and data it reads.
seed() {
  local target=$1 dir=$fuzz/corpus/$1
  mkdir -p "$dir"
  case $target in
    soft_font|kormat) cp "$root"/tests/data/*P "$dir"/; cp "$root"/examples/FONTS/*P "$dir"/ ;;
    translation_font) "$fuzz/make_fuzz_seeds" "$dir" >/dev/null ;;
    win_ini) cp "$root/examples/WINDOWS/WIN.INI" "$dir"/ ;;
    kerning) cp "$root/data/AUTO.KRN" "$dir"/ ;;
    typeface_file) cp "$root/data/ZUL.DAT" "$dir"/ ;;
    fat_image)
      # FAT12 and FAT16 images of the example files; the harness pads the empty tail
      # that is cut off here.
      command -v mkfs.fat >/dev/null && command -v mcopy >/dev/null || return 0
      local img
      for img in 12:64 16:2100; do
        local file=$fuzz/image${img%%:*}.img
        rm -f "$file"
        mkfs.fat -C -F "${img%%:*}" -s 1 "$file" "${img##*:}" >/dev/null 2>&1 || continue
        MTOOLS_SKIP_CHECK=1 mcopy -i "$file" "$root/examples/WINDOWS/WIN.INI" ::WIN.INI
        MTOOLS_SKIP_CHECK=1 mmd -i "$file" ::FONTS
        MTOOLS_SKIP_CHECK=1 mcopy -i "$file" "$root/examples/FONTS/4X6.SFP" ::FONTS/4X6.SFP
        /usr/bin/python3 -c 'import sys; b = open(sys.argv[1], "rb").read(); open(sys.argv[2], "wb").write(b.rstrip(b"\0"))' \
          "$file" "$dir/fat${img%%:*}.img"
        rm -f "$file"
      done ;;
    system_ini)
      { cat "$root/examples/WINDOWS/SYSTEM.INI"; printf '\n#@#\n'
        cat "$root/examples/WINDOWS/SYSTEM/VGA.DRV"; } > "$dir/example.ini" ;;
  esac
  [ -d "$seeds/$target" ] && cp "$seeds/$target"/* "$dir"/
  return 0
}

# Scratch files go to memory where it can: win.ini and the profile are synced on write.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

status=0
rows=()
for target in "${targets[@]}"; do
  binary=$fuzz/${target}_fuzz
  if [ ! -x "$binary" ]; then
    rows+=("$(printf '%-18s %12s %8s %9s  %s' "$target" - - - "no such target")")
    status=1
    continue
  fi
  seed "$target"
  findings=$fuzz/findings/$target
  mkdir -p "$findings"
  dict=()
  [ -f "$root/tests/fuzz/dict/$target.dict" ] && dict=(-dict="$root/tests/fuzz/dict/$target.dict")
  max_len=20000
  [ "$target" = fat_image ] && max_len=131072
  log=$fuzz/$target.log
  before=$(ls "$findings" | wc -l)
  "$binary" "$fuzz/corpus/$target" "${dict[@]}" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -max_len="$max_len" -print_final_stats=1 -artifact_prefix="$findings/" \
    >"$log" 2>&1
  rc=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  found=$(( $(ls "$findings" | wc -l) - before ))
  what=ok
  if [ "$rc" -ne 0 ] || [ "$found" -gt 0 ]; then
    status=1
    what="FINDING (exit $rc): $(grep -m1 -E 'ERROR:|fuzz finding:|runtime error' "$log" | cut -c1-60); see $log"
  fi
  rows+=("$(printf '%-18s %12s %8s %9s  %s' "$target" "${runs:-?}" "${rate:-?}" "$found" "$what")")
done

printf '\nFuzzing, %s seconds a target (%s)\n' "$seconds" "$build"
printf '%-18s %12s %8s %9s  %s\n' target executions "exec/s" findings result
for row in "${rows[@]}"; do echo "$row"; done
exit $status
