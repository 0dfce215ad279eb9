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

step "Drive C: is $scratch"
step "zul ?   (the installer's command line)"
zul '?' || true

step "zul /rh301   (an option error: message, then the usage text)"
zul /rh301 | head -n 3 || true

step "kormat -A -P12 -FCMRoman C:\\FONTS\\TR100RPN.USP   (PostScript Type 3 font, sample page and AFM)"
kormat -A -P12 -FCMRoman 'C:\FONTS\TR100RPN.USP'
for f in CO100RPN HV120RPN TR100BPN; do
  kormat /z "/f$f" "C:\\FONTS\\$f.USP"
done

step "Files made in C:\\FONTS"
ls -l FONTS
step "The first lines of TR100RPN.psb"
head -n 12 FONTS/TR100RPN.psb | tr -d '\r' | cut -c1-100
step "The first lines of TR100RPN.afm"
head -n 16 FONTS/TR100RPN.afm | tr -d '\r'
if command -v gs >/dev/null; then
  step "Ghostscript renders the sample page of TR100RPN.psb to build/demo/sample.png"
  gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pnggray -r100 -sOutputFile=sample.png FONTS/TR100RPN.psb \
    && ls -l sample.png
fi
