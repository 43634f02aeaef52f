#!/usr/bin/env python3
"""Writes one SVG per game picture into tools/art/svg/, named after its target under assets/.

tools/art/svg/images/tile_white.png.svg becomes assets/images/tile_white.png; the viewBox is
the size in points, the pixel size twice that. Run tools/render-art.sh to turn them into PNGs.
"""

import os
import shutil
import sys

sys.dont_write_bytecode = True

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import glyphs as G  # noqa: E402
from flags import FLAGS, flag_badge  # noqa: E402
from lib import (BLUE, CORAL, CREAM, GOLD, GREEN, GREY, INK, NAVY, ORANGE, SKY_BOTTOM, SKY_MID,  # noqa: E402
                 SKY_TOP, TINTABLE, WHITE, Ctx, candy, circle, document, fmt, panel, rrect, star,
                 star_points, tab_path, text)

PICS = []
DARK_GREY = ("#B9C3CD", "#8D99A5", "#6A7682")
BAR_LIP = "#B9530A"


def pic(path, w, h):
    def deco(fn):
        PICS.append((path, w, h, fn))
        return fn
    return deco


def circle_button(ctx, cx, cy, d, colors, lip=None):
    lip = d * 0.07 if lip is None else lip
    return candy(ctx, cx - d / 2, cy - d / 2 - lip / 2, d, d + lip, d / 2, colors, lip=lip)


def wordmark(ctx, cx, baseline, size, outline=BAR_LIP, tail=GOLD[0]):
    """The game's name, white with a golden tail, outlined and shadowed."""
    spans = f'Riddle<tspan fill="{tail}">wit</tspan>'
    plain = "Riddlewit"
    sh = ctx.shadow(dy=size * 0.08, blur=size * 0.05, alpha=0.4)
    return (f'<g filter="{sh}">'
            + text(cx, baseline, plain, size, fill=outline,
                   extra=f'stroke="{outline}" stroke-width="{fmt(size * 0.2)}" stroke-linejoin="round"')
            + "</g>" + text(cx, baseline, spans, size, fill=WHITE))


def maker_logo(ctx, w, h):
    s = h * 0.78
    y = (h - s) / 2
    out = candy(ctx, 2, y, s, s, s * 0.25, CREAM, lip=s * 0.1)
    out += star(2 + s / 2, y + s * 0.45, s * 0.32, s * 0.14, GOLD[1], stroke=GOLD[2], sw=s * 0.05)
    x = 2 + s + h * 0.15
    # Comfortaa Bold sets "kelvaro" 3.74 em wide; keep the name inside the picture
    size = min(h * 0.6, (w - x - 3) / 3.74)
    out += (text(x, h * 0.68, "kelvaro", size, fill=INK, anchor="start",
                 extra=f'stroke="{INK}" stroke-width="{fmt(size * 0.18)}" stroke-linejoin="round"')
            + text(x, h * 0.68, "kelvaro", size, fill=WHITE, anchor="start"))
    return out


def sky(ctx, w, h):
    g = ctx.lin([(0, SKY_TOP), (0.55, SKY_MID), (1, SKY_BOTTOM)])
    out = [f'<rect width="{fmt(w)}" height="{fmt(h)}" fill="{g}"/>']
    glow = ctx.rad([(0, "#FFFFFF", 0.45), (1, "#FFFFFF", 0)], cx=0.5, cy=0.0, r=0.75)
    out.append(f'<rect width="{fmt(w)}" height="{fmt(h * 0.6)}" fill="{glow}"/>')
    # soft rays from above the top edge
    rays = []
    cx, cy = w / 2, -h * 0.08
    import math
    for i in range(14):
        a0 = math.radians(20 + i * 10.5)
        a1 = a0 + math.radians(4.5)
        r = h * 1.3
        rays.append(f"M{fmt(cx)},{fmt(cy)} L{fmt(cx + r * math.cos(a0))},{fmt(cy + r * math.sin(a0))} "
                    f"L{fmt(cx + r * math.cos(a1))},{fmt(cy + r * math.sin(a1))} Z")
    out.append(f'<path d="{" ".join(rays)}" fill="#FFFFFF" fill-opacity="0.06"/>')
    bl = ctx.blur(1.2)
    for (x, y, s, a) in ((46 / 320, 0.20, 1.0, 0.55), (270 / 320, 0.37, 0.8, 0.45),
                         (60 / 320, 0.62, 0.7, 0.35), (250 / 320, 0.82, 1.1, 0.5), (120 / 320, 0.95, 0.9, 0.55)):
        X, Y, S = x * w, y * h, s * w / 320
        puffs = "".join(circle(X + dx * S, Y + dy * S, r * S) for dx, dy, r in
                        ((-22, 4, 13), (-6, -6, 18), (14, -2, 15), (30, 6, 11), (4, 8, 14)))
        out.append(f'<g fill="#FFFFFF" fill-opacity="{a}" filter="{bl}">{puffs}'
                   f'{rrect(X - 34 * S, Y + 2 * S, 74 * S, 16 * S, 8 * S)}</g>')
    # a few faint floating tiles as the game's motif
    for (x, y, s, r) in ((0.12, 0.42, 18, -12), (0.86, 0.12, 14, 10), (0.9, 0.6, 20, 16), (0.18, 0.86, 15, 8),
                         (0.66, 0.93, 12, -8), (0.45, 0.08, 11, 6)):
        X, Y, S = x * w, y * h, s * w / 320
        faint = 'fill="#FFFFFF" fill-opacity="0.14"'
        out.append(f'<g transform="rotate({r},{fmt(X)},{fmt(Y)})">'
                   f'{rrect(X - S / 2, Y - S / 2, S, S, S * 0.22, faint)}</g>')
    return "".join(out)


