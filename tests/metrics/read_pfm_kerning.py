"""Reads the kerning pairs of a PostScript-driver PFM file through FreeType.

FreeType takes a PFM as the metrics file of a Type 1 font (FT_Attach_File). Usage:
    read_pfm_kerning.py FONT.t1 FILE.PFM XY [XY ...]
prints one line "X Y value" per pair, the value in the font's units as FreeType reads
it from the PFM, and exits 1 when FreeType refuses the file.
"""
import sys

import freetype


def main():
    font, pfm, pairs = sys.argv[1], sys.argv[2], sys.argv[3:]
    face = freetype.Face(font)
    try:
        face.attach_file(pfm)
    except freetype.FT_Exception as error:
        print("FreeType refused the PFM:", error)
        return 1
    for pair in pairs:
        # get_kerning looks the two characters up in the face's character map.
        kern = face.get_kerning(pair[0], pair[1], freetype.FT_KERNING_UNSCALED)
        print(pair[0], pair[1], kern.x)
    return 0


if __name__ == "__main__":
    sys.exit(main())
