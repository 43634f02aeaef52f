"""Symbol glyphs, each drawn in a 100 x 100 box and placed with place(ctx, fn, cx, cy, size)."""

from lib import (BLUE, CORAL, GOLD, GREEN, INK, NAVY, WHITE, circle, fmt, gear_path, rrect, star,
                 star_points)


def place(ctx, fn, cx, cy, size, rot=0, flip=False, **kw):
    s = size / 100.0
    f = " scale(-1,1) translate(-100,0)" if flip else ""
    r = f" rotate({fmt(rot)},50,50)" if rot else ""
    return (f'<g transform="translate({fmt(cx - size / 2)},{fmt(cy - size / 2)}) scale({fmt(s)}){f}{r}">'
            f"{fn(ctx, **kw)}</g>")


def outlined(parts, fill, outline, t):
    """Draws every part twice: a fat dark underlay, then the fill, so overlaps get one outline."""
    under = "".join(
        f'<path d="{d}" fill="{outline}" stroke="{outline}" stroke-width="{fmt(2 * t)}" '
        f'stroke-linejoin="round" fill-rule="evenodd"/>' for d in parts)
    over = "".join(f'<path d="{d}" fill="{fill}" fill-rule="evenodd"/>' for d in parts)
    return under + over


def circ_d(cx, cy, r):
    return (f"M{fmt(cx + r)},{fmt(cy)} A{fmt(r)},{fmt(r)} 0 1 0 {fmt(cx - r)},{fmt(cy)} "
            f"A{fmt(r)},{fmt(r)} 0 1 0 {fmt(cx + r)},{fmt(cy)} Z")


def white_stroke(ctx, d, width, shadow=True, color=WHITE):
    sh = f' filter="{ctx.shadow(dy=3, blur=2.2, alpha=0.35)}"' if shadow else ""
    return (f'<g{sh}><path d="{d}" fill="none" stroke="{color}" stroke-width="{fmt(width)}" '
            f'stroke-linecap="round" stroke-linejoin="round"/></g>')


# Objects ---------------------------------------------------------------------------------

def coin(ctx, simple=False):
    top, bottom, lip = GOLD
    out = [circle(50, 53, 45, f'fill="{lip}"'),
           circle(50, 49, 45, f'fill="{ctx.lin([(0, top), (1, bottom)])}"'),
           circle(50, 49, 45, f'fill="none" stroke="{lip}" stroke-width="3"')]
    if not simple:
        out.append(circle(50, 49, 33, 'fill="none" stroke="#E8990F" stroke-width="4" stroke-opacity="0.8"'))
        out.append(star(50, 50, 20, 9, "#FFD243", stroke="#DB8C0C", sw=3))
    else:
        out.append(circle(50, 49, 30, 'fill="none" stroke="#E8990F" stroke-width="6" stroke-opacity="0.8"'))
    out.append(f'<ellipse cx="35" cy="28" rx="15" ry="8" transform="rotate(-32,35,28)" '
               f'fill="#FFFFFF" fill-opacity="0.55"/>')
    return "".join(out)


def coin_stack(ctx):
    top, bottom, lip = GOLD
    out = []
    # side view coins, bottom to top
    for i, y in enumerate((80, 68, 56)):
        out.append(f'<ellipse cx="64" cy="{y + 6}" rx="30" ry="10" fill="{lip}"/>')
        out.append(f'<rect x="34" y="{y - 4}" width="60" height="10" fill="{lip}"/>')
        out.append(f'<ellipse cx="64" cy="{y - 4}" rx="30" ry="10" fill="{ctx.lin([(0, top), (1, bottom)])}" '
                   f'stroke="{lip}" stroke-width="2"/>')
    out.append(place(ctx, coin, 36, 58, 66))
    return "".join(out)