# Backgrounds and launch images ---------------------------------------------------------------

@pic("images/bgr.png", 320, 568)
def _bgr(ctx, w, h):
    return sky(ctx, w, h)


def launch(ctx, w, h):
    out = [sky(ctx, w, h)]
    cy = h * 0.42
    out.append(wordmark(ctx, w / 2, cy, 50))
    # a row of tiles under the name, the middle one a question
    s, gap = 34, 6
    x0 = w / 2 - (5 * s + 4 * gap) / 2
    for i in range(5):
        x = x0 + i * (s + gap)
        y = cy + 24 + (6 if i % 2 else 0)
        colors = ORANGE if i == 2 else CREAM
        out.append(candy(ctx, x, y, s, s + 3, 7, colors, lip=3))
        out.append(G.place(ctx, G.question, x + s / 2, y + s / 2, s * 0.62,
                           color=WHITE if i == 2 else "#E3C48F"))
    out.append(f'<g transform="translate({fmt(w / 2 - 46)},{fmt(h - 60)})">{maker_logo(ctx, 92, 32)}</g>')
    return "".join(out)


@pic("Default.png", 320, 480)
def _default(ctx, w, h):
    return launch(ctx, w, h)


@pic("Default-568h@2x.png", 320, 568)
def _default_tall(ctx, w, h):
    return launch(ctx, w, h)


# Top bar and rank bar ----------------------------------------------------------------------------

@pic("images/bar_plate.png", 320, 60)
def _bar_plate(ctx, w, h):
    g = ctx.lin([(0, ORANGE[0]), (1, ORANGE[1])])
    sh = ctx.lin([(0, INK, 0.35), (1, INK, 0)])
    gloss = ctx.lin([(0, "#FFFFFF", 0.35), (1, "#FFFFFF", 0)])
    return (f'<rect y="50" width="{w}" height="10" fill="{sh}"/>'
            f'<rect width="{w}" height="53" fill="{ORANGE[2]}"/>'
            f'<rect width="{w}" height="50" fill="{g}"/>'
            f'<rect width="{w}" height="22" fill="{gloss}"/>'
            f'<rect y="49" width="{w}" height="1" fill="#FFFFFF" fill-opacity="0.35"/>')


for _code in FLAGS:
    @pic(f"images/bar_logo_{_code}.png", 320, 60)
    def _bar_logo(ctx, w, h):
        return wordmark(ctx, w / 2, 34, 26)


def ink_pill(ctx, x, y, w, h):
    """The navy pills of the top bar (back icon, coin counter), the same navy as the rank bar."""
    g = ctx.lin([(0, NAVY[0]), (1, NAVY[1])])
    return (f'<g filter="{ctx.shadow(dy=1, blur=0.8, alpha=0.35)}">{rrect(x, y, w, h, h / 2, f"fill={chr(34)}{g}{chr(34)}")}</g>'
            + rrect(x + 0.6, y + 0.6, w - 1.2, h - 1.2, (h - 1.2) / 2,
                    'fill="none" stroke="#FFFFFF" stroke-opacity="0.35" stroke-width="1"')
            + rrect(x + 3, y + 1.5, w - 6, h * 0.38, h * 0.19, 'fill="#FFFFFF" fill-opacity="0.14"'))


@pic("images/icon_back.png", 50, 36)
def _icon_back(ctx, w, h):
    return ink_pill(ctx, 3, 4, 44, 28) + G.place(ctx, G.back_arrow, 25, 18, 26)


@pic("images/icon_plate.png", 50, 36)
def _icon_plate(ctx, w, h):
    return ink_pill(ctx, 3, 4, 44, 28)


@pic("images/bar_coinplate.png", 50, 32)
def _coinplate(ctx, w, h):
    return ink_pill(ctx, 1, 4, 48, 24)


@pic("images/bar_icon_close.png", 36, 36)
def _bar_close(ctx, w, h):
    return circle_button(ctx, 18, 18, 30, CORAL) + G.place(ctx, G.close_x, 18, 16.5, 20)


@pic("images/bar_icon_trophy.png", 36, 36)
def _bar_trophy(ctx, w, h):
    return circle_button(ctx, 18, 18, 30, NAVY) + G.place(ctx, G.trophy, 18, 16.5, 21)


