#!/usr/bin/env bash
# The demo: copies the example Windows folder and fonts into a scratch drive C:, puts the
# product folder on PATH, and runs the programs on the example fonts, showing what they
# print and what they write.
set -euo pipefail
product=$(cd "${1:-build/zul}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(cd "$here/.." && pwd)/build/demo
rm -rf "$scratch"
mkdir -p "$scratch"
cp -r "$here/WINDOWS" "$here/FONTS" "$scratch/"
rm -f "$scratch/FONTS/README.md"
export DOSDRIVES="C=$scratch"
export PATH="$product:$PATH"
cd "$scratch"

step() { printf '\n\033[1m== %s\033[0m\n' "$*"; }

# The profile the installation runs with: HP LaserJet+ on the first HP PCL printer,
# automatic kerning, screen fonts for 10 to 36 points on a VGA display.
printf '%s\r\n' "Action: Install" "Font Directory: C:\FONTS" "Windows Directory: C:\WINDOWS" \
  "Kern Tables: AUTO" "Landscape: OFF" "Screen Fonts: ON" "Min point size: 10" \
  "Max point size: 36" "Horizontal Resolution: 96" "Vertical Resolution: 96" "Printer: HP+" \
  "Windows Version: 2" "Printer Index: 0" > ZUL.PRO
step "Drive C: is $scratch"
step "zul ?   (the installer's command line)"
zul '?' || true

step "zul /rh301   (an option error: message, then the usage text)"
zul /rh301 | head -n 3 || true

cp WINDOWS/WIN.INI win.ini.before
ls FONTS WINDOWS > files.before

step "zul /l+   (install every font of C:\FONTS with landscape copies and screen fonts)"
# The scaler reports every character it reduces; the demo shows one line per font.
zul /l+ </dev/null | sed -E 's/(\r? *Reducing character: *[0-9]+)+/ [characters reduced]/'
echo "exit status ${PIPESTATUS[0]}"

step "What changed in C:\WINDOWS\WIN.INI (line ends shown without CR)"
diff <(tr -d '\r' < win.ini.before) <(tr -d '\r' < WINDOWS/WIN.INI) || true
step "Files made"
diff files.before <(ls FONTS WINDOWS) | sed -n 's/^> /  /p' || true
step "C:\ZUL.LOG"
tr -d '\r' < ZUL.LOG

step "kormat -A -P12 -FCMRoman C:\\FONTS\\TR100RPN.USP   (PostScript Type 3 font, sample page and AFM)"
kormat -A -P12 -FCMRoman 'C:\FONTS\TR100RPN.USP'
for f in CO100RPN HV120RPN TR100BPN; do
  kormat /z "/f$f" "C:\\FONTS\\$f.USP"
done

step "Files made in C:\\FONTS"
ls -l FONTS
step "The first lines of TR100RPN.PSB"
head -n 12 FONTS/TR100RPN.PSB | tr -d '\r' | cut -c1-100
step "The first lines of TR100RPN.AFM"
head -n 16 FONTS/TR100RPN.AFM | tr -d '\r'
if command -v gs >/dev/null; then
  step "Ghostscript renders the sample page of TR100RPN.PSB to build/demo/sample.png"
  gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pnggray -r100 -sOutputFile=sample.png FONTS/TR100RPN.PSB \
    && ls -l sample.png
fi