def bomb(ctx):
    out = []
    body = ctx.rad([(0, "#5B6678"), (0.6, "#263040"), (1, "#121822")], cx=0.38, cy=0.36, r=0.7)
    out.append(f'<rect x="55" y="20" width="20" height="16" rx="3" transform="rotate(40,65,28)" '
               f'fill="#7A8596" stroke="#121822" stroke-width="3"/>')
    out.append(circle(45, 60, 35, f'fill="{body}" stroke="#121822" stroke-width="3"'))
    out.append(f'<ellipse cx="33" cy="46" rx="11" ry="7" transform="rotate(-35,33,46)" '
               f'fill="#FFFFFF" fill-opacity="0.45"/>')
    out.append('<path d="M70,22 Q76,8 88,12" fill="none" stroke="#8A5A2B" stroke-width="7" stroke-linecap="round"/>')
    out.append('<path d="M70,22 Q76,8 88,12" fill="none" stroke="#D9A866" stroke-width="3.5" stroke-linecap="round"/>')
    out.append(star(88, 12, 13, 5, "#FF9A1F", stroke="#FF6A00", sw=1.5))
    out.append(star(88, 12, 7, 3, "#FFF3A0"))
    return "".join(out)


def key(ctx):
    top, bottom, lip = GOLD
    parts = [
        circ_d(28, 50, 21) + " " + circ_d(28, 50, 8.5),
        "M45,43 H90 Q93,43 93,46 V54 Q93,57 90,57 H45 Z",
        "M70,55 H79 V70 Q79,72 77,72 H72 Q70,72 70,70 Z",
        "M82,55 H91 V66 Q91,68 89,68 H84 Q82,68 82,66 Z",
    ]
    g = ctx.lin([(0, top), (1, bottom)])
    body = outlined(parts, g, lip, 2.5)
    shine = '<path d="M14,42 A16,16 0 0 1 30,30" fill="none" stroke="#FFFFFF" stroke-opacity="0.65" stroke-width="4" stroke-linecap="round"/>'
    return f'<g transform="rotate(-35,50,50)">{body}{shine}</g>'


def eye(ctx):
    almond = "M6,50 Q50,6 94,50 Q50,94 6,50 Z"
    clip = ctx.clip(f'<path d="{almond}"/>')
    iris = ctx.rad([(0, "#8FD8FF"), (0.7, BLUE[1]), (1, BLUE[2])], cx=0.45, cy=0.4)
    return (f'<path d="{almond}" fill="{WHITE}" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>'
            f'<g clip-path="{clip}">' + circle(50, 50, 21, f'fill="{iris}"')
            + circle(50, 50, 9.5, f'fill="{INK}"') + "</g>"
            + circle(43, 43, 5, 'fill="#FFFFFF"')
            + star(84, 16, 12, 4.5, GOLD[0], stroke=GOLD[2], sw=1.5))


def trophy(ctx):
    top, bottom, lip = GOLD
    g = ctx.lin([(0, top), (1, bottom)])
    handles = "M30,28 Q10,26 13,42 Q16,56 34,56 M70,28 Q90,26 87,42 Q84,56 66,56"
    out = [f'<path d="{handles}" fill="none" stroke="{lip}" stroke-width="11" stroke-linecap="round"/>',
           f'<path d="{handles}" fill="none" stroke="{top}" stroke-width="6" stroke-linecap="round"/>']
    parts = ["M26,14 H74 V36 Q74,66 50,68 Q26,66 26,36 Z",
             "M43,66 H57 V80 H43 Z",
             "M28,80 Q28,76 32,76 H68 Q72,76 72,80 V90 H28 Z"]
    out.append(outlined(parts, g, lip, 2.5))
    out.append(star(50, 38, 12, 5, "#FFF6C2", stroke=lip, sw=1.5))
    out.append('<path d="M34,20 V36 Q34,48 40,56" fill="none" stroke="#FFFFFF" stroke-opacity="0.6" stroke-width="4" stroke-linecap="round"/>')
    return "".join(out)