@pic("images/bar_icon_hint.png", 20, 20)
def _coin_small(ctx, w, h):
    return G.place(ctx, G.coin, 10, 10, 19, simple=True)


@pic("images/rank_plate.png", 320, 44)
def _rank_plate(ctx, w, h):
    g = ctx.lin([(0, NAVY[0]), (1, NAVY[1])])
    body = "M0,0 H320 V30 Q320,40 310,40 H10 Q0,40 0,30 Z"
    return (f'<g filter="{ctx.shadow(dy=1.5, blur=1.2, alpha=0.35)}">'
            f'<path d="{body}" transform="translate(0,1.5)" fill="{NAVY[2]}"/><path d="{body}" fill="{g}"/></g>'
            f'<path d="M10,38.5 H310" stroke="#FFFFFF" stroke-opacity="0.15" stroke-width="1"/>')


@pic("images/rank_barplate.png", 112, 22)
def _rank_barplate(ctx, w, h):
    inner = ctx.lin([(0, "#0A2236"), (1, "#16344F")])
    return (rrect(1, 1, 110, 20, 10, f'fill="{inner}" stroke="#FFFFFF" stroke-opacity="0.28" stroke-width="1"')
            + rrect(3, 2.5, 106, 3, 1.5, 'fill="#000000" fill-opacity="0.25"'))


def bar_fill():
    return [(0, "#FFF1A0"), (0.45, "#FFD23F"), (1, "#FFA400")]


@pic("images/rank_bar.png", 90, 16)
def _rank_bar(ctx, w, h):
    return (f'<rect width="90" height="16" fill="{ctx.lin(bar_fill())}"/>'
            '<rect y="2" width="90" height="4" fill="#FFFFFF" fill-opacity="0.45"/>'
            f'<rect y="14.5" width="90" height="1.5" fill="{GOLD[2]}" fill-opacity="0.6"/>')


@pic("images/rank_barend.png", 8, 16)
def _rank_barend(ctx, w, h):
    d = "M8,0 A8,8 0 0 0 8,16 Z"
    clip = ctx.clip(f'<path d="{d}"/>')
    return (f'<path d="{d}" fill="{ctx.lin(bar_fill())}"/>'
            f'<g clip-path="{clip}"><rect y="2" width="8" height="4" fill="#FFFFFF" fill-opacity="0.45"/>'
            f'<rect y="14.5" width="8" height="1.5" fill="{GOLD[2]}" fill-opacity="0.6"/></g>')


@pic("images/rank_rankicon.png", 20, 20)
def _rank_icon(ctx, w, h):
    return G.place(ctx, G.crown, 10, 10, 19)


@pic("images/rank_lvlicon.png", 20, 20)
def _lvl_icon(ctx, w, h):
    return G.place(ctx, G.gold_star, 10, 10, 19)


# Letter tiles --------------------------------------------------------------------------------

TILE_COLORS = {
    "white": CREAM,
    "orange": ORANGE,
    "red": CORAL,
    "green": GREEN,
}


def tile(ctx, s, colors):
    m = 1.5
    return candy(ctx, m, 1, s - 2 * m, s - 1.5, s * 0.19, colors, lip=s * 0.06)


@pic("images/tile_white.png", 44, 44)
def _tile_white(ctx, w, h):
    return tile(ctx, w, CREAM)


for _name in ("orange", "red", "green"):
    @pic(f"images/tile_{_name}.png", 41, 41)
    def _tile(ctx, w, h, _c=TILE_COLORS[_name]):
        return tile(ctx, w, _c)


@pic("images/tile_empty.png", 36, 36)
def _tile_empty(ctx, w, h):
    g = ctx.lin([(0, INK, 0.42), (0.35, INK, 0.24), (1, INK, 0.18)])
    return (rrect(2, 2, 32, 32, 7, f'fill="{g}"')
            + rrect(2.5, 3, 31, 31, 6.5, 'fill="none" stroke="#FFFFFF" stroke-opacity="0.55" stroke-width="1"')
            + rrect(2, 2, 32, 32, 7, f'fill="none" stroke="{INK}" stroke-opacity="0.25" stroke-width="1"'))


# Question screen: hints, side buttons, badges -----------------------------------------------------

HINTS = {"key": (GREEN, G.key, 36), "reveal": (BLUE, G.eye, 33), "bomb": (CORAL, G.bomb, 35)}

for _type, (_colors, _glyph, _gs) in HINTS.items():
    @pic(f"images/hint_{_type}.png", 100, 46)
    def _hint(ctx, w, h, _colors=_colors, _glyph=_glyph, _gs=_gs):
        body = candy(ctx, 2, 1.5, 96, 42.5, 14, _colors, lip=3.5)
        disc = circle(24.5, 20.5, 15.5, 'fill="#FFFFFF" fill-opacity="0.28"')
        return body + disc + G.place(ctx, _glyph, 25, 20.5, _gs)


SIDE = {"shop": (ORANGE, G.bag), "free": (GREEN, G.gift)}

