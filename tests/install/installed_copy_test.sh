#!/usr/bin/env bash
# An installed copy: `cmake --install` into a scratch prefix puts the programs, support
# files and manual pages in place; the prefix is then made read-only and the installed
# zul and kormat run from another folder (as the user nobody where the test may switch
# to it), with nothing of the prefix on PATH but its bin folder. A typeface the user
# names lands in the user's own typeface file and is known to the next run; the shipped
# ZUL.DAT keeps its bytes. Every manual page renders without a warning.
set -uo pipefail
build=$1
source=$2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect_equal() {  # what, expected, actual
  if [ "$2" != "$3" ]; then fail "$1"; diff <(printf '%s' "$2") <(printf '%s' "$3") | head -20; fi
}

scratch=$(mktemp -d /tmp/zulinstall.XXXXXX)
chmod 755 "$scratch"
trap 'chmod -R u+w "$scratch"; rm -rf "$scratch"' EXIT
prefix=$scratch/prefix

cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL: install"; exit 1; }
expected_files="bin/drumel
bin/kormat
bin/pelvue
bin/vexilo
bin/zul
share/man/man1/drumel.1
share/man/man1/kormat.1
share/man/man1/pelvue.1
share/man/man1/vexilo.1
share/man/man1/zul.1
share/zul/AUTO.KRN
share/zul/ZUL.DAT
share/zul/ZULFON.HDR"
expect_equal "installed files" "$expected_files" "$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort)"
for f in ZUL.DAT AUTO.KRN ZULFON.HDR; do
  cmp -s "$build/zul/$f" "$prefix/share/zul/$f" || fail "share/zul/$f differs from the product folder's"
done

# Every page renders with groff and with man, without a warning.
for page in "$prefix"/share/man/man1/*.1; do
  out=$(groff -man -ww -z "$page" 2>&1) || fail "groff failed on $page"
  expect_equal "groff warnings of $(basename "$page")" "" "$out"
  out=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  expect_equal "man warnings of $(basename "$page")" "" "$out"
  MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q "^NAME" || fail "man shows no NAME section in $page"
done

# man finds the pages with nothing but the prefix's bin folder on PATH.
for program in zul kormat vexilo drumel pelvue; do
  expect_equal "man -w $program" "$prefix/share/man/man1/$program.1" \
    "$(env -i PATH="$prefix/bin:/usr/bin:/bin" man -w "$program" 2>&1)"
done

chmod -R a-w "$prefix"

# The user's drive C: with the example Windows folder and a font of a typeface ZUL.DAT
# lacks (typeface code 250).
home=$scratch/home
mkdir -p "$home/c"
cp -r "$source/examples/WINDOWS" "$home/c/"
mkdir "$home/c/FONTS"
cp "$source/tests/data/TR100RPN.USP" "$home/c/FONTS/"
/usr/bin/python3 - "$home/c/FONTS/TR100RPN.USP" "$home/c/FONTS/QQ100RPN.USP" <<'PY'
import sys
b = bytearray(open(sys.argv[1], 'rb').read())
start = b.index(b'W', b.index(b'\x1b)s')) + 1
b[start + 25] = 250
open(sys.argv[2], 'wb').write(b)
PY
as_user=()
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null && id nobody >/dev/null 2>&1; then
  chown -R nobody "$home"
  as_user=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
fi
run() {  # input, program and arguments; runs in the user's drive C: as the user
  local input=$1
  shift
  (cd "$home/c" && printf '%b' "$input" | "${as_user[@]}" env -i PATH="$prefix/bin:/usr/bin:/bin" \
    HOME="$home" XDG_DATA_HOME="$home/data" DOSDRIVES="C=$home/c" "$@")
}

# No profile yet: /w gives the Windows directory, so the first question is the face.
out=$(run 'Quux Face\ny\nR\n' zul '/wC:\WINDOWS' '/fC:\FONTS' /s- /l- /kO QQ100RPN.USP)
status=$?
expect_equal "first run's status" 0 "$status"
grep -qx 'adding 250 1 Quux Face R to the .dat file' <<<"$out" || fail "first run did not add the typeface: $out"
expect_equal "user's typeface file" $'250 1 "Quux Face" R\r' "$(cat "$home/data/zul/ZUL.DAT")"
cmp -s "$source/data/ZUL.DAT" "$prefix/share/zul/ZUL.DAT" || fail "the shipped ZUL.DAT changed"
grep -qa "Quux Face" "$home/c/FONTS/QQ100RPP.PFM" \
  || fail "the PFM does not carry the face named"
grep -q 'SoftFont1=C:\\FONTS\\QQ100RPP.PFM' "$home/c/WINDOWS/WIN.INI" || fail "win.ini lacks the font: $(grep -i softfont "$home/c/WINDOWS/WIN.INI")"

# The next run knows the typeface from the user's file and asks nothing about it.
out=$(run '' zul '/wC:\WINDOWS' '/fC:\FONTS' /aR /s- /l- /kO QQ100RPN.USP </dev/null)
expect_equal "second run's status" 0 "$?"
if grep -q 'is not in the ZUL.DAT typeface file' <<<"$out"; then fail "second run asked again: $out"; fi
grep -q 'QQ100RPN.USP - Quux Face  10pt' <<<"$out" || fail "second run does not show the learned face: $out"

# The installed kormat, from another folder, on an absolute host path and a relative one.
mkdir "$home/elsewhere"
[ ${#as_user[@]} -gt 0 ] && chown nobody "$home/elsewhere"
(cd "$home/elsewhere" && "${as_user[@]}" env -i PATH="$prefix/bin:/usr/bin:/bin" HOME="$home" \
  kormat -Z -FTimes "$home/c/FONTS/TR100RPN.USP" "$home/elsewhere/ABS.PS" </dev/null >/dev/null)
expect_equal "kormat on an absolute path" 0 "$?"
out=$(run '' kormat -Z -FTimes 'FONTS\TR100RPN.USP' </dev/null)
expect_equal "kormat on a relative path" 0 "$?"
# Both font programs have the upper-case names DOS gives new files.
if [ ! -f "$home/elsewhere/ABS.PSB" ] || [ ! -f "$home/c/FONTS/TR100RPN.PSB" ]; then
  fail "kormat made no font program: $(ls "$home/elsewhere" "$home/c/FONTS")"
else
  cmp -s "$home/elsewhere/ABS.PSB" "$home/c/FONTS/TR100RPN.PSB" || fail "absolute and relative conversions differ"
fi

[ "$failures" = 0 ] && echo "installed copy: all checks passed"
exit $((failures > 0))
