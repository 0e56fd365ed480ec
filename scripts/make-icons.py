#!/usr/bin/env python3
"""Draws the program's image lists and server pictures as small SVG files.

Run from the repository root: writes resources/icons/**.svg and resources/icons.qrc.
Every picture is built from a few shared shapes and one palette so the lists look alike.
"""
import os
import re

INK = "#3b4452"
BLUE, LBLUE = "#2f6db5", "#d3e3f6"
GREEN, LGREEN = "#2e9444", "#d6efdc"
RED, LRED = "#c93c3c", "#f6d9d9"
ORANGE, YELLOW = "#e38b20", "#f2c230"
PURPLE, GREY, LGREY = "#7b52ae", "#8a94a3", "#e8ebf0"
WHITE = "#ffffff"
FONT = 'font-family="DejaVu Sans" font-weight="bold"'


def svg(w, h, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}">\n{body}\n</svg>\n')


def rect(x, y, w, h, fill, stroke=INK, r=0, sw=1):
    return (f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" fill="{fill}" '
            f'stroke="{stroke}" stroke-width="{sw}"/>')


def line(x1, y1, x2, y2, color=INK, sw=1, cap="butt"):
    return (f'<line x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}" stroke="{color}" '
            f'stroke-width="{sw}" stroke-linecap="{cap}"/>')


def path(d, fill="none", stroke=INK, sw=1, join="round"):
    return (f'<path d="{d}" fill="{fill}" stroke="{stroke}" stroke-width="{sw}" '
            f'stroke-linejoin="{join}" stroke-linecap="round"/>')


def circle(cx, cy, r, fill, stroke=INK, sw=1):
    return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{fill}" stroke="{stroke}" stroke-width="{sw}"/>'


def text(x, y, s, size, color=INK, anchor="middle"):
    return (f'<text x="{x}" y="{y}" font-size="{size}" {FONT} fill="{color}" '
            f'text-anchor="{anchor}">{s}</text>')


# ---- shared shapes (16 x 16 unless stated) ----

def page(x=2.5, y=0.5, w=10, h=14, fill=WHITE):
    f = 3
    d = f"M{x},{y} h{w - f} l{f},{f} v{h - f} h{-w} z"
    return path(d, fill) + path(f"M{x + w - f},{y} v{f} h{f}")


def page_lines(x=4.5, y=5.5, n=4, w=6):
    return "".join(line(x, y + 2 * i, x + w, y + 2 * i, GREY) for i in range(n))


def grid(x, y, w, h, rows, cols, head=BLUE):
    body = rect(x, y, w, h, WHITE) + rect(x, y, w, 3, head)
    for i in range(1, rows):
        yy = y + 3 + i * (h - 3) / rows
        body += line(x, yy, x + w, yy, GREY)
    for j in range(1, cols):
        xx = x + j * w / cols
        body += line(xx, y + 3, xx, y + h, GREY)
    return body


def table16(head=BLUE):
    return grid(1.5, 2.5, 13, 11, 3, 3, head)


def eye(cx=8, cy=8, s=1.0, color=BLUE):
    d = (f"M{cx - 6.5 * s},{cy} Q{cx},{cy - 6 * s} {cx + 6.5 * s},{cy} "
         f"Q{cx},{cy + 6 * s} {cx - 6.5 * s},{cy} z")
    return path(d, WHITE) + circle(cx, cy, 2.2 * s, color, color)


def cylinder(x, y, w, h, fill=LBLUE, band=None):
    ry = w / 5
    body = path(f"M{x},{y + ry} v{h - 2 * ry} a{w / 2},{ry} 0 0 0 {w},0 v{-(h - 2 * ry)}", fill)
    if band:
        body += rect(x, y + h * 0.42, w, h * 0.22, band, band, sw=0.01)
        body += path(f"M{x},{y + ry} v{h - 2 * ry} a{w / 2},{ry} 0 0 0 {w},0 v{-(h - 2 * ry)}")
    body += f'<ellipse cx="{x + w / 2}" cy="{y + ry}" rx="{w / 2}" ry="{ry}" fill="{WHITE}" stroke="{INK}"/>'
    return body