for _service, (_colors, _glyph) in SIDE.items():
    @pic(f"images/hintshare_{_service}.png", 41, 58)
    def _side(ctx, w, h, _colors=_colors, _glyph=_glyph):
        shape = (lambda x, y, sw, sh, attrs: f'<path d="{tab_path(x, y, sw, sh, 12, "right")}" {attrs}/>')
        body = candy(ctx, 2, 2, 39, 54, 12, _colors, lip=3.5, shape=shape)
        return body + G.place(ctx, _glyph, 22, 27, 29)


@pic("images/level_star.png", 70, 70)
def _level_star(ctx, w, h):
    top, bottom, lip = ("#FFCF3A", "#FF9500", "#C76500")
    g = ctx.lin([(0, top), (1, bottom)])
    pts = star_points(35, 36, 33, 21)
    pts_lip = star_points(35, 38.5, 33, 21)
    return (f'<g filter="{ctx.shadow(dy=1.5, blur=1.3, alpha=0.35)}">'
            f'<polygon points="{pts_lip}" fill="{lip}" stroke="{lip}" stroke-width="6" stroke-linejoin="round"/>'
            f'<polygon points="{pts}" fill="{g}" stroke="{g}" stroke-width="6" stroke-linejoin="round"/></g>'
            f'<polygon points="{star_points(35, 36, 30, 19)}" fill="none" stroke="#FFFFFF" stroke-opacity="0.6" '
            f'stroke-width="1.3" stroke-linejoin="round"/>'
            f'<ellipse cx="27" cy="20" rx="7" ry="3.5" transform="rotate(-30,27,20)" fill="#FFFFFF" fill-opacity="0.5"/>')


@pic("images/circle_ping.png", 22, 22)
def _ping(ctx, w, h):
    g = ctx.lin([(0, "#FF7A6E"), (1, "#E8343A")])
    return (f'<g filter="{ctx.shadow(dy=0.8, blur=0.6, alpha=0.35)}">'
            f'{circle(11, 10.5, 9.3, f"fill={chr(34)}{g}{chr(34)}")}</g>'
            + circle(11, 10.5, 9.3, 'fill="none" stroke="#FFFFFF" stroke-width="1.8"'))


@pic("images/spark_glow.png", 40, 40)
def _spark(ctx, w, h):
    glow = ctx.rad([(0, "#FFFFFF", 1), (0.25, "#FFF6C0", 0.85), (0.6, "#FFE07A", 0.25), (1, "#FFE07A", 0)])
    return (circle(20, 20, 20, f'fill="{glow}"')
            + f'<polygon points="{star_points(20, 20, 17, 2.6, n=4)}" fill="#FFFFFF" fill-opacity="0.95"/>'
            + f'<polygon points="{star_points(20, 20, 8, 1.6, n=4, rot=-45)}" fill="#FFFFFF" fill-opacity="0.7"/>')


@pic("images/tutorial_arrow.png", 32, 32)
def _tut_arrow(ctx, w, h):
    return f'<g filter="{ctx.shadow(dy=1, blur=0.8, alpha=0.4)}">{G.place(ctx, G.arrow_right_fat, 16, 16, 29)}</g>'


# Win overlay, hints menu, rewards --------------------------------------------------------------

@pic("images/hintsmenu_button_white.png", 256, 64)
def _white_button(ctx, w, h):
    return candy(ctx, 3, 2, 250, 59, 18, ("#F2F2F2", "#D0D0D0", "#8F8F8F"), lip=5)


@pic("images/hintsmenu_button.png", 256, 64)
def _green_button(ctx, w, h):
    return candy(ctx, 3, 2, 250, 59, 18, GREEN, lip=5)


@pic("images/button_orange.png", 248, 56)
def _orange_button(ctx, w, h):
    return candy(ctx, 3, 2, 242, 51, 16, ORANGE, lip=4.5)


@pic("images/hintsmenu_plate_arrow_white.png", 20, 20)
def _arrow_white(ctx, w, h):
    return G.place(ctx, G.chevron, 10, 10, 18)


@pic("images/hintsmenu_hinticon.png", 40, 40)
def _hinticon(ctx, w, h):
    return G.place(ctx, G.coin, 20, 20, 38)


@pic("images/icon_ffw.png", 32, 32)
def _ffw(ctx, w, h):
    return G.place(ctx, G.ffw, 16, 16, 30)


@pic("images/icon_trophy.png", 32, 32)
def _trophy(ctx, w, h):
    return G.place(ctx, G.trophy, 16, 16, 30)


@pic("images/hintsmenu_plate.png", 300, 520)
def _hintsplate(ctx, w, h):
    return panel(ctx, 4, 3, 292, 511)


@pic("images/info_plate.png", 300, 568)
def _infoplate(ctx, w, h):
    return panel(ctx, 4, 3, 292, 559)


@pic("images/unlock/screenplate.png", 320, 568)
def _screenplate(ctx, w, h):
    return panel(ctx, 10, 10, 300, 546, r=22)


@pic("images/hintsmenu_dash.png", 260, 4)
def _dash(ctx, w, h):
    return (f'<path d="M4,2 H256" stroke="{INK}" stroke-opacity="0.22" stroke-width="2" '
            'stroke-linecap="round" stroke-dasharray="0.1 6"/>')


