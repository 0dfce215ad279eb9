#!/usr/bin/env bash
# The README's common jobs, pasted into bash as they stand: every example block under
# "Common jobs" (and the inline host-path conversion) runs in order on a scratch home
# with the DOSBox folder the README assumes (~/dosbox/c with the example WINDOWS folder
# and the example fonts in FONTS) and the product folder on PATH. After each block the
# folders hold exactly the files the README names, win.ini has the lines it says, and
# the font program and metrics carry the name and kerning pairs it gives.
set -uo pipefail
build=$1
source=$2
. "$(dirname "$0")/readme_checks.sh"
names() { (cd "$1" && ls -A | LC_ALL=C sort | tr '\n' ' '); }

scratch=$(mktemp -d /tmp/zulreadme.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
home=$scratch/home
c=$home/dosbox/c
mkdir -p "$c/FONTS"
cp -r "$source/examples/WINDOWS" "$c/"
cp "$source"/examples/FONTS/*.USP "$source"/examples/FONTS/*.SFP "$c/FONTS/"
original_ini=$(cat "$c/WINDOWS/WIN.INI")

# The example blocks of "Common jobs": the lines indented by four blanks, one block per
# run of them, each with the heading it stands under.
blocks=$scratch/blocks
mkdir "$blocks"
awk -v dir="$blocks" '
  /^## / { in_jobs = ($0 == "## Common jobs"); next }
  !in_jobs { next }
  /^### / { heading = substr($0, 5); next }
  /^    / { if (!open) { n++; file = sprintf("%s/%d", dir, n); print heading > (file ".title"); open = 1 }
            print substr($0, 5) > file; next }
  { open = 0 }' "$readme"
titles=$(for t in "$blocks"/*.title; do cat "$t"; done)
expect_equal "the README's jobs" "Fonts into a DOSBox installation
A PostScript printer
KORMAT by hand, with its kerning file
Removing fonts again" "$titles"

paste_block() {  # block file: runs it in bash as a user's pasted lines would run
  (cd "$home" && env -i HOME="$home" PATH="$build/zul:/usr/bin:/bin" TERM=dumb bash "$1" </dev/null)
}

for n in 1 2 3 4; do
  [ -f "$blocks/$n" ] || continue
  out=$(paste_block "$blocks/$n" 2>&1)
  status=$?
  expect_equal "status of \"$(cat "$blocks/$n.title")\"" 0 "$status"
  [ "$status" = 0 ] || echo "$out" | tail -20
  ini=$(cat "$c/WINDOWS/WIN.INI")
  case $n in
    1)  # Both Times fonts: PFM beside the font, screen font in the Windows folder,
        # profile and log in the current directory, the old win.ini as WIN.BAK.
      expect_equal "job 1: C:" "FONTS WINDOWS ZUL.LOG ZUL.PRO " "$(names "$c")"
      expect_equal "job 1: C:\\FONTS" "4X6.SFP CO100RPN.USP HV120RPN.USP TR100BPN.USP TR100BPP.PFM TR100RPN.USP TR100RPP.PFM " \
        "$(names "$c/FONTS")"
      expect_equal "job 1: C:\\WINDOWS" "SYSTEM SYSTEM.INI TR100BPS.FON TR100RPS.FON WIN.BAK WIN.INI " \
        "$(names "$c/WINDOWS")"
      expect_equal "job 1: WIN.BAK is the previous win.ini" "$original_ini" "$(cat "$c/WINDOWS/WIN.BAK")"
      grep -q $'^SoftFont[0-9]=C:\\\\FONTS\\\\TR100RPP.PFM,C:\\\\FONTS\\\\TR100RPN.USP\r$' <<<"$ini" \
        || fail "job 1: win.ini lacks the SoftFont line of TR100RPN.USP"
      grep -q $'^Tamrix TR100RPN=TR100RPS\r$' <<<"$ini" || fail "job 1: win.ini lacks the screen font"
      ;;
    2)  # The PostScript printer's PFM and font program, which win.ini names.
      expect_equal "job 2: C:\\FONTS" \
        "4X6.SFP CO100RPN.USP HV120RPN.PSB HV120RPN.USP HV120RPP.PFM TR100BPN.USP TR100BPP.PFM TR100RPN.USP TR100RPP.PFM " \
        "$(names "$c/FONTS")"
      grep -q $'^SoftFont1=C:\\\\FONTS\\\\HV120RPP.PFM,C:\\\\FONTS\\\\HV120RPN.PSB\r$' <<<"$ini" \
        || fail "job 2: win.ini does not name the font program"
      ;;
    3)  # KORMAT by hand: the program defining Times-Roman-10, the AFM with both pairs.
      psb=$(cat "$c/FONTS/TR100RPN.PSB" 2>/dev/null)
      grep -q '^/Times-Roman-10 newfont definefont pop' <<<"$psb" || fail "job 3: no Times-Roman-10 defined"
      afm=$(cat "$c/FONTS/TR100RPN.AFM" 2>/dev/null)
      grep -q $'^FontName Times-Roman-10\r$' <<<"$afm" || fail "job 3: the AFM's FontName"
      expect_equal "job 3: the AFM's pairs" $'KPX A V -287\r\nKPX T o -192\r' "$(grep '^KPX' <<<"$afm")"
      ;;
    4)  # Removal: TR100RPN's PFM, screen font and win.ini lines go, the font stays.
      expect_equal "job 4: C:\\FONTS" \
        "4X6.SFP CO100RPN.USP HV120RPN.PSB HV120RPN.USP HV120RPP.PFM TR100BPN.USP TR100BPP.PFM TR100RPN.AFM TR100RPN.KRN TR100RPN.PSB TR100RPN.USP " \
        "$(names "$c/FONTS")"
      expect_equal "job 4: C:\\WINDOWS" "SYSTEM SYSTEM.INI TR100BPS.FON WIN.BAK WIN.INI " "$(names "$c/WINDOWS")"
      expect_equal "job 4: WIN.BAK is the previous win.ini" "$before_ini" "$(cat "$c/WINDOWS/WIN.BAK")"
      grep -q 'TR100RPN\|TR100RPP\|TR100RPS' <<<"$ini" && fail "job 4: win.ini still names TR100RPN"
      grep -q 'TR100BPP' <<<"$ini" || fail "job 4: win.ini lost TR100BPN"
      ;;
  esac
  before_ini=$ini
  if [ "$n" = 3 ]; then
    # The host-path form the README gives after the block makes the same files.
    host_form=$(tr "\n" " " <"$readme" | sed -n 's/.*A host path works as well: `\(kormat [^`]*\)`.*/\1/p')
    expect_equal "the host-path example" 'kormat -A -FTimes-Roman-10 "$HOME/dosbox/c/FONTS/TR100RPN.USP"' "$host_form"
    mv "$c/FONTS/TR100RPN.PSB" "$scratch/by_name.psb"
    mv "$c/FONTS/TR100RPN.AFM" "$scratch/by_name.afm"
    printf '%s\n' "$host_form" >"$blocks/host"
    (cd /tmp && env -i HOME="$home" PATH="$build/zul:/usr/bin:/bin" bash "$blocks/host" </dev/null >/dev/null 2>&1)
    expect_equal "status of the host-path example" 0 "$?"
    cmp -s "$scratch/by_name.psb" "$c/FONTS/TR100RPN.PSB" || fail "the host-path example made another font program"
    cmp -s "$scratch/by_name.afm" "$c/FONTS/TR100RPN.AFM" || fail "the host-path example made another AFM"
  fi
done

[ "$failures" = 0 ] && echo "README examples: all checks passed"
exit $((failures > 0))