def arrow_right(x, y, length, color=GREEN, sw=2):
    return (line(x, y, x + length, y, color, sw, "round")
            + path(f"M{x + length - 3},{y - 3} l3,3 l-3,3", stroke=color, sw=sw))


def arrow_curve(cw=True, color=GREEN):
    if cw:
        return (path("M3.5,9 A5,5 0 1 1 8,13.5", stroke=color, sw=2)
                + path("M1,7 l2.5,2.5 l2.5,-2.5", stroke=color, sw=2))
    return (path("M12.5,9 A5,5 0 1 0 8,13.5", stroke=color, sw=2)
            + path("M15,7 l-2.5,2.5 l-2.5,-2.5", stroke=color, sw=2))


def check(x=0, y=0, color=GREEN, sw=2.2):
    return path(f"M{x + 3},{y + 8.5} l3,3 l7,-7.5", stroke=color, sw=sw)


def cross(x=0, y=0, s=1.0, color=RED, sw=2.2):
    a, b = 3.5 * s, 12.5 * s
    return (line(x + a, y + a, x + b, y + b, color, sw, "round")
            + line(x + b, y + a, x + a, y + b, color, sw, "round"))


def plus(cx, cy, r=3, color=GREEN, sw=2):
    return line(cx - r, cy, cx + r, cy, color, sw, "round") + line(cx, cy - r, cx, cy + r, color, sw, "round")


def key(x=0, y=0, color=YELLOW):
    return (circle(x + 5, y + 10.5, 3, color) + circle(x + 5, y + 10.5, 1, WHITE)
            + path(f"M{x + 7.2},{y + 8.3} L{x + 13.5},{y + 2} M{x + 11},{y + 4.5} l2,2 M{x + 12.6},{y + 2.9} l1.6,1.6",
                   stroke=INK, sw=1.6))


def magnifier(x=0, y=0, fill=LBLUE):
    return (circle(x + 6.5, y + 6.5, 4.5, fill, INK, 1.5)
            + line(x + 10, y + 10, x + 14.5, y + 14.5, INK, 2.5, "round"))


def folder(fill=YELLOW):
    return path("M1.5,3.5 h5 l1.5,1.5 h6.5 v8.5 h-13 z", fill) + line(1.5, 6.5, 14.5, 6.5)


def window(x, y, w, h, title=BLUE):
    return rect(x, y, w, h, WHITE) + rect(x, y, w, 2.5, title)


def gear(cx=8, cy=8, color=GREY):
    teeth = "".join(
        f'<rect x="{cx - 1.3}" y="{cy - 7}" width="2.6" height="3" fill="{color}" '
        f'stroke="{INK}" stroke-width="0.8" transform="rotate({a} {cx} {cy})"/>'
        for a in range(0, 360, 45))
    return teeth + circle(cx, cy, 4.8, color, INK, 1) + circle(cx, cy, 1.8, WHITE)


def person(cx, cy, color=BLUE):
    return (circle(cx, cy - 3.2, 2.4, color)
            + path(f"M{cx - 4},{cy + 5} v-1.5 a4,3.5 0 0 1 8,0 v1.5 z", color))


def lightning(x=0, y=0, color=YELLOW):
    return path(f"M{x + 9},{y + 1} L{x + 4},{y + 9} h4 l-2,6 l6,-9 h-4 l2,-5 z", color)


def clipboard():
    return (rect(2.5, 2.5, 11, 12.5, "#c99a5b", INK, 1) + rect(4.5, 4.5, 7, 9, WHITE, GREY)
            + rect(5.5, 1, 5, 3, LGREY, INK, 1))


def case_text(s):
    return text(8, 12, s, 7.5, BLUE)


def floppy():
    return (path("M1.5,1.5 h11 l2,2 v11 h-13 z", BLUE) + rect(4, 1.5, 7, 4.5, WHITE, INK)
            + rect(3.5, 9, 9, 5.5, WHITE, INK) + rect(8.5, 2.3, 1.5, 3, INK, INK, sw=0.01))


def badge(color, glyph):
    # A small round mark at the bottom right that says what happens to the drawing under it.
    return circle(11.5, 11.5, 4, color, WHITE, 1) + glyph