@pic("images/purchased_plate.png", 160, 160)
def _purchased_plate(ctx, w, h):
    import math
    g = ctx.lin([(0, NAVY[0]), (1, NAVY[1])])
    clip = ctx.clip(rrect(8, 7, 144, 144, 26))
    rays = []
    for i in range(16):
        a0 = math.radians(i * 22.5)
        a1 = a0 + math.radians(10)
        rays.append(f"M80,72 L{fmt(80 + 140 * math.cos(a0))},{fmt(72 + 140 * math.sin(a0))} "
                    f"L{fmt(80 + 140 * math.cos(a1))},{fmt(72 + 140 * math.sin(a1))} Z")
    glow = ctx.rad([(0, "#FFFFFF", 0.25), (1, "#FFFFFF", 0)], cy=0.45)
    return (f'<g filter="{ctx.shadow(dy=3, blur=3, alpha=0.4)}">{rrect(5, 4, 150, 150, 29, f"fill={chr(34)}{GOLD[2]}{chr(34)}")}</g>'
            + rrect(5, 4, 150, 147, 29, f'fill="{GOLD[1]}"')
            + rrect(8, 7, 144, 144, 26, f'fill="{g}"')
            + f'<g clip-path="{clip}"><path d="{" ".join(rays)}" fill="#FFFFFF" fill-opacity="0.07"/>'
            + rrect(8, 7, 144, 144, 0, f'fill="{glow}"') + "</g>"
            + rrect(8.8, 7.8, 142.4, 142.4, 25.2, 'fill="none" stroke="#FFFFFF" stroke-opacity="0.35" stroke-width="1.2"'))


REWARDS = {"coins": G.coin_stack, "bomb": G.bomb, "reveal": G.eye, "key": G.key}

for _type, _glyph in REWARDS.items():
    @pic(f"images/purchased_{_type}.png", 100, 100)
    def _purchased(ctx, w, h, _glyph=_glyph):
        return f'<g filter="{ctx.shadow(dy=2.5, blur=2, alpha=0.35)}">{G.place(ctx, _glyph, 50, 48, 90)}</g>'

# prize lines of the level bonus, named after the prize record's fields
for _kind, _glyph in {"coins": G.coin_stack, "bombs": G.bomb, "reveals": G.eye}.items():
    @pic(f"images/bonus_icon_{_kind}.png", 64, 64)
    def _bonus(ctx, w, h, _glyph=_glyph):
        return f'<g filter="{ctx.shadow(dy=1.8, blur=1.5, alpha=0.35)}">{G.place(ctx, _glyph, 32, 31, 58)}</g>'


# Main menu ---------------------------------------------------------------------------------

MAIN = {"play": (GREEN, None), "facebook": (BLUE, G.people), "shop": (ORANGE, G.bag), "rate": (CORAL, G.gold_star)}

for _type, (_colors, _glyph) in MAIN.items():
    @pic(f"images/main_btn_{_type}.png", 234, 70)
    def _main_btn(ctx, w, h, _colors=_colors, _glyph=_glyph):
        out = candy(ctx, 2, 1.5, 230, 66, 22, _colors, lip=5)
        if _glyph is not None:
            out += circle(44, 31, 23, 'fill="#FFFFFF" fill-opacity="0.22"')
            out += G.place(ctx, _glyph, 44, 31, 38)
        return out


@pic("images/menu_icon_currentlevel.png", 80, 80)
def _menu_level(ctx, w, h):
    scallop = star_points(40, 40, 36, 32, n=14)
    scallop_lip = star_points(40, 42.5, 36, 32, n=14)
    g = ctx.lin([(0, ORANGE[0]), (1, ORANGE[1])])
    inner = ctx.lin([(0, "#FF9F2E"), (1, "#E86A0C")])
    return (f'<g filter="{ctx.shadow(dy=1.5, blur=1.5, alpha=0.35)}">'
            f'<polygon points="{scallop_lip}" fill="{ORANGE[2]}" stroke="{ORANGE[2]}" stroke-width="5" stroke-linejoin="round"/>'
            f'<polygon points="{scallop}" fill="{g}" stroke="{g}" stroke-width="5" stroke-linejoin="round"/></g>'
            + circle(40, 40, 27, f'fill="{inner}" stroke="#FFFFFF" stroke-width="2.5"')
            + f'<ellipse cx="31" cy="24" rx="11" ry="5" transform="rotate(-25,31,24)" fill="#FFFFFF" fill-opacity="0.35"/>')


def corner_tab(ctx, flat):
    colors = ("#FFFFFF", "#E2F0FA", "#9FC0D8")
    x = 0 if flat == "left" else 4
    shape = (lambda sx, sy, sw, sh, attrs: f'<path d="{tab_path(sx, sy, sw, sh, 13, flat)}" {attrs}/>')
    return candy(ctx, x, 3, 46, 45, 13, colors, lip=3.5, shape=shape)


