"""Makes ArchivoSemiCondensed-ExtraBold.ttf and -Black.ttf from the variable
Archivo: static instances at width 87.5, named as their own family so that
"Archivo SemiCondensed" at weight 800 or 900 finds them.

Usage: python3 make_archivo.py archivo-latin-standard-normal.ttf OUT_DIR
"""
import sys
from fontTools.ttLib import TTFont
from fontTools.varLib import instancer

source, out_dir = sys.argv[1], sys.argv[2]
for weight, style in ((800, "ExtraBold"), (900, "Black")):
    font = TTFont(source)
    font = instancer.instantiateVariableFont(font, {"wdth": 87.5, "wght": weight})
    name = font["name"]
    for rec in list(name.names):
        if rec.nameID in (1, 2, 3, 4, 6, 16, 17, 21, 22, 25):
            name.removeNames(nameID=rec.nameID)
    family = "Archivo SemiCondensed"
    ps = "ArchivoSemiCondensed-" + style
    for plat, enc, lang in ((3, 1, 0x409), (1, 0, 0)):
        name.setName(family + " " + style, 1, plat, enc, lang)
        name.setName("Regular", 2, plat, enc, lang)
        name.setName(ps, 3, plat, enc, lang)
        name.setName(family + " " + style, 4, plat, enc, lang)
        name.setName(ps, 6, plat, enc, lang)
        name.setName(family, 16, plat, enc, lang)
        name.setName(style, 17, plat, enc, lang)
    font["OS/2"].usWeightClass = weight
    font["OS/2"].usWidthClass = 4
    font["OS/2"].fsSelection = (font["OS/2"].fsSelection & ~0b1100001) | 0b1000000
    font["head"].macStyle = 0
    font.save(f"{out_dir}/{ps}.ttf")