def record_bar(color, glyph):
    return rect(0.5, 4.5, 15, 7, LGREY, GREY) + glyph


# ---- the 79 named 16 x 16 pictures, in list order ----

LIST = [
    ("Accept", check()),
    ("Document", page() + page_lines()),
    ("Create", page() + page_lines(n=2) + circle(11.5, 11.5, 4, GREEN, WHITE) + plus(11.5, 11.5, 2.2, WHITE, 1.6)),
    ("Delete", cross()),
    ("Refresh", arrow_curve(True) + path("M12.5,7 A5,5 0 0 0 8,2.5", stroke=GREEN, sw=2)),
    ("Rename", rect(0.5, 4.5, 15, 7, WHITE) + text(6, 10.5, "ab", 6.5, BLUE) + line(12, 3, 12, 13, INK, 1.2)),
    ("Open", folder() + path("M3.5,7.5 h12 l-2,6 h-12 z", "#f7d96b")),
    ("Table", table16()),
    ("View", grid(1.5, 1.5, 11, 9, 2, 2, GREY) + eye(9.5, 11.5, 0.9)),
    ("Sequence", rect(0.5, 3.5, 15, 9, LGREEN, GREEN, 1.5) + text(8, 10.8, "123", 7, GREEN)),
    ("System", gear()),
    ("Commit", cylinder(1.5, 0.5, 10, 13) + badge(GREEN, path("M9.2,11.2 l1.6,1.6 l3,-3.2", stroke=WHITE, sw=1.5))),
    ("Rollback", cylinder(1.5, 0.5, 10, 13) + badge(RED, cross(7.3, 7.3, 0.5, WHITE, 1.5))),
    ("Start transaction", cylinder(1.5, 0.5, 10, 13) + badge(BLUE, path("M10.2,9.3 l3,2.2 l-3,2.2 z", WHITE, WHITE))),
    ("Cut", circle(4.5, 12, 2.3, WHITE, RED, 1.5) + circle(11.5, 12, 2.3, WHITE, RED, 1.5)
     + line(6, 10.3, 11.5, 1.5, INK, 1.5) + line(10, 10.3, 4.5, 1.5, INK, 1.5)),
    ("Copy", page(1.5, 0.5, 8, 10) + page(6.5, 5.5, 8, 10)),
    ("Format", "".join(line(2, y, x, y, BLUE, 1.6) for y, x in [(3, 14), (6.5, 10), (10, 12), (13.5, 8)])
     + line(2, 3, 2, 13.5, INK, 1)),
    ("Paste", clipboard() + page(7, 7, 7.5, 8.5)),
    ("Copy_clipboard", clipboard() + arrow_right(4.5, 9, 6, GREEN, 1.6)),
    ("Copy_file", page() + arrow_right(1, 10, 8, GREEN, 1.8)),
    ("Window_vert", window(0.5, 1.5, 7, 13) + window(8.5, 1.5, 7, 13)),
    ("Window_min", window(1.5, 1.5, 13, 13) + line(4, 11, 12, 11, INK, 2)),
    ("Window_tile", window(1.5, 0.5, 13, 6.5) + window(1.5, 8.5, 13, 6.5)),
    ("Window_close", window(1.5, 1.5, 13, 13) + cross(1.5, 2.5, 0.8, RED, 1.8)),
    ("Window_cascade", window(0.5, 0.5, 10, 9, GREY) + window(5.5, 5.5, 10, 10)),
    ("Filter", path("M1.5,2.5 h13 l-5,6 v6 l-3,-2 v-4 z", LBLUE)),
    ("Search", magnifier()),
    ("SelectAll", rect(1.5, 1.5, 13, 13, LBLUE, BLUE) + page_lines(4, 5, 4, 8)),
    ("Whitespace", text(8, 12, "¶", 12, BLUE)),
    ("Brackets", text(8, 12.5, "( )", 10, BLUE)),
    ("Up Down", path("M5,13 V3 M2,6 l3,-3 l3,3", stroke=GREEN, sw=1.8) + path("M11,3 V13 M8,10 l3,3 l3,-3", stroke=RED, sw=1.8)),
    ("Stretch", path("M1.5,8 H14.5 M4.5,5 l-3,3 l3,3 M11.5,5 l3,3 l-3,3", stroke=BLUE, sw=1.8)),
    ("Users", person(11, 8, GREY) + person(6, 9.5, BLUE)),
    ("Synonyms", rect(0.5, 2.5, 9, 6, WHITE) + rect(6.5, 7.5, 9, 6, LBLUE) + text(5, 7.5, "A", 5, INK)
     + text(11, 12.5, "A", 5, BLUE)),
    ("Sql editor", page() + text(7.5, 11, "SQL", 4.5, BLUE)),
    ("Sessions", rect(0.5, 1.5, 15, 10, "#2b3340") + text(6, 8.5, "&gt;_", 6, "#7fe08a") + rect(5.5, 11.5, 5, 3, GREY)),
    ("Options", rect(1.5, 1.5, 13, 13, WHITE) + "".join(
        line(4, y, 12, y, GREY, 1.2) + rect(x - 1.5, y - 1.5, 3, 3, BLUE, INK, 0.5, 0.8)
        for y, x in [(4.5, 6), (8, 10), (11.5, 7)])),
    ("Jobs", circle(8, 8, 6.5, WHITE, INK, 1.2) + path("M8,4 V8 L11,10", stroke=BLUE, sw=1.6)),
    ("Index", page() + "".join(rect(11, y, 3, 2, c, c, sw=0.01) for y, c in [(3, RED), (6, GREEN), (9, BLUE)]) + page_lines(4.5, 5.5, 4, 5)),
    ("Constraints", table16() + key(2, 3)),
    ("Exit", rect(2.5, 1.5, 7, 13, "#c99a5b") + circle(8, 8.5, 0.8, INK, INK) + arrow_right(7, 8, 7.5, RED, 1.8)),
    ("Domains", circle(8, 8, 6.5, LBLUE, BLUE, 1.2) + path("M1.5,8 H14.5 M8,1.5 C4,5 4,11 8,14.5 C12,11 12,5 8,1.5", stroke=BLUE)),
    ("DBLinks", cylinder(0.5, 4, 6, 8) + cylinder(9.5, 4, 6, 8) + line(6.5, 8, 9.5, 8, BLUE, 1.6)),
    ("Connect", path("M0.5,8 H3 M13.5,8 H15.5", stroke=INK, sw=1.6) + rect(3, 5, 4, 6, GREY, INK, 1)
     + path("M7,6.5 H9.5 M7,9.5 H9.5", stroke=INK, sw=1.2) + rect(9.5, 3.5, 4, 9, BLUE, INK, 1)),
    ("Compile", gear(7, 7, BLUE) + check(2, 3.5, GREEN, 2)),
    ("Compile invalid", gear(7, 7, BLUE) + cross(4, 4, 0.75, RED, 2)),
    ("Undo", path("M4,6 H10 A4,4 0 0 1 10,14 H6", stroke=BLUE, sw=2) + path("M6.5,3 l-3,3 l3,3", stroke=BLUE, sw=2)),
    ("Redo", path("M12,6 H6 A4,4 0 0 0 6,14 H10", stroke=BLUE, sw=2) + path("M9.5,3 l3,3 l-3,3", stroke=BLUE, sw=2)),
    ("History", circle(8.5, 8, 6, WHITE, INK, 1.2) + path("M8.5,4.5 V8 H11.5", stroke=BLUE, sw=1.5)
     + path("M1,6 l1.5,2.5 l2.5,-1.5", stroke=GREEN, sw=1.5)),
    ("Objects", rect(1.5, 1.5, 5.5, 5.5, BLUE) + circle(11.75, 4.25, 2.75, GREEN)
     + path("M4.25,9 l3,5.5 h-6 z", ORANGE) + rect(9, 9, 5.5, 5.5, PURPLE)),
    ("Dictionary", rect(2.5, 1.5, 11, 13, BLUE) + rect(4.5, 3.5, 7, 3, WHITE, WHITE, sw=0.01) + line(2.5, 12, 13.5, 12, WHITE)),
    ("Folders", path("M3.5,1.5 h4 l1.5,1.5 h5.5 v7 h-11 z", "#f7d96b") + folder()),
    ("BDE", cylinder(3, 1.5, 10, 13, LGREY, GREY) + text(8, 10.5, "B", 5, INK)),
    ("About", circle(8, 8, 7, BLUE, BLUE) + circle(8, 4.6, 1.1, WHITE, WHITE) + line(8, 7, 8, 12.5, WHITE, 2.2, "round")),
    ("Help", circle(8, 8, 7, GREEN, GREEN) + text(8, 12, "?", 10.5, WHITE)),
    ("Java", path("M3.5,7.5 h8 v3 a4,4 0 0 1 -8,0 z", WHITE) + path("M11.5,8.5 a1.8,1.8 0 0 1 0,3.2", stroke=INK)
     + path("M6,5.5 c-1,-1.5 1,-2 0,-4 M9,5.5 c-1,-1.5 1,-2 0,-4", stroke=ORANGE, sw=1.2) + line(2.5, 15, 12.5, 15)),
    ("Case lower", case_text("ab")),
    ("Case upper", case_text("AB")),
    ("Case capitalize", case_text("Ab")),
    ("Find", page() + magnifier(4, 4.5, WHITE)),
    ("Replace", text(4.5, 7, "a", 7, BLUE) + text(11.5, 15, "b", 7, GREEN) + path("M8,3 H12 V7 M10.5,5.5 l1.5,1.5 l1.5,-1.5", stroke=INK)),
    ("Find next", magnifier() + arrow_right(8, 13, 6.5, GREEN, 1.6)),
    ("Tablespace", cylinder(1.5, 0.5, 13, 15, LGREY) + grid(4.5, 6.5, 7, 5.5, 2, 2)),
    ("Clusters", grid(0.5, 0.5, 9, 8, 2, 2) + grid(6.5, 7.5, 9, 8, 2, 2, GREEN)),
    ("Multi Lines", "".join(line(1.5, y, 14.5, y, BLUE, 1.6) for y in (3, 6.5, 10, 13.5))),
    ("Execute", lightning(0, 0, YELLOW)),
    ("Execution plan", rect(1, 1.5, 6, 3.5, LBLUE, BLUE) + rect(5, 6.5, 6, 3.5, LGREEN, GREEN) + rect(9, 11.5, 6, 3.5, LGREEN, GREEN)
     + path("M3,5 V8.2 H5 M7,10 V13.2 H9", stroke=INK)),
    ("Save", floppy()),
    ("On Off", path("M5,4 A5.5,5.5 0 1 0 11,4", stroke=GREEN, sw=2) + line(8, 1.5, 8, 8, GREEN, 2, "round")),
    ("Record Insert", record_bar(GREEN, plus(8, 8, 3.5, GREEN, 2.2))),
    ("Record Delete", record_bar(RED, line(4.5, 8, 11.5, 8, RED, 2.2, "round"))),
    ("Record Apply", record_bar(GREEN, check(0.2, 0.2, GREEN, 2))),
    ("Record Cancel", record_bar(RED, cross(2.4, 2.4, 0.7, RED, 2))),
    ("Record Refresh", record_bar(BLUE, path("M4.5,8 A3.5,3.5 0 1 1 8,11.5", stroke=BLUE, sw=1.6) + path("M2.8,6.3 l1.7,1.7 l1.7,-1.7", stroke=BLUE, sw=1.4))),
    ("Visible", eye()),
    ("ERD", rect(0.5, 1.5, 6, 5, LBLUE, BLUE) + rect(9.5, 9.5, 6, 5, LBLUE, BLUE) + rect(0.5, 1.5, 6, 1.5, BLUE, BLUE)
     + rect(9.5, 9.5, 6, 1.5, BLUE, BLUE) + path("M6.5,4 H8 V12 H9.5", stroke=INK)),
    ("TableCopyOne", table16(GREY) + rect(6.5, 8.5, 4, 3, YELLOW, ORANGE, sw=0.8)),
    ("TableCopyColumn", table16(GREY) + rect(5.83, 2.5, 4.33, 11, YELLOW, ORANGE, sw=0.8)),
    ("TableCopyRow", table16(GREY) + rect(1.5, 6, 13, 3.66, YELLOW, ORANGE, sw=0.8)),
]