@pic("images/corner_settings.png", 50, 50)
def _corner_settings(ctx, w, h):
    return corner_tab(ctx, "left") + G.place(ctx, G.gear, 22, 23.5, 30, color=NAVY[1])


@pic("images/button_fb.png", 248, 64)
def _button_fb(ctx, w, h):
    out = candy(ctx, 3, 2, 242, 59, 18, BLUE, lip=5)
    out += circle(32, 29, 21, 'fill="#FFFFFF" fill-opacity="0.22"')
    return out + G.place(ctx, G.people, 32, 29, 34)


# Settings ---------------------------------------------------------------------------------

@pic("images/settings_sound_on.png", 100, 100)
def _sound_on(ctx, w, h):
    return circle_button(ctx, 50, 49, 88, BLUE, lip=5) + G.place(ctx, G.speaker, 50, 45, 52, on=True)


@pic("images/settings_sound_off.png", 100, 100)
def _sound_off(ctx, w, h):
    return circle_button(ctx, 50, 49, 88, DARK_GREY, lip=5) + G.place(ctx, G.speaker, 50, 45, 52, on=False)


# Languages ---------------------------------------------------------------------------------

for _code in FLAGS:
    @pic(f"k_language/{_code}.png", 100, 100)
    def _flag(ctx, w, h, _code=_code):
        return flag_badge(ctx, _code, 8, 7, 84, border=4)

    @pic(f"k_language/corner/{_code}.png", 50, 50)
    def _corner_flag(ctx, w, h, _code=_code):
        return corner_tab(ctx, "right") + flag_badge(ctx, _code, 12, 7.5, 31, border=2)


@pic("k_language/highlight.png", 50, 50)
def _highlight(ctx, w, h):
    glow = ctx.rad([(0, "#FFF6B0"), (0.7, GOLD[0]), (1, GOLD[1])])
    return (rrect(0.5, 0.5, 49, 49, 13, f'fill="{glow}"')
            + rrect(1.2, 1.2, 47.6, 47.6, 12.3, f'fill="none" stroke="{GOLD[2]}" stroke-width="1.4"'))


# Social -------------------------------------------------------------------------------------

@pic("images/emptyfb.png", 50, 50)
def _emptyfb(ctx, w, h):
    g = ctx.lin([(0, "#A9DCF9"), (1, "#6FB8E6")])
    clip = ctx.clip(rrect(2, 2, 46, 46, 10))
    return (rrect(2, 2, 46, 46, 10, f'fill="{g}"')
            + f'<g clip-path="{clip}">{G.place(ctx, G.person, 25, 29, 40)}</g>'
            + rrect(2.5, 2.5, 45, 45, 9.5, 'fill="none" stroke="#FFFFFF" stroke-width="1.5"'))


@pic("images/logo_kelvaro.png", 160, 40)
def _logo_kelvaro(ctx, w, h):
    return maker_logo(ctx, w, h)


@pic("uiFacebook.png", 322.5, 198.5)
def _ui_panel(ctx, w, h):
    clip = ctx.clip(rrect(3, 2, 316.5, 192, 14))
    head = ctx.lin([(0, BLUE[0]), (1, BLUE[1])])
    lines = "".join(f'<path d="M16,{y} H306" stroke="{BLUE[0]}" stroke-opacity="0.35" stroke-width="1"/>'
                    for y in range(72, 190, 20))
    return (f'<g filter="{ctx.shadow(dy=2.5, blur=2.5, alpha=0.35)}">{rrect(3, 2, 316.5, 192, 14, "fill=" + chr(34) + "#FFFFFF" + chr(34))}</g>'
            + f'<g clip-path="{clip}"><rect x="3" y="2" width="316.5" height="44" fill="{head}"/>'
            + '<rect x="3" y="2" width="316.5" height="18" fill="#FFFFFF" fill-opacity="0.25"/>'
            + f'<rect x="3" y="46" width="316.5" height="2" fill="{BLUE[2]}" fill-opacity="0.5"/>{lines}</g>'
            + G.place(ctx, G.people, 161, 24, 26))


@pic("uiCancelar.png", 66, 31.5)
def _ui_cancel(ctx, w, h):
    return candy(ctx, 2, 1.5, 62, 28, 12, GREY, lip=3)


@pic("uiEnviar.png", 66, 31.5)
def _ui_post(ctx, w, h):
    return candy(ctx, 2, 1.5, 62, 28, 12, GREEN, lip=3)


@pic("uiFoto.png", 102, 102)
def _ui_photo(ctx, w, h):
    frame = "M4,3 H98 V97 H4 Z M9,8 V92 H93 V8 Z"
    return (f'<g filter="{ctx.shadow(dy=2, blur=2, alpha=0.35)}"><path d="{frame}" fill="#FFFFFF" fill-rule="evenodd"/></g>'
            + '<path d="M9,8 H93 V92 H9 Z" fill="none" stroke="#000000" stroke-opacity="0.12" stroke-width="1"/>')


