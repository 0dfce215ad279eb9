#!/usr/bin/env bash
# The README's disk-image example, pasted into bash as it stands, on the disk it assumes:
# ~/qemu/win311.img with an MBR and one FAT16 partition at sector 63 (as DOS made them)
# holding the example WINDOWS folder, and the example fonts in ~/fonts. Afterwards
# fsck.fat finds nothing on the partition, the example's own mdir and mtype show the
# PFM files and the win.ini lines, and every file on the image (read back with mcopy) is
# byte-equal to the same installation into a folder.
set -uo pipefail
build=$1
source=$2
. "$(dirname "$0")/readme_checks.sh"

scratch=$(mktemp -d /tmp/zulimage.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
home=$scratch/home
mkdir -p "$home/qemu" "$home/fonts"
cp "$source"/examples/FONTS/*.USP "$home/fonts/"
export MTOOLS_SKIP_CHECK=1

# The disk: 64 MiB, its one partition from sector 63 to the end.
img=$home/qemu/win311.img
part=$((64 * 2048 - 63))
truncate -s 64M "$img"
echo 'start=63, type=06, bootable' | sfdisk -q "$img" || fail "sfdisk"
mkfs.fat -F 16 -h 63 --offset 63 "$img" $((part / 2)) >/dev/null || fail "mkfs.fat"
mcopy -s -i "$img@@32256" "$source/examples/WINDOWS" ::/ || fail "mcopy of WINDOWS"

# The example: the lines indented by four blanks under "## Disk images", one block.
block=$scratch/block
awk '/^## / { in_images = ($0 == "## Disk images"); next }
     in_images && /^    / { print substr($0, 5) }' "$readme" >"$block"
[ -s "$block" ] || fail "no example under \"Disk images\""
out=$(cd "$home" && env -i HOME="$home" PATH="$build/zul:/usr/bin:/bin" TERM=dumb MTOOLS_SKIP_CHECK=1 \
  bash "$block" </dev/null 2>&1)
status=$?
expect_equal "status of the example" 0 "$status"
[ "$status" = 0 ] || echo "$out" | tail -20

# What the example's own mdir and mtype show.
for pfm in CO100RPP HV120RPP TR100BPP TR100RPP; do
  grep -q "^$pfm  *PFM " <<<"$out" || fail "mdir does not list $pfm.PFM"
done
expect_equal "the win.ini lines the example shows" 'softfonts=4
SoftFont1=C:\PCLFONTS\CO100RPP.PFM,C:\PCLFONTS\CO100RPN.USP
SoftFont2=C:\PCLFONTS\HV120RPP.PFM,C:\PCLFONTS\HV120RPN.USP
SoftFont3=C:\PCLFONTS\TR100BPP.PFM,C:\PCLFONTS\TR100BPN.USP
SoftFont4=C:\PCLFONTS\TR100RPP.PFM,C:\PCLFONTS\TR100RPN.USP' "$(grep -i '^softfont' <<<"$out" | tr -d '\r')"

# fsck.fat on the partition: its two lines of summary, nothing else.
dd if="$img" of="$scratch/part.img" bs=512 skip=63 status=none
fsck=$(fsck.fat -n "$scratch/part.img" 2>&1)
fsck_status=$?
expect_equal "fsck.fat status" 0 "$fsck_status"
expect_equal "fsck.fat lines" 2 "$(wc -l <<<"$fsck")"
[ "$fsck_status" = 0 ] || echo "$fsck"

# The same installation into a folder, file for file.
folder=$scratch/folder
mkdir -p "$folder/c/PCLFONTS" "$folder/run"
cp -r "$source/examples/WINDOWS" "$folder/c/"
cp "$home"/fonts/*.USP "$folder/c/PCLFONTS/"
(cd "$folder/run" && env -i HOME="$home" PATH="$build/zul:/usr/bin:/bin" TERM=dumb \
  DOSDRIVES="C=$folder/c;D=$folder/run" zul '/wC:\WINDOWS' '/fC:\PCLFONTS' '/p+' '/s+' '*.USP' \
  </dev/null >/dev/null 2>&1) || fail "the installation into a folder"
mkdir "$scratch/back"
mcopy -s -n -i "$img@@32256" ::/WINDOWS ::/PCLFONTS "$scratch/back/" || fail "mcopy back"
on_folder=$(cd "$folder/c" && find . -type f | LC_ALL=C sort)
on_image=$(cd "$scratch/back" && find . -type f | LC_ALL=C sort)
expect_equal "the files on the image" "$on_folder" "$on_image"
for f in $on_folder; do
  cmp -s "$folder/c/$f" "$scratch/back/$f" || fail "$f differs from the installation into a folder"
done

[ "$failures" = 0 ] && echo "PASS" || echo "$failures failures"
[ "$failures" = 0 ]