# ---- the fixed-size lists ----

TABLES = [  # 15 x 12, by table kind
    ("table", grid(0.5, 0.5, 14, 11, 3, 3)),
    ("view", grid(0.5, 0.5, 10, 8, 2, 2, GREY) + eye(9.5, 8.5, 0.78)),
    ("sequence", rect(0.5, 1.5, 14, 9, LGREEN, GREEN, 1.5) + text(7.5, 8.8, "123", 6.5, GREEN)),
]


def obj(letter, color, shape="round"):
    if shape == "round":
        base = circle(6, 6, 5.5, color, INK, 1)
    elif shape == "square":
        base = rect(0.5, 0.5, 11, 11, color, INK, 2)
    else:
        base = path("M6,0.5 L11.5,6 L6,11.5 L0.5,6 z", color)
    return base + text(6, 9.2, letter, 7.5, WHITE)


OBJECTS = [  # 12 x 12, by object kind
    ("function", obj("f", BLUE)),
    ("procedure", obj("P", GREEN)),
    ("package", obj("K", ORANGE, "square")),
    ("package-body", rect(0.5, 0.5, 11, 11, WHITE, ORANGE, 2, 1.5) + text(6, 9.2, "K", 7.5, ORANGE)),
    ("trigger", circle(6, 6, 5.5, WHITE, INK, 1)
     + '<g transform="translate(0.4,0.4) scale(0.7)">' + lightning(0, 0, YELLOW) + "</g>"),
    ("java-source", obj("J", RED, "square")),
    ("java-class", obj("C", RED)),
    ("java-data", obj("D", RED, "diamond")),
    ("java-resource", rect(0.5, 0.5, 11, 11, WHITE, RED, 2, 1.5) + text(6, 9.2, "R", 7.5, RED)),
    ("type", obj("T", PURPLE)),
    ("none", ""),
]