@pic("uiPin.png", 19, 29)
def _ui_pin(ctx, w, h):
    return f'<g filter="{ctx.shadow(dy=1, blur=0.8, alpha=0.35)}">{G.place(ctx, G.pin, 9.5, 14, 28)}</g>'


# Framework overlays -------------------------------------------------------------------------

@pic("k_options/loader.png", 50, 50)
def _loader(ctx, w, h):
    import math
    out = [f'<g filter="{ctx.shadow(dy=0.8, blur=0.8, alpha=0.35)}">']
    for i in range(12):
        a = math.radians(-90 + i * 30)
        r = 2.2 + 2.3 * (i / 11)
        out.append(circle(25 + 18 * math.cos(a), 25 + 18 * math.sin(a), r,
                          f'fill="{GOLD[0] if i == 11 else WHITE}" fill-opacity="{fmt(0.25 + 0.75 * i / 11)}"'))
    out.append("</g>")
    return "".join(out)


# Ads --------------------------------------------------------------------------------------

@pic("k_ads/adplate.png", 320, 60)
def _adplate(ctx, w, h):
    g = ctx.lin([(0, "#FFF8E0"), (1, "#FFE8A6")])
    sh = ctx.lin([(0, INK, 0), (1, INK, 0.3)])
    return (f'<rect width="320" height="5" fill="{sh}"/>'
            f'<rect y="4" width="320" height="56" fill="{g}"/>'
            f'<rect y="4" width="320" height="3" fill="{ORANGE[1]}"/>'
            '<rect y="7" width="320" height="1" fill="#FFFFFF" fill-opacity="0.7"/>')


@pic("k_ads/adarrow.png", 20, 20)
def _adarrow(ctx, w, h):
    return G.place(ctx, G.arrow_up, 10, 10, 19, color=ORANGE[1])


def close_button(ctx, d, size):
    return circle_button(ctx, size / 2, size / 2, d, CORAL) + G.place(ctx, G.close_x, size / 2, size / 2 - d * 0.04, d * 0.62)


@pic("k_ads/closebutton.png", 40, 40)
def _ad_close(ctx, w, h):
    return close_button(ctx, 34, 40)


# Promotions and rating ----------------------------------------------------------------------

@pic("k_promo/fade.png", 320, 568)
def _fade(ctx, w, h):
    return '<rect width="320" height="568" fill="#0B1E2E" fill-opacity="0.72"/>'


@pic("k_promo/close.png", 40, 40)
def _promo_close(ctx, w, h):
    return close_button(ctx, 34, 40)


@pic("k_promo/closeplate.png", 40, 40)
def _promo_closeplate(ctx, w, h):
    g = ctx.lin([(0, NAVY[0]), (1, NAVY[1])])
    return (f'<g filter="{ctx.shadow(dy=1.2, blur=1.1, alpha=0.35)}">{circle(20, 20, 17, f"fill={chr(34)}{g}{chr(34)}")}</g>'
            + circle(20, 20, 15.5, 'fill="none" stroke="#FFFFFF" stroke-opacity="0.8" stroke-width="2"'))


@pic("k_infoscreen/infoplate.png", 320, 568)
def _info_screen_plate(ctx, w, h):
    return panel(ctx, 12, 58, 296, 456, r=22)


@pic("k_infoscreen/infobutton.png", 56, 56)
def _info_button(ctx, w, h):
    return circle_button(ctx, 28, 28, 48, BLUE) + G.place(ctx, G.info_i, 28, 26.5, 28)


# More apps ---------------------------------------------------------------------------------

@pic("k_moreapps/empty.png", 70, 70)
def _ma_empty(ctx, w, h):
    g = ctx.lin([(0, "#BFD0DE"), (1, "#8EA4B8")])
    return (rrect(2, 2, 66, 66, 15, f'fill="{g}"') + G.place(ctx, G.grid, 35, 35, 40)
            + rrect(2.5, 2.5, 65, 65, 14.5, 'fill="none" stroke="#FFFFFF" stroke-opacity="0.6" stroke-width="1.2"'))


@pic("k_moreapps/img/moreappsicon.png", 70, 80)
def _ma_icon(ctx, w, h):
    return (candy(ctx, 3, 1, 64, 78, 12, ORANGE, lip=4)
            + rrect(7, 18, 56, 56, 10, f'fill="{CREAM[0]}" stroke="{ORANGE[2]}" stroke-opacity="0.6" stroke-width="1"'))


@pic("k_moreapps/img/bg.jpg", 320, 568)
def _ma_bg(ctx, w, h):
    g = ctx.lin([(0, "#2A9FE0"), (1, "#9BD9F7")])
    stripes = "".join(f'<path d="M{x},0 L{x + 300},568" stroke="#FFFFFF" stroke-opacity="0.05" stroke-width="14"/>'
                      for x in range(-320, 340, 40))
    return f'<rect width="320" height="568" fill="{g}"/>{stripes}'


