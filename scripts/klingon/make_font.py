#!/usr/bin/python3
"""Draws "klingon font": the face that shows the custom UI language.

Every glyph is a few straight strokes on a 500 x 700 grid (y up, baseline 0),
turned into filled outlines. It covers the pIqaD letters, digits, comma and
full stop of the ConScript private-use block and the ASCII punctuation the
string table keeps; everything else falls back to other fonts.

usage: make_font.py OUTPUT.ttf
"""
import math
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

FAMILY = 'klingon font'
UPM = 1000
ADVANCE = 560
STROKE = 90

L, C, R = 60, 250, 440   # left, centre and right columns
T, M, B = 700, 350, 0    # top, middle and bottom rows

# Strokes are polylines; a closed shape repeats its first point.
LETTERS = [
    ('a', [[(C, B), (C, T * 0.6)], [(C, T * 0.6), (L, T)], [(C, T * 0.6), (R, T)]]),
    ('b', [[(L, B), (L, T), (R, M), (L, B)]]),
    ('ch', [[(L, T), (R, B)], [(R, T), (L, B)], [(L, M), (R, M)]]),
    ('D', [[(L, B), (C, T), (R, B)], [(150, 300), (350, 300)]]),
    ('e', [[(L, 600), (R, 600)], [(L, 100), (R, 100)], [(C, 600), (C, 100)]]),
    ('gh', [[(L, B), (L, T), (R, T), (R, 300)], [(L, M), (300, M)]]),
    ('H', [[(L, T), (C, B), (R, T)], [(150, 500), (350, 500)]]),
    ('I', [[(C, B), (C, T)], [(100, 550), (400, 550)], [(100, 150), (C, B)]]),
    ('j', [[(L, T), (R, T), (R, B), (L, B)]]),
    ('l', [[(C, T), (C, B), (R, B)], [(L, M), (C, M)]]),
    ('m', [[(L, B), (L, T), (C, 400), (R, T), (R, B)]]),
    ('n', [[(L, B), (R, T)], [(L, T), (C, M)]]),
    ('ng', [[(L, B), (L, T)], [(C, B), (C, T)], [(R, B), (R, T)], [(L, M), (R, M)]]),
    ('o', [[(C, T), (R, M), (C, B), (L, M), (C, T)]]),
    ('p', [[(L, M), (R, M)], [(C, B), (C, T)], [(150, T), (350, T)]]),
    ('q', [[(R, T), (L, T), (L, B), (R, B)]]),
    ('Q', [[(R, T), (L, T), (L, B), (R, B)], [(L, M), (R, M)]]),
    ('r', [[(L, B), (C, T), (R, B), (L, B)]]),
    ('S', [[(L, T), (R, T), (L, B), (R, B)]]),
    ('t', [[(R, T), (L, B)], [(R, B), (C, M)]]),
    ('tlh', [[(L, T), (C, M), (R, T)], [(C, M), (C, B)], [(L, B), (R, B)]]),
    ('u', [[(L, T), (L, B), (R, B), (R, T)]]),
    ('v', [[(L, B), (C, T), (R, B)]]),
    ('w', [[(L, T), (150, B), (C, 500), (350, B), (R, T)]]),
    ('y', [[(L, T), (R, T), (C, B), (L, T)]]),
    ("'", [[(C, T), (C, M)], [(100, 520), (C, T), (400, 520)]]),
]

# Digits stand half as tall as the letters.
H = 450
DIGITS = [
    [[(L, B), (L, H), (R, H), (R, B), (L, B)]],
    [[(C, B), (C, H)]],
    [[(150, B), (150, H)], [(350, B), (350, H)]],
    [[(L, B), (L, H)], [(C, B), (C, H)], [(R, B), (R, H)]],
    [[(L, B), (L, H), (R, H), (R, B), (L, B)], [(L, B), (R, H)]],
    [[(L, B), (C, H), (R, B), (L, B)], [(C, H), (C, T)]],
    [[(R, H), (L, H), (L, B), (R, B), (R, 220), (C, 220)]],
    [[(L, H), (R, H), (L, B)]],
    [[(L, B), (R, H)], [(L, H), (R, B)]],
    [[(L, H), (C, B), (R, H)], [(L, H), (R, H)]],
]


def dot(x, y, r=55):
    return [(x - r, y - r), (x - r, y + r), (x + r, y + r), (x + r, y - r), (x - r, y - r)]