def small_key(color, dy=0):
    return (circle(4, 3.5 + dy, 2.6, color) + circle(4, 3.5 + dy, 0.8, WHITE)
            + path(f"M4,6.1 V{12 + dy} M4,{9 + dy} h2 M4,{11 + dy} h1.6", stroke=INK, sw=1.1))


CONSTRAINTS = [  # 8 x 13
    ("none", ""),
    ("primary", small_key(YELLOW)),
    ("foreign", small_key(BLUE)),
    ("multiple", small_key(GREEN) + circle(6, 10.5, 1.8, ORANGE, INK, 0.8)),
    ("check", rect(0.5, 2.5, 7, 8, WHITE, INK, 1) + path("M1.8,6.5 l1.8,2 l3,-4.5", stroke=GREEN, sw=1.4)),
    ("unique", rect(0.5, 2.5, 7, 8, LBLUE, BLUE, 1) + text(4, 9.2, "1", 6.5, BLUE)),
]


PLAN = [  # 13 x 11, by the operation of a plan step
    ("sort", line(3.5, 1, 3.5, 9.5) + path("M1,7.5 L3.5,10 L6,7.5")
     + rect(7.5, 1.5, 2, 1, BLUE, BLUE, 0, 0.5) + rect(7.5, 4.5, 3.5, 1, BLUE, BLUE, 0, 0.5)
     + rect(7.5, 7.5, 5, 1, BLUE, BLUE, 0, 0.5)),
    ("table", grid(0.5, 0.5, 12, 10, 2, 2)),
    ("index", circle(3.5, 5.5, 2.5, LGREEN, GREEN, 1.2) + line(6, 5.5, 12.5, 5.5, GREEN, 1.2)
     + line(10.5, 5.5, 10.5, 8.5, GREEN, 1.2) + line(12, 5.5, 12, 7.5, GREEN)),
    ("nested", rect(0.5, 0.5, 12, 10, WHITE, PURPLE) + rect(3.5, 3.5, 6, 4.5, LGREY, PURPLE)),
    ("union", path("M2.5,1 V6 A4,4 0 0 0 10.5,6 V1", stroke=ORANGE, sw=1.6)),
    ("filter", path("M0.5,0.5 H12.5 L8,5.5 V10 L5,8.5 V5.5 z", YELLOW)),
    ("join", circle(4.5, 5.5, 3.7, LBLUE, BLUE) + circle(8.5, 5.5, 3.7, "none", BLUE)),
]