def crown(ctx):
    top, bottom, lip = GOLD
    g = ctx.lin([(0, top), (1, bottom)])
    parts = ["M12,74 L16,28 L36,48 L50,18 L64,48 L84,28 L88,74 Z", "M12,74 H88 V86 H12 Z"]
    return (outlined(parts, g, lip, 3) + circle(50, 60, 6, f'fill="{CORAL[1]}"')
            + circle(28, 63, 4.5, f'fill="{BLUE[1]}"') + circle(72, 63, 4.5, f'fill="{GREEN[1]}"'))


def gold_star(ctx):
    top, bottom, lip = GOLD
    g = ctx.lin([(0, top), (1, bottom)])
    return (f'<polygon points="{star_points(50, 54, 46, 21)}" fill="{lip}" stroke="{lip}" stroke-width="8" stroke-linejoin="round"/>'
            f'<polygon points="{star_points(50, 52, 46, 21)}" fill="{g}" stroke="{g}" stroke-width="4" stroke-linejoin="round"/>'
            f'<ellipse cx="40" cy="36" rx="8" ry="4.5" transform="rotate(-30,40,36)" fill="#FFFFFF" fill-opacity="0.55"/>')


def bag(ctx):
    out = [f'<g filter="{ctx.shadow(dy=3, blur=2, alpha=0.3)}">',
           '<path d="M35,40 V30 Q35,14 50,14 Q65,14 65,30 V40" fill="none" stroke="#FFFFFF" stroke-width="7" stroke-linecap="round"/>',
           '<path d="M20,36 Q20,32 24,32 H76 Q80,32 80,36 L86,84 Q86,90 80,90 H20 Q14,90 14,84 Z" fill="#FFFFFF"/>',
           "</g>", place(ctx, coin, 50, 62, 40, simple=True)]
    return "".join(out)


def gift(ctx):
    red = ctx.lin([(0, CORAL[0]), (1, CORAL[1])])
    out = [f'<g filter="{ctx.shadow(dy=3, blur=2, alpha=0.3)}">',
           f'<path d="M26,28 Q14,14 26,10 Q38,8 50,28 Q62,8 74,10 Q86,14 74,28 Z" fill="{GOLD[1]}" stroke="{GOLD[2]}" stroke-width="3" stroke-linejoin="round"/>',
           rrect(18, 44, 64, 46, 5, f'fill="{red}" stroke="{CORAL[2]}" stroke-width="3"'),
           rrect(11, 28, 78, 20, 5, f'fill="{red}" stroke="{CORAL[2]}" stroke-width="3"'),
           f'<rect x="43" y="28" width="14" height="62" fill="{GOLD[0]}" stroke="{GOLD[2]}" stroke-width="2.5"/>',
           "</g>",
           '<rect x="15" y="31" width="70" height="5" rx="2.5" fill="#FFFFFF" fill-opacity="0.4"/>']
    return "".join(out)


def people(ctx, color=WHITE):
    return (f'<g filter="{ctx.shadow(dy=3, blur=2, alpha=0.3)}">'
            f'<g fill="{color}" fill-opacity="0.75">{circle(66, 32, 13)}'
            f'<path d="M42,80 Q42,52 66,52 Q90,52 90,80 Z"/></g>'
            f'<g fill="{color}">{circle(38, 36, 16)}<path d="M8,88 Q8,58 38,58 Q68,58 68,88 Z"/></g></g>')


def person(ctx, color=WHITE):
    return (f'<g fill="{color}">{circle(50, 38, 19)}'
            f'<path d="M14,96 Q14,62 50,62 Q86,62 86,96 Z"/></g>')


def gear(ctx, color=NAVY[1]):
    return (f'<path d="{gear_path(50, 50, 46, 34, 14, teeth=8)}" fill="{color}" fill-rule="evenodd" '
            f'stroke="{color}" stroke-width="4" stroke-linejoin="round"/>')


