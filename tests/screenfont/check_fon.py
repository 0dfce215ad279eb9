#!/usr/bin/python3
"""Checks a FON screen font with FreeType against the HP soft font it was made from.

usage: check_fon.py FON SOFTFONT FACE POINTS VRES

The soft font is parsed here on its own (font header escape, character code escapes,
character blocks). FreeType must report the face name, the pixel height, the ascent,
every advance and every glyph bitmap that the soft font implies for a Windows raster
font. Prints one line per mismatch and exits 1 when there is any; prints "ok" with the
number of glyphs compared otherwise.
"""
import re
import sys

import freetype


def parse_soft_font(data):
    chars = {}
    header = None
    pattern = re.compile(rb"\x1b([()*])([a-z])(-?\d+)([A-Z])")
    i = 0
    code = None
    while i < len(data):
        m = pattern.match(data, i)
        if not m:
            raise ValueError("unexpected byte 0x%02x at %d" % (data[i], i))
        kind, group, number, final = m.group(1), m.group(2), int(m.group(3)), m.group(4)
        i = m.end()
        if kind == b")" and group == b"s" and final == b"W":
            header = data[i:i + number]
            i += number
        elif kind == b"*" and group == b"c" and final == b"E":
            code = number
        elif kind == b"(" and group == b"s" and final == b"W":
            block = data[i:i + number]
            i += number
            be = lambda o: int.from_bytes(block[o:o + 2], "big", signed=False)
            sbe = lambda o: int.from_bytes(block[o:o + 2], "big", signed=True)
            left, top, width, height, delta = sbe(6), sbe(8), be(10), be(12), sbe(14)
            row_bytes = (width + 7) // 8
            raster = block[16:16 + row_bytes * height]
            rows = []
            for r in range(height):
                row = raster[r * row_bytes:(r + 1) * row_bytes]
                rows.append([bool(row[x // 8] & (0x80 >> (x % 8))) for x in range(width)])
            chars[code] = dict(left=left, top=top, width=width, height=height,
                               advance=int(delta / 4), rows=rows)
        else:
            raise ValueError("unknown escape at %d" % m.start())
    if header is None:
        raise ValueError("no font header")
    pitch = int.from_bytes(header[16:18], "big", signed=True)
    pitch_extended = header[40]
    return pitch, pitch_extended, chars


def main():
    fon, soft, face_name, points, vres = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5])
    pitch, pitch_extended, chars = parse_soft_font(open(soft, "rb").read())
    problems = []

    ascent = max([0] + [c["top"] for c in chars.values()])
    depth = max([0] + [c["height"] - c["top"] for c in chars.values()])
    cell = ascent + depth
    em = int(points * vres / 72.0)
    height = max(cell, em)

    first = min(min(chars), 32)
    last = max(chars)
    space = max(0, int(pitch / 4.0 + pitch_extended / 1024.0))

    face = freetype.Face(fon)
    if face.family_name.decode("latin-1") != face_name:
        problems.append("face name %r, expected %r" % (face.family_name, face_name))
    if face.num_fixed_sizes != 1:
        problems.append("%d fixed sizes" % face.num_fixed_sizes)
    size = face.available_sizes[0]
    if size.height != height:
        problems.append("pixel height %d, expected %d" % (size.height, height))
    face.select_size(0)
    # Windows raster fonts map character codes through their one charmap, which
    # FreeType does not select by itself.
    if face.num_charmaps != 1:
        problems.append("%d charmaps" % face.num_charmaps)
    else:
        face.set_charmap(face.charmaps[0])
    if face.size.ascender >> 6 != ascent:
        problems.append("ascent %d, expected %d" % (face.size.ascender >> 6, ascent))

    # Nothing outside the soft font's range: the font ends where its characters end.
    for code in (first - 1, last + 1):
        if 0 <= code <= 255 and face.get_char_index(code) != 0:
            problems.append("code %d outside %d-%d has a glyph" % (code, first, last))

    compared = 0
    for code in range(first, last + 1):
        c = chars.get(code)
        if c is not None:
            lo = c["left"]
            width = max(lo, 0) + c["width"] + max(c["advance"] - lo - c["width"], 0)
        else:
            width = space if code == 32 else 1
        expected = [[False] * width for _ in range(height)]
        if c is not None:
            shift = max(c["left"], 0)
            for r, row in enumerate(c["rows"]):
                y = ascent - c["top"] + r
                if 0 <= y < height:
                    for x, ink in enumerate(row):
                        if ink:
                            expected[y][x + shift] = True
        index = face.get_char_index(code)
        if index == 0:
            problems.append("code %d has no glyph" % code)
            continue
        face.load_glyph(index, freetype.FT_LOAD_DEFAULT)
        slot = face.glyph
        advance = slot.advance.x >> 6
        if advance != width:
            problems.append("code %d: advance %d, expected %d" % (code, advance, width))
        bitmap = slot.bitmap
        got = []
        for r in range(bitmap.rows):
            row = bitmap.buffer[r * bitmap.pitch:(r + 1) * bitmap.pitch]
            got.append([bool(row[x // 8] & (0x80 >> (x % 8))) for x in range(bitmap.width)])
        if bitmap.width != width or bitmap.rows != height:
            problems.append("code %d: bitmap %dx%d, expected %dx%d" % (code, bitmap.width, bitmap.rows, width, height))
        elif got != expected:
            problems.append("code %d: bitmap differs" % code)
        if slot.bitmap_top != ascent or slot.bitmap_left != 0:
            problems.append("code %d: bitmap placed at %d,%d" % (code, slot.bitmap_left, slot.bitmap_top))
        compared += 1

    for p in problems[:20]:
        print(p)
    if len(problems) > 20:
        print("... %d problems in all" % len(problems))
    if problems:
        return 1
    print("ok %d" % compared)
    return 0


if __name__ == "__main__":
    sys.exit(main())