def param_arrow(x1, x2, color):
    # A horizontal arrow from x1 to x2 across the middle of a 12 x 12 picture.
    head = 3 if x2 > x1 else -3
    return (line(x1, 6, x2, 6, color, 1.8, "round")
            + path(f"M{x2 - head},3 L{x2},6 L{x2 - head},9", stroke=color, sw=1.8))


PARAMS = [  # 12 x 12, by the direction of a stored program's parameter
    ("input", param_arrow(0.5, 7.5, GREEN) + line(10, 1, 10, 11, INK, 1.5)),
    ("output", line(2, 1, 2, 11, INK, 1.5) + param_arrow(4, 11.2, BLUE)),
    ("input-output", line(6, 1, 6, 11, INK, 1.5) + param_arrow(4, 0.8, ORANGE)
     + param_arrow(8, 11.2, ORANGE)),
    ("result", rect(0.5, 0.5, 11, 11, LGREY, PURPLE, 2) + text(6, 9.2, "=", 9, PURPLE)),
]


def server(letters, band):
    # A generic database drum with the server's colour band and a short mark on it.
    size = {2: 6, 3: 5, 4: 4}[len(letters)]
    drum = (path("M1.5,3 v10 a6.5,2.5 0 0 0 13,0 v-10", LGREY)
            + rect(1.5, 5.5, 13, 6.5, band, INK, 0, 0.8)
            + '<ellipse cx="8" cy="3" rx="6.5" ry="2.5" fill="#ffffff" stroke="#3b4452"/>')
    return drum + text(8, 8.75 + size * 0.36, letters, size, WHITE)


