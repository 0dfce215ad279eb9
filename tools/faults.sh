#!/usr/bin/env bash
# Fault injection for the installer, and the programs on mutated inputs.
#
#   tools/faults.sh [BUILD]     (BUILD: the ordinary build folder, default build)
#
# An installation of the example fonts with landscape copies and screen fonts is
#  - killed (SIGKILL, with the programs it runs) at FAULT_RUNS random instants, and ended
#    by SIGTERM at as many;
#  - killed alone (SIGKILL to zul only, as a session manager or the OOM killer does) while
#    one of its programs runs, FAULT_RUNS times: no file may come into the font folder
#    after zul's end (the program stops and deletes its working files);
#  - killed at each state-changing system call of the win.ini update (strace, when present);
#  - run on a disk that fills up at FAULT_RUNS points (a small tmpfs where one can be
#    mounted, else strace's ENOSPC injection on the run's writes).
# After each: win.ini is byte for byte the old file or the complete new one (on a full
# disk also a complete file that registers fewer fonts), the backup is the old file, and
# the next run (with room enough) registers no working file as a font, leaves a complete
# win.ini and, where the installer reports what a stopped run left behind, names every
# working file that was left.
# Then MUTATION_RUNS runs of zul, kormat, vexilo, drumel and pelvue from the sanitizer
# build (FUZZ_BUILD, default build-fuzz, made with tools/fuzz.sh's settings when missing)
# on mutated fonts, win.ini, system.ini and profiles: a sanitizer report, a signal or a
# hang (TIMEOUT seconds, default 60) is a failure. Failing cases are kept in BUILD/faults.
# Prints one table of counts; exit status 1 when any check failed.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
case $build in /*) ;; *) build=$root/$build ;; esac
product=$build/zul
runs=${FAULT_RUNS:-20}
mutation_runs=${MUTATION_RUNS:-$((runs * 5))}
fuzz_build=${FUZZ_BUILD:-build-fuzz}
case $fuzz_build in /*) ;; *) fuzz_build=$root/$fuzz_build ;; esac
limit=${TIMEOUT:-60}
kept=$build/faults
python=/usr/bin/python3
[ -x "$python" ] || python=python3

if [ ! -x "$product/zul" ]; then
  echo "faults.sh: no zul in $product (run make build first)" >&2
  exit 2
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/zul-faults-XXXXXX")
mounted=()
cleanup() {
  for m in "${mounted[@]}"; do umount "$m" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
# Typefaces the runs learn stay in the scratch folder, out of the user's data folder.
export XDG_DATA_HOME=$work/data
rm -rf "$kept"
mkdir -p "$kept"

# ---- the installation and its checks ----------------------------------------------

profile_text() {
  printf '%s\r\n' "Action: Install" "Font Directory: C:\\FONTS" "Windows Directory: C:\\WINDOWS" \
    "Kern Tables: AUTO" "Landscape: ON" "Screen Fonts: ON" "Min point size: 10" \
    "Max point size: 36" "Horizontal Resolution: 96" "Vertical Resolution: 96" "Printer: HP+" \
    "Windows Version: 2" "Printer Index: 0"
}

# Fills folder $1 with the example Windows folder, the fonts and the profile.
fresh() {
  rm -rf "${1:?}"/* 2>/dev/null
  mkdir -p "$1"
  cp -r "$root/examples/WINDOWS" "$root/examples/FONTS" "$1/"
  rm -f "$1/FONTS/README.md"
  profile_text > "$1/ZUL.PRO"
}

# Runs a command ($2...) as the installation in folder $1 (drive C:), input at its end.
in_drive() {
  local dir=$1
  shift
  (cd "$dir" && DOSDRIVES="C=$dir" PATH="$product:$PATH" exec "$@" </dev/null)
}
install_cmd=(zul /l+)

old_ini=$work/old.ini
cp "$root/examples/WINDOWS/WIN.INI" "$old_ini"
reference=$work/reference
fresh "$reference"
start=$(date +%s%N)
in_drive "$reference" "${install_cmd[@]}" >"$work/reference.out" 2>&1
ref_status=$?
duration_ms=$(( ($(date +%s%N) - start) / 1000000 ))
new_ini=$work/new.ini
cp "$reference/WINDOWS/WIN.INI" "$new_ini"
if [ "$ref_status" -ne 0 ] || cmp -s "$old_ini" "$new_ini"; then
  echo "faults.sh: the reference installation failed (status $ref_status):" >&2
  tail -20 "$work/reference.out" >&2
  exit 2
fi
# The installer names what a stopped run left behind when its binary has the warning.
names_leftovers=0
grep -aq "A run that was stopped left" "$product/zul" && names_leftovers=1

declare -A count
kinds=()
add() { count[$1,$2]=$(( ${count[$1,$2]:-0} + 1 )); }

# Working files a stopped run may leave: NAME.$$$ to NAME.$$9, *.bk?, temp$$$$.*, *.FNT.
leftovers() {
  find "$1" -type f \( -name '*.[$][$]?' -o -iname '*.bk?' -o -iname 'temp[$][$][$][$].*' \
    -o -iname '*.fnt' \) -printf '%f\n' 2>/dev/null | sort
}

# True when win.ini $1 is a complete registration on top of the old file: every line
# ends with CR LF, the old lines are all there in their order (but for the counts that a
# registration raises), and every SoftFont line names files that exist on drive C: ($2).
complete_ini() {
  "$python" - "$1" "$old_ini" "$2" <<'PY'
import os, sys
new, old, drive = open(sys.argv[1], "rb").read(), open(sys.argv[2], "rb").read(), sys.argv[3]
if new and not new.endswith(b"\r\n"):
    sys.exit(1)
lines = new.split(b"\r\n")
changed = (b"softfonts=", b"vector above=")
i = 0
for line in old.split(b"\r\n"):
    if line.lower().startswith(changed):
        continue
    while i < len(lines) and lines[i] != line:
        i += 1
    if i == len(lines):
        sys.exit(1)
    i += 1
def on_drive(path):
    here = drive
    for part in path.decode("latin-1").split("\\")[1:]:
        names = {n.lower(): n for n in os.listdir(here)} if os.path.isdir(here) else {}
        if part.lower() not in names:
            return False
        here = os.path.join(here, names[part.lower()])
    return os.path.isfile(here)
for line in lines:
    if line.lower().startswith(b"softfont") and b"=" in line and line[8:9].isdigit():
        for path in line.split(b"=", 1)[1].split(b","):
            if not on_drive(path.strip()):
                sys.exit(1)
PY
}

# Keeps a failing case's folder and what the runs printed.
keep() {
  local kind=$1 dir=$2 n
  n=$(ls "$kept" | wc -l)
  cp -r "$dir" "$kept/$kind-$n" 2>/dev/null
}

# The checks after a stopped run in folder $1 (kind $2): win.ini, backup, next run.
check_after() {
  local dir=$1 kind=$2 ini="$1/WINDOWS/WIN.INI" bak failed=0
  add "$kind" runs
  # A stopped run leaves the old or the new file; a run on a full disk may also have
  # registered fewer fonts, in a complete file.
  if cmp -s "$ini" "$old_ini"; then add "$kind" old
  elif cmp -s "$ini" "$new_ini"; then add "$kind" new
  elif [ "$kind" = full_disk ] || [ "$kind" = enospc ] && complete_ini "$ini" "$dir"; then
    add "$kind" fewer
  else add "$kind" partial; failed=1
  fi
  bak=$(find "$dir/WINDOWS" -maxdepth 1 -iname 'win.bak' | head -1)
  if [ -n "$bak" ] && ! cmp -s "$bak" "$old_ini"; then add "$kind" bad_backup; failed=1; fi
  # What the stopped run printed and left as win.ini, kept with the case.
  cp "$ini" "$dir/stopped-win.ini" 2>/dev/null
  [ -f "$dir.out" ] && cp "$dir.out" "$dir/stopped.out"
  local left
  left=$(leftovers "$dir")
  [ -n "$left" ] && add "$kind" left_over
  # What the stopped run left, kept with the case.
  printf '%s\n' "$left" > "$dir/left-over.txt"
  in_drive "$dir" "${install_cmd[@]}" >"$dir/next.out" 2>&1
  if grep -aiE '^SoftFont[0-9]+=.*([.][$][$]|[.]bk|temp[$][$][$][$]|[.]fnt)' "$dir/WINDOWS/WIN.INI" \
      >/dev/null; then
    add "$kind" working_as_font; failed=1
  fi
  if [ "$names_leftovers" = 1 ] && [ -n "$left" ]; then
    local name
    while read -r name; do
      if ! grep -aqiF -- "$name" "$dir/next.out"; then
        add "$kind" unnamed; failed=1
        echo "not named: $name" >> "$dir/left-over.txt"
        break
      fi
    done <<< "$left"
  fi
  if ! cmp -s "$dir/WINDOWS/WIN.INI" "$new_ini" && ! complete_ini "$dir/WINDOWS/WIN.INI" "$dir"; then
    add "$kind" next_incomplete; failed=1
  fi
  [ "$failed" = 1 ] && keep "$kind" "$dir"
  return 0
}

# A random delay in seconds within 1.5 times the reference run.
random_delay() {
  local ms=$(( RANDOM * RANDOM % (duration_ms * 3 / 2 + 5) ))
  printf '%d.%03d' $((ms / 1000)) $((ms % 1000))
}

run_signals() {
  local signal=$1 kind=$2 i dir=$work/run pid
  kinds+=("$kind")
  for ((i = 0; i < runs; i++)); do
    fresh "$dir"
    # The background subshell becomes zul itself, leading a process group of its own: the
    # signal goes to the installer and to any program it is running (vexilo, kormat).
    (cd "$dir" && DOSDRIVES="C=$dir" PATH="$product:$PATH" \
      exec setsid "${install_cmd[@]}" </dev/null >"$dir.out" 2>&1) &
    pid=$!
    sleep "$(random_delay)"
    kill -"$signal" -- -"$pid" 2>/dev/null || kill -"$signal" "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    check_after "$dir" "$kind"
  done
}

# Runs a command ($4...) in folder $1 (its output to $2) in a session of its own, and kills
# it alone (SIGKILL, not its process group) once one of its programs runs, after $3 ms.
# This process takes in the orphaned program and prints "late: ..." when, running at the
# command's end, the program went on (ended otherwise than by SIGTERM, or status 127 before
# it ran, or still ran after 3 s) or a file came into the font folder after the command's
# end; else "ok".
kill_alone() {
  "$python" - "$@" <<'PY'
import ctypes, os, signal, sys, time
folder, out, delay_ms, command = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4:]
fonts = os.path.join(folder, "FONTS")
ctypes.CDLL(None).prctl(36, 1, 0, 0, 0)  # PR_SET_CHILD_SUBREAPER: orphans come here
pid = os.fork()
if pid == 0:
    os.setsid()
    os.chdir(folder)
    os.dup2(os.open("/dev/null", os.O_RDONLY), 0)
    log = os.open(out, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
    os.dup2(log, 1)
    os.dup2(log, 2)
    os.execvp(command[0], command)
time.sleep(delay_ms / 1000)
child = None
while os.waitpid(pid, os.WNOHANG) == (0, 0):
    try:
        kids = open(f"/proc/{pid}/task/{pid}/children").read().split()
    except OSError:
        kids = []
    if kids:
        child = int(kids[0])
        os.kill(pid, signal.SIGKILL)
        os.waitpid(pid, 0)
        break
def state(p):
    try:
        return open(f"/proc/{p}/stat").read().rsplit(")", 1)[1].split()[0]
    except (OSError, IndexError):
        return "gone"
before = set(os.listdir(fonts))
late = []
# Caught before it ran its program, the child of zul may also stop with status 127.
try:
    started = open(f"/proc/{child}/comm").read().strip() != "zul"
except (OSError, TypeError):
    started = True
if child is not None and state(child) not in ("Z", "gone"):
    for _ in range(300):
        done, status = os.waitpid(child, os.WNOHANG)
        if done:
            break
        time.sleep(0.01)
    else:
        os.kill(child, signal.SIGKILL)
        os.waitpid(child, 0)
        late.append(f"program {child} still ran 3 s after")
    stopped = os.WIFSIGNALED(status) and os.WTERMSIG(status) == signal.SIGTERM
    if done and not stopped and (started or os.waitstatus_to_exitcode(status) != 127):
        late.append(f"program {child} went on (status {status:#x})")
time.sleep(0.2)
try:
    while os.waitpid(-1, os.WNOHANG)[0]:
        pass
except ChildProcessError:
    pass
late += sorted(set(os.listdir(fonts)) - before)
print("late: " + ", ".join(late) if late else "ok")
PY
}

# Kills zul alone once one of its programs runs, after a random delay within the reference
# run (as a session manager or the OOM killer does): the program must end by SIGTERM and no
# file may come into the font folder after zul's end ("late_files"); then the usual checks.
run_orphan_kills() {
  local kind=orphan_kill i dir=$work/run verdict
  kinds+=("$kind")
  for ((i = 0; i < runs; i++)); do
    fresh "$dir"
    verdict=$(DOSDRIVES="C=$dir" PATH="$product:$PATH" \
      kill_alone "$dir" "$dir.out" $(( RANDOM * RANDOM % (duration_ms * 4 / 5 + 1) )) \
        "${install_cmd[@]}")
    if [ "$verdict" != ok ]; then
      add "$kind" late_files
      printf '%s\n' "$verdict" > "$dir/late-files.txt"
      keep "$kind" "$dir"
    fi
    check_after "$dir" "$kind"
  done
}

# ---- system calls of the win.ini update -------------------------------------------

changing=openat,creat,write,pwrite64,writev,fsync,fdatasync,rename,renameat,renameat2,link,linkat,unlink,unlinkat,chmod,fchmod,fchmodat,ftruncate,truncate,close
# "name ordinal" of each state-changing call on a win.ini file (win.ini, its working
# names, the backup) in a traced run, the ordinal counting every call of that name; then
# the first call after the last of them, so that one kill lands after the update.
winini_calls() {
  awk '
    { if (!match($0, /^[a-z0-9_]+\(/)) next
      name = substr($0, 1, RLENGTH - 1); n[name]++
      if (after) { following = name " " n[name]; after = 0 }
      if (name == "openat" && $0 !~ /O_WRONLY|O_RDWR|O_CREAT|O_TRUNC/) next
      if (tolower($0) ~ /\/windows\/win[^\/]*[>"]/) { print name, n[name]; after = 1; following = "" } }
    END { if (following != "") print following }' "$1"
}

run_strace_kills() {
  local kind=syscall_kill dir=$work/run
  command -v strace >/dev/null || return 0
  kinds+=("$kind")
  fresh "$dir"
  (cd "$dir" && DOSDRIVES="C=$dir" PATH="$product:$PATH" \
    strace -o "$work/trace" -y -qq -e trace="$changing" "${install_cmd[@]}" </dev/null >/dev/null 2>&1)
  local name ordinal
  while read -r name ordinal; do
    fresh "$dir"
    { (cd "$dir" && DOSDRIVES="C=$dir" PATH="$product:$PATH" \
        strace -o /dev/null -qq -e trace="$name" -e inject="$name:signal=KILL:when=$ordinal" \
          "${install_cmd[@]}" </dev/null >"$dir.out" 2>&1); } 2>/dev/null
    check_after "$dir" "$kind"
  done < <(winini_calls "$work/trace")
}

# ---- a disk that fills up -----------------------------------------------------------

used_kb() { df -k --output=used "$1" | tail -1 | tr -d ' '; }

run_full_disk() {
  local kind=full_disk mnt=$work/disk i
  mkdir -p "$mnt"
  if mount -t tmpfs -o size=64m tmpfs "$mnt" 2>/dev/null; then
    mounted+=("$mnt")
    kinds+=("$kind")
    fresh "$mnt/c"
    local before after
    before=$(used_kb "$mnt")
    in_drive "$mnt/c" "${install_cmd[@]}" >/dev/null 2>&1
    after=$(used_kb "$mnt")
    for ((i = 0; i < runs; i++)); do
      fresh "$mnt/c"
      # Room for the files and a part of what the run writes, in 4 KB pages.
      local size=$(( before + (after - before) * i / runs ))
      mount -o remount,size="$(( (size + 3) / 4 * 4 ))k" "$mnt" 2>/dev/null || break
      in_drive "$mnt/c" "${install_cmd[@]}" >"$work/disk.out" 2>&1
      mount -o remount,size=64m "$mnt"
      check_after "$mnt/c" "$kind"
    done
  elif command -v strace >/dev/null; then
    kind=enospc
    kinds+=("$kind")
    local dir=$work/run writes
    fresh "$dir"
    (cd "$dir" && DOSDRIVES="C=$dir" PATH="$product:$PATH" \
      strace -o "$work/writes" -qq -e trace=write "${install_cmd[@]}" </dev/null >/dev/null 2>&1)
    writes=$(grep -c '^write(' "$work/writes")
    for ((i = 0; i < runs; i++)); do
      fresh "$dir"
      (cd "$dir" && DOSDRIVES="C=$dir" PATH="$product:$PATH" \
        strace -o /dev/null -qq -e trace=write \
          -e inject="write:error=ENOSPC:when=$(( 1 + writes * i / runs ))+" \
          "${install_cmd[@]}" </dev/null >"$dir.out" 2>&1)
      check_after "$dir" "$kind"
    done
  fi
}

# ---- the programs on mutated inputs -------------------------------------------------

# Mutates file $1 in place with the seed $2: bytes flipped, a cut, a chunk repeated or
# random bytes inserted; text lines are also dropped, repeated or swapped.
mutate() {
  "$python" - "$1" "$2" <<'PY'
import random, sys
path, seed = sys.argv[1], int(sys.argv[2])
r = random.Random(seed)
data = bytearray(open(path, "rb").read())
for _ in range(r.randint(1, 4)):
    kind = r.randrange(6)
    if not data:
        data = bytearray(r.randbytes(r.randint(1, 64)))
    n = len(data)
    if kind == 0:
        for _ in range(r.randint(1, 16)):
            data[r.randrange(n)] = r.randrange(256)
    elif kind == 1:
        del data[r.randrange(n):]
    elif kind == 2:
        a = r.randrange(n); b = min(n, a + r.randint(1, 512))
        data[a:a] = data[a:b] * r.randint(1, 8)
    elif kind == 3:
        a = r.randrange(n + 1)
        data[a:a] = r.choice([b"\x1b*c", b"\x1b(s", b"W", b"\x1a", b"\r\n", b"=", b"[",
                              b"65535", b"-1", b"\xff\xff", r.randbytes(r.randint(1, 32))])
    else:
        lines = data.split(b"\n")
        a, b = r.randrange(len(lines)), r.randrange(len(lines))
        if kind == 4:
            lines[a], lines[b] = lines[b], lines[a]
        else:
            lines.insert(a, lines[b]) if r.random() < 0.5 else lines.pop(a)
        data = bytearray(b"\n".join(lines))
open(path, "wb").write(data)
PY
}

# Runs one sanitized program; a sanitizer report, a signal or a hang counts as a failure.
sanitized() {
  local dir=$1 log=$2
  shift 2
  (cd "$dir" && DOSDRIVES="C=$dir" PATH="$fuzz_build/zul:$PATH" \
    ASAN_OPTIONS=exitcode=223:detect_leaks=1 UBSAN_OPTIONS=exitcode=223:print_stacktrace=1 \
    exec timeout -s KILL "$limit" "$@" </dev/null) >"$log" 2>&1
  local status=$?
  [ "$status" -ne 223 ] && [ "$status" -lt 124 ] && ! grep -aq 'Sanitizer\|runtime error' "$log"
}

run_mutations() {
  local kind=mutation i
  [ "$mutation_runs" -gt 0 ] || return 0
  if [ ! -x "$fuzz_build/zul/zul" ] || [ ! -x "$fuzz_build/fuzz/make_fuzz_seeds" ]; then
    BUILD=$fuzz_build "$root/tools/fuzz.sh" --build-only >/dev/null 2>&1
  fi
  if [ ! -x "$fuzz_build/zul/zul" ]; then
    echo "faults.sh: no sanitizer build in $fuzz_build; mutation runs left out" >&2
    return 0
  fi
  kinds+=("$kind")
  local seeds=$work/seeds dir=$work/mutant
  mkdir -p "$seeds"
  "$fuzz_build/fuzz/make_fuzz_seeds" "$seeds" >/dev/null
  local fonts=("$root"/examples/FONTS/*P) translations=("$seeds"/*.FON)
  for ((i = 0; i < mutation_runs; i++)); do
    fresh "$dir"
    local seed=$((i * 7919 + 17)) font
    font=$(basename "${fonts[i % ${#fonts[@]}]}")
    mutate "$dir/FONTS/$font" "$seed"
    (( i % 2 == 0 )) && mutate "$dir/WINDOWS/WIN.INI" "$((seed + 1))"
    (( i % 5 == 1 )) && mutate "$dir/WINDOWS/SYSTEM.INI" "$((seed + 2))"
    (( i % 5 == 2 )) && mutate "$dir/WINDOWS/SYSTEM/VGA.DRV" "$((seed + 3))"
    (( i % 7 == 3 )) && mutate "$dir/ZUL.PRO" "$((seed + 4))"
    local tr
    tr=$(basename "${translations[i % ${#translations[@]}]}")
    cp "$seeds/$tr" "$dir/FONTS/$tr"
    mutate "$dir/FONTS/$tr" "$((seed + 5))"
    cp "$dir/FONTS/$font" "$dir/$font"
    local failed=0 program
    sanitized "$dir" "$dir/zul.out" zul /l+ || { add "$kind" zul; failed=1; }
    sanitized "$dir" "$dir/kormat.out" kormat -A -P12 "C:\\$font" || { add "$kind" kormat; failed=1; }
    sanitized "$dir" "$dir/vexilo.out" vexilo "C:\\$font" || { add "$kind" vexilo; failed=1; }
    sanitized "$dir" "$dir/drumel.out" drumel "C:\\FONTS\\$tr" "C:\\DRUMEL.SFP" /2 ||
      { add "$kind" drumel; failed=1; }
    sanitized "$dir" "$dir/pelvue.out" pelvue "C:\\$font" -zap || { add "$kind" pelvue; failed=1; }
    add "$kind" runs
    [ "$failed" = 1 ] && { add "$kind" failed; keep "$kind" "$dir"; }
  done
}

run_signals KILL random_kill
run_signals TERM random_term
run_orphan_kills
run_strace_kills
run_full_disk
run_mutations

# ---- the table ----------------------------------------------------------------------

columns=(runs old new fewer partial bad_backup left_over late_files working_as_font unnamed next_incomplete failed)
printf '\nFault injection (%s runs each; reference run %d ms; leftover warning %s)\n' \
  "$runs" "$duration_ms" "$([ "$names_leftovers" = 1 ] && echo checked || echo "not in this zul")"
printf '%-13s' kind
for c in "${columns[@]}"; do printf ' %*s' "${#c}" "$c"; done
printf '\n'
status=0
for k in "${kinds[@]}"; do
  printf '%-13s' "$k"
  for c in "${columns[@]}"; do printf ' %*s' "${#c}" "${count[$k,$c]:-0}"; done
  printf '\n'
  for c in partial bad_backup late_files working_as_font unnamed next_incomplete failed; do
    [ "${count[$k,$c]:-0}" -gt 0 ] && status=1
  done
done
if [ -n "${count[mutation,runs]:-}" ]; then
  printf 'mutation failures by program: zul %d, kormat %d, vexilo %d, drumel %d, pelvue %d\n' \
    "${count[mutation,zul]:-0}" "${count[mutation,kormat]:-0}" "${count[mutation,vexilo]:-0}" \
    "${count[mutation,drumel]:-0}" "${count[mutation,pelvue]:-0}"
fi
[ "$status" = 0 ] && echo "no partial or lost win.ini, no working file taken for a font" ||
  echo "FAILED: cases kept in $kept"
exit $status