def info_i(ctx):
    return (f'<g filter="{ctx.shadow(dy=3, blur=2, alpha=0.35)}" fill="#FFFFFF">{circle(50, 24, 10)}'
            f'{rrect(40, 40, 20, 46, 8)}</g>')


def grid(ctx):
    return "".join(rrect(x, y, 30, 30, 8, 'fill="#FFFFFF" fill-opacity="0.9"')
                   for x in (16, 54) for y in (16, 54))


def picture(ctx):
    return (rrect(8, 16, 84, 68, 10, 'fill="none" stroke="#FFFFFF" stroke-width="6"')
            + '<path d="M16,76 L38,50 L54,66 L64,56 L84,76 Z" fill="#FFFFFF"/>'
            + circle(68, 36, 8, 'fill="#FFFFFF"'))


# UI symbols (white strokes) ------------------------------------------------------------------

def back_arrow(ctx):
    return white_stroke(ctx, "M74,50 H30 M50,28 L28,50 L50,72", 13)


def close_x(ctx):
    return white_stroke(ctx, "M30,30 L70,70 M70,30 L30,70", 14)


def chevron(ctx):
    return white_stroke(ctx, "M38,22 L66,50 L38,78", 15)


def arrow_up(ctx, color=WHITE):
    return white_stroke(ctx, "M50,82 V24 M26,46 L50,22 L74,46", 14, color=color)


def ffw(ctx):
    d = "M16,26 L48,50 L16,74 Z M52,26 L84,50 L52,74 Z"
    return (f'<g filter="{ctx.shadow(dy=3, blur=2, alpha=0.35)}"><path d="{d}" fill="#FFFFFF" stroke="#FFFFFF" '
            f'stroke-width="9" stroke-linejoin="round"/></g>')


def speaker(ctx, on=True):
    body = "M14,38 H32 L56,18 V82 L32,62 H14 Z"
    out = [f'<g filter="{ctx.shadow(dy=3, blur=2, alpha=0.35)}">',
           f'<path d="{body}" fill="#FFFFFF" stroke="#FFFFFF" stroke-width="6" stroke-linejoin="round"/>']
    if on:
        out.append('<path d="M68,36 Q77,50 68,64 M78,24 Q94,50 78,76" fill="none" stroke="#FFFFFF" '
                   'stroke-width="8" stroke-linecap="round"/>')
    else:
        out.append('<path d="M68,38 L90,62 M90,38 L68,62" fill="none" stroke="#FFFFFF" stroke-width="9" '
                   'stroke-linecap="round"/>')
    out.append("</g>")
    return "".join(out)


def arrow_right_fat(ctx):
    """The tutorial's pointer: a chunky yellow arrow with an ink outline, pointing right."""
    d = "M10,38 H54 V18 L92,50 L54,82 V62 H10 Z"
    g = ctx.lin([(0, "#FFF09A"), (1, GOLD[1])])
    return (f'<path d="{d}" fill="{INK}" stroke="{INK}" stroke-width="10" stroke-linejoin="round"/>'
            f'<path d="{d}" fill="{g}" stroke="{g}" stroke-width="2" stroke-linejoin="round"/>')


def question(ctx, color=INK):
    return (f'<path d="M32,36 Q32,14 50,14 Q70,14 70,34 Q70,46 56,52 Q50,55 50,64" fill="none" '
            f'stroke="{color}" stroke-width="13" stroke-linecap="round" stroke-linejoin="round"/>'
            + circle(50, 84, 8, f'fill="{color}"'))


def pin(ctx):
    head = ctx.rad([(0, "#FF9C8C"), (1, CORAL[2])], cx=0.4, cy=0.35)
    return ('<path d="M50,56 L50,96" stroke="#8C97A3" stroke-width="6" stroke-linecap="round"/>'
            + circle(50, 32, 28, f'fill="{head}" stroke="{CORAL[2]}" stroke-width="3"')
            + f'<ellipse cx="40" cy="22" rx="9" ry="6" fill="#FFFFFF" fill-opacity="0.55"/>')