SERVERS = [
    ("oracle", server("ORA", "#b8352e")),
    ("mssql", server("MS", "#5a5f6b")),
    ("db2", server("DB2", "#1f5fa8")),
    ("sybase", server("SYB", "#2a8c8c")),
    ("firebird", server("FB", "#e06a1b")),
    ("postgresql", server("PG", "#336791")),
    ("mysql", server("MY", "#e0922a")),
    ("odbc", server("ODBC", "#6c4fa3")),
    ("database", cylinder(1.5, 0.5, 13, 15, LBLUE, BLUE)),
]


def slug(name):
    return re.sub(r"[^a-z0-9]+", "-", name.lower()).strip("-")


def write(folder, name, w, h, body, files):
    rel = f"icons/{folder}/{name}.svg"
    os.makedirs(os.path.join("resources", "icons", folder), exist_ok=True)
    with open(os.path.join("resources", rel), "w") as out:
        out.write(svg(w, h, body))
    files.append(rel)


def main():
    files = []
    for i, (name, body) in enumerate(LIST):
        write("list", f"{i:02d}-{slug(name)}", 16, 16, body, files)
    for i, (name, body) in enumerate(TABLES):
        write("tables", f"{i:02d}-{slug(name)}", 15, 12, body, files)
    for i, (name, body) in enumerate(OBJECTS):
        write("objects", f"{i:02d}-{slug(name)}", 12, 12, body, files)
    for i, (name, body) in enumerate(CONSTRAINTS):
        write("constraints", f"{i:02d}-{slug(name)}", 8, 13, body, files)
    for i, (name, body) in enumerate(PLAN):
        write("plan", f"{i:02d}-{slug(name)}", 13, 11, body, files)
    for i, (name, body) in enumerate(PARAMS):
        write("params", f"{i:02d}-{slug(name)}", 12, 12, body, files)
    for name, body in SERVERS:
        write("servers", name, 16, 16, body, files)
    entries = "\n".join(f"    <file>{f}</file>" for f in files)
    with open(os.path.join("resources", "icons.qrc"), "w") as out:
        out.write(f'<!DOCTYPE RCC>\n<RCC version="1.0">\n  <qresource prefix="/">\n{entries}\n'
                  "  </qresource>\n</RCC>\n")
    assert len(LIST) == 79 and len(OBJECTS) == 11 and len(CONSTRAINTS) == 6
    assert len(PLAN) == 7 and len(PARAMS) == 4


if __name__ == "__main__":
    main()