@pic("k_moreapps/img/border.png", 320, 58)
def _ma_border(ctx, w, h):
    g = ctx.lin([(0, ORANGE[0]), (1, ORANGE[1])])
    gloss = ctx.lin([(0, "#FFFFFF", 0.35), (1, "#FFFFFF", 0)])
    return (f'<rect width="320" height="58" fill="{ORANGE[2]}"/><rect width="320" height="55" fill="{g}"/>'
            f'<rect width="320" height="24" fill="{gloss}"/>'
            '<rect y="54" width="320" height="1" fill="#FFFFFF" fill-opacity="0.35"/>')


@pic("k_moreapps/img/logo.png", 92, 32)
def _ma_logo(ctx, w, h):
    return maker_logo(ctx, w, h)


@pic("k_moreapps/img/shadow.png", 320, 20)
def _ma_shadow(ctx, w, h):
    g = ctx.lin([(0, "#000000", 0.9), (1, "#000000", 0)])
    return f'<rect width="320" height="20" fill="{g}"/>'


@pic("k_moreapps/img/close.png", 46, 46)
def _ma_close(ctx, w, h):
    return close_button(ctx, 40, 46)


@pic("k_moreapps/img/emptybanner.jpg", 320, 150)
def _ma_banner(ctx, w, h):
    g = ctx.lin([(0, "#8ED3F8"), (1, "#4DB4EE")])
    tiles = "".join(rrect(x, y, 22, 22, 5, 'fill="#FFFFFF" fill-opacity="0.10"')
                    for x in range(-6, 320, 34) for y in (10 + (x // 34 % 2) * 17, 84 + (x // 34 % 2) * 17))
    return (f'<rect width="320" height="150" fill="{g}"/>{tiles}'
            + f'<g opacity="0.85">{G.place(ctx, G.picture, 160, 75, 60)}</g>')


@pic("k_moreapps/img/plate.png", 300, 100)
def _ma_plate(ctx, w, h):
    return (candy(ctx, 3, 2, 294, 94, 16, CREAM, lip=4)
            + rrect(12, 8, 76, 76, 14, f'fill="#FFFFFF" stroke="{CREAM[2]}" stroke-opacity="0.6" stroke-width="1"'))


# More-apps carousel -------------------------------------------------------------------------

@pic("k_morecarousel/c_btn.png", 310, 80)
def _c_btn(ctx, w, h):
    return candy(ctx, 2, 1.5, 306, 77, 14, NAVY, lip=4)


@pic("k_morecarousel/c_icon.png", 72, 72)
def _c_icon(ctx, w, h):
    return (f'<g filter="{ctx.shadow(dy=1.2, blur=1.1, alpha=0.35)}">'
            + rrect(2, 2, 68, 68, 15, f'fill="#FFFFFF" stroke="{BLUE[0]}" stroke-width="1.5"') + "</g>")


@pic("k_morecarousel/c_button.png", 70, 34)
def _c_button(ctx, w, h):
    return candy(ctx, 2, 1.5, 66, 31, 13, GREEN, lip=3.5)


@pic("k_morecarousel/c_new.png", 46, 46)
def _c_new(ctx, w, h):
    g = ctx.lin([(0, CORAL[0]), (1, CORAL[1])], x1=0, y1=0, x2=1, y2=1)
    band = "M2,0 H22 L46,24 V44 Z"
    return (f'<g filter="{ctx.shadow(dy=1, blur=1, alpha=0.35)}"><path d="{band}" fill="{g}"/></g>'
            '<path d="M5,1.5 H20.5 L44.5,25.5" fill="none" stroke="#FFFFFF" stroke-opacity="0.5" stroke-width="1.2"/>'
            f'<path d="M2,0 L46,44" stroke="{CORAL[2]}" stroke-width="1.5"/>')


@pic("k_morecarousel/plate.png", 320, 210)
def _c_plate(ctx, w, h):
    return rrect(2, 2, 316, 206, 16, f'fill="{NAVY[1]}" fill-opacity="0.45" stroke="#FFFFFF" stroke-opacity="0.35" stroke-width="1.2"')


@pic("k_morecarousel/headline.png", 320, 20)
def _c_headline(ctx, w, h):
    return candy(ctx, 8, 0.5, 304, 19, 9, ORANGE, lip=2.5, shadow=False)


@pic("k_morecarousel/mask.png", 310, 170)
def _c_mask(ctx, w, h):
    fade = ctx.lin([(0, "#000000"), (0.05, "#FFFFFF"), (0.95, "#FFFFFF"), (1, "#000000")])
    return f'<rect width="310" height="170" fill="#000000"/><rect x="2" y="2" width="306" height="166" fill="{fade}"/>'


# ------------------------------------------------------------------------------------------

def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = os.path.join(here, "svg")
    if os.path.isdir(out_dir):
        shutil.rmtree(out_dir)
    for path, w, h, fn in PICS:
        ctx = Ctx()
        body = fn(ctx, w, h)
        target = os.path.join(out_dir, path + ".svg")
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "w", encoding="utf-8") as f:
            f.write(document(w, h, body, ctx))
    print(f"{len(PICS)} pictures written to {out_dir}")


if __name__ == "__main__":
    main()