PUNCTUATION = {
    0xF8FD: [[(C, 150), (C, -120)]],                           # comma
    0xF8FE: [[(150, 60), (350, 60)], [(C, 60), (C, 260)]],     # full stop
    ord(':'): [dot(C, 100), dot(C, 420)],
    ord('?'): [[(L, 600), (C, T), (R, 600), (C, 300), (C, 200)], dot(C, 60)],
    ord('!'): [[(C, T), (C, 220)], dot(C, 60)],
    ord('-'): [[(100, M), (400, M)]],
    ord('('): [[(350, T + 50), (150, M), (350, -100)]],
    ord(')'): [[(150, T + 50), (350, M), (150, -100)]],
    0x2026: [dot(100, 60), dot(C, 60), dot(400, 60)],         # ellipsis
    ord('"'): [[(170, T), (170, 500)], [(330, T), (330, 500)]],
    ord('/'): [[(100, -50), (400, T)]],
    ord('='): [[(100, 450), (400, 450)], [(100, 250), (400, 250)]],
    ord('+'): [[(100, M), (400, M)], [(C, 200), (C, 500)]],
    ord('%'): [[(100, B), (400, T)], dot(120, 600), dot(380, 100)],
}


def area(points):
    return sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1])) / 2


def clockwise(points):
    # TrueType fills clockwise contours; overlapping ones then add up.
    return list(reversed(points)) if area(points) > 0 else points


def segment_outline(p0, p1, width):
    (x0, y0), (x1, y1) = p0, p1
    length = math.hypot(x1 - x0, y1 - y0)
    ux, uy = (x1 - x0) / length, (y1 - y0) / length
    # Extended by half the width so that joints close.
    h = width / 2
    nx, ny = -uy * h, ux * h
    ax, ay, bx, by = x0 - ux * h, y0 - uy * h, x1 + ux * h, y1 + uy * h
    return [(ax + nx, ay + ny), (bx + nx, by + ny), (bx - nx, by - ny), (ax - nx, ay - ny)]


def draw(strokes):
    pen = TTGlyphPen(None)
    for stroke in strokes:
        # A dot is given as its own closed outline, not as a stroke.
        if len(stroke) == 5 and stroke[0] == stroke[-1] and abs(area(stroke[:-1])) < 4 * 60 * 60 * 4:
            contours = [stroke[:-1]]
        else:
            contours = [segment_outline(a, b, STROKE) for a, b in zip(stroke, stroke[1:])]
        for contour in contours:
            points = clockwise([(round(x), round(y)) for x, y in contour])
            pen.moveTo(points[0])
            for point in points[1:]:
                pen.lineTo(point)
            pen.closePath()
    return pen.glyph()


def glyph_table():
    glyphs = {}
    for index, (_, strokes) in enumerate(LETTERS):
        glyphs[0xF8D0 + index] = strokes
    for digit, strokes in enumerate(DIGITS):
        glyphs[0xF8F0 + digit] = strokes
    glyphs.update(PUNCTUATION)
    return glyphs


def build(path):
    strokes_by_code = glyph_table()
    names = ['.notdef', 'space'] + [f'uni{code:04X}' for code in sorted(strokes_by_code)]
    fb = FontBuilder(UPM, isTTF=True)
    fb.setupGlyphOrder(names)
    cmap = {0x20: 'space'}
    cmap.update({code: f'uni{code:04X}' for code in strokes_by_code})
    fb.setupCharacterMap(cmap)
    glyphs = {'.notdef': draw([[(L, B), (L, T), (R, T), (R, B), (L, B)]]), 'space': TTGlyphPen(None).glyph()}
    for code, strokes in strokes_by_code.items():
        glyphs[f'uni{code:04X}'] = draw(strokes)
    fb.setupGlyf(glyphs)
    metrics = {}
    glyf = fb.font['glyf']
    for name in names:
        metrics[name] = (ADVANCE, getattr(glyf[name], 'xMin', 0))
    metrics['space'] = (ADVANCE // 2, 0)
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=850, descent=-250)
    fb.setupNameTable({'familyName': FAMILY, 'styleName': 'Regular', 'uniqueFontIdentifier': 'Vantorel klingon font',
                       'fullName': FAMILY, 'psName': 'KlingonFont-Regular', 'version': 'Version 1.000'})
    fb.setupOS2(sTypoAscender=850, sTypoDescender=-250, sTypoLineGap=0, usWinAscent=850, usWinDescent=250,
                sxHeight=450, sCapHeight=700, achVendID='QVNT')
    fb.setupPost()
    # Fixed dates: the same drawing always gives the same file.
    fb.font['head'].created = fb.font['head'].modified = 0x7C259DC0
    fb.save(path)


if __name__ == '__main__':
    build(sys.argv[1])
