"""Reads an AFM file with fontTools and prints what it understood, one fact a line:
the header values, then "C name code width l b r t" per glyph and "KPX left right value"
per kerning pair, each group sorted. Exit status 1 when fontTools refuses the file."""
import sys

from fontTools import afmLib


def main(path):
    try:
        afm = afmLib.AFM(path)
    except afmLib.error as e:
        print("fontTools refused the file:", e)
        return 1
    for key in ("FontName", "FullName", "FamilyName", "Weight", "IsFixedPitch", "ItalicAngle",
                "Notice", "EncodingScheme", "FontBBox", "UnderlinePosition",
                "UnderlineThickness", "XHeight"):
        if key in afm._attrs:
            value = afm._attrs[key]
            if isinstance(value, tuple):
                value = " ".join(str(v) for v in value)
            print(key, value)
    for name in sorted(afm._chars):
        code, width, box = afm._chars[name]
        print("C", name, code, width, *box)
    for (left, right), value in sorted(afm._kerning.items()):
        print("KPX", left, right, value)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
