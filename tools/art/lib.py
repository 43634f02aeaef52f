"""Drawing kit shared by every picture of the game.

Every picture is an SVG whose viewBox is in points and whose pixel size is twice that
(a 640-pixel-wide phone shows 320 points). Shapes follow one look: rounded "candy" bodies
with a darker lip underneath, a soft gloss on top and a soft navy drop shadow.
"""

import math

# Palette ---------------------------------------------------------------------------------
INK = "#19374B"          # the riddle text colour; outlines and shadows use it too
WHITE = "#FFFFFF"

SKY_TOP, SKY_MID, SKY_BOTTOM = "#35B3EE", "#79D0F6", "#D2F0FC"

CREAM = ("#FFFCF3", "#FAE8C4", "#D9B479")      # top, bottom, lip
ORANGE = ("#FFB54A", "#FF8A1E", "#D8640E")
CORAL = ("#FF8C78", "#F45A4C", "#C63D38")
GREEN = ("#84E386", "#36BF57", "#23913F")
BLUE = ("#62C4FF", "#2C90E6", "#1B68B2")
GOLD = ("#FFE47E", "#FFB62A", "#D7870B")
NAVY = ("#2E6595", "#1C4468", "#122F49")
GREY = ("#F4F6F8", "#C9D1D8", "#98A3AD")
TINTABLE = ("#FFFFFF", "#E6E6E6", "#B3B3B3")    # plates the code tints by colour

PANEL_FILL = ("#FFFBF2", "#FFF1D8")
PANEL_EDGE = "#F2D7A6"


class Ctx:
    """Collects <defs> for one SVG file and hands out ids unique inside it."""

    def __init__(self):
        self.defs = []
        self.n = 0

    def id(self, prefix="d"):
        self.n += 1
        return f"{prefix}{self.n}"

    def lin(self, stops, x1=0, y1=0, x2=0, y2=1):
        """Linear gradient in object bounding-box units; stops: [(offset, colour[, opacity])]."""
        gid = self.id("g")
        s = "".join(_stop(st) for st in stops)
        self.defs.append(
            f'<linearGradient id="{gid}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}">{s}</linearGradient>')
        return f"url(#{gid})"

    def rad(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None):
        gid = self.id("r")
        s = "".join(_stop(st) for st in stops)
        f = ""
        if fx is not None:
            f = f' fx="{fx}" fy="{fy}"'
        self.defs.append(f'<radialGradient id="{gid}" cx="{cx}" cy="{cy}" r="{r}"{f}>{s}</radialGradient>')
        return f"url(#{gid})"

    def shadow(self, dy=1.5, blur=1.2, alpha=0.35, color=INK, dx=0):
        fid = self.id("f")
        self.defs.append(
            f'<filter id="{fid}" x="-30%" y="-30%" width="160%" height="170%" color-interpolation-filters="sRGB">'
            f'<feGaussianBlur in="SourceAlpha" stdDeviation="{blur}"/>'
            f'<feOffset dx="{dx}" dy="{dy}" result="o"/>'
            f'<feFlood flood-color="{color}" flood-opacity="{alpha}"/>'
            f'<feComposite in2="o" operator="in" result="s"/>'
            f'<feMerge><feMergeNode in="s"/><feMergeNode in="SourceGraphic"/></feMerge></filter>')
        return f"url(#{fid})"

    def blur(self, sd):
        fid = self.id("b")
        self.defs.append(
            f'<filter id="{fid}" x="-50%" y="-50%" width="200%" height="200%">'
            f'<feGaussianBlur stdDeviation="{sd}"/></filter>')
        return f"url(#{fid})"

    def clip(self, inner):
        cid = self.id("c")
        self.defs.append(f'<clipPath id="{cid}">{inner}</clipPath>')
        return f"url(#{cid})"


def _stop(st):
    off, col = st[0], st[1]
    op = f' stop-opacity="{st[2]}"' if len(st) > 2 else ""
    return f'<stop offset="{off}" stop-color="{col}"{op}/>'


def document(w, h, body, ctx):
    defs = f"<defs>{''.join(ctx.defs)}</defs>" if ctx.defs else ""
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{fmt(2 * w)}" height="{fmt(2 * h)}" '
            f'viewBox="0 0 {fmt(w)} {fmt(h)}">{defs}{body}</svg>\n')


def fmt(v):
    v = round(v, 3)
    return str(int(v)) if v == int(v) else str(v)


# Shapes ------------------------------------------------------------------------------------

def rrect(x, y, w, h, r, extra=""):
    r = min(r, w / 2, h / 2)
    return f'<rect x="{fmt(x)}" y="{fmt(y)}" width="{fmt(w)}" height="{fmt(h)}" rx="{fmt(r)}" {extra}/>'


def tab_path(x, y, w, h, r, flat="right"):
    """A rounded rectangle with one straight side, for tabs that hang on a screen edge."""
    if flat == "right":
        return (f"M{fmt(x + w)},{fmt(y)} H{fmt(x + r)} Q{fmt(x)},{fmt(y)} {fmt(x)},{fmt(y + r)} "
                f"V{fmt(y + h - r)} Q{fmt(x)},{fmt(y + h)} {fmt(x + r)},{fmt(y + h)} H{fmt(x + w)} Z")
    return (f"M{fmt(x)},{fmt(y)} H{fmt(x + w - r)} Q{fmt(x + w)},{fmt(y)} {fmt(x + w)},{fmt(y + r)} "
            f"V{fmt(y + h - r)} Q{fmt(x + w)},{fmt(y + h)} {fmt(x + w - r)},{fmt(y + h)} H{fmt(x)} Z")


def candy(ctx, x, y, w, h, r, colors, lip=3.0, gloss=True, shadow=True, rim=True, shape=None):
    """A pressable body: lip below, gradient face, thin light rim and a gloss band.

    (x, y, w, h) is the whole body including its lip. `shape` may give a function
    (x, y, w, h) -> svg element string with the fill left open, for non-rectangular bodies.
    """
    top, bottom, lipc = colors
    if shape is None:
        def shape(sx, sy, sw, sh, attrs):
            return rrect(sx, sy, sw, sh, r, attrs)
    face_h = h - lip
    out = []
    sh = f'filter="{ctx.shadow(dy=1.2, blur=1.1, alpha=0.30)}"' if shadow else ""
    out.append(f"<g {sh}>")
    out.append(shape(x, y + lip, w, face_h, f'fill="{lipc}"'))
    out.append(shape(x, y, w, face_h, f'fill="{ctx.lin([(0, top), (1, bottom)])}"'))
    out.append("</g>")
    if rim:
        out.append(shape(x + 0.6, y + 0.6, w - 1.2, face_h - 1.2,
                         'fill="none" stroke="#FFFFFF" stroke-opacity="0.45" stroke-width="1"'))
    if gloss:
        gh = face_h * 0.46
        g = ctx.lin([(0, "#FFFFFF", 0.55), (1, "#FFFFFF", 0.06)])
        inset = max(2.0, min(r * 0.45, w * 0.08))
        out.append(shape(x + inset, y + 1.6, w - 2 * inset, gh, f'fill="{g}"'))
    return "".join(out)


def panel(ctx, x, y, w, h, r=18, border=3.0):
    """The cream card behind menus and dialogs."""
    out = [f'<g filter="{ctx.shadow(dy=3, blur=3, alpha=0.35)}">',
           rrect(x, y, w, h, r, f'fill="{WHITE}"'), "</g>",
           rrect(x + border, y + border, w - 2 * border, h - 2 * border, r - border * 0.7,
                 f'fill="{ctx.lin([(0, PANEL_FILL[0]), (1, PANEL_FILL[1])])}" stroke="{PANEL_EDGE}" stroke-width="1.2"')]
    return "".join(out)


def circle(cx, cy, r, extra=""):
    return f'<circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r)}" {extra}/>'


def star_points(cx, cy, ro, ri, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        a = math.radians(rot + i * 180 / n)
        rr = ro if i % 2 == 0 else ri
        pts.append(f"{fmt(cx + rr * math.cos(a))},{fmt(cy + rr * math.sin(a))}")
    return " ".join(pts)


def star(cx, cy, ro, ri, fill, stroke=None, sw=0, extra=""):
    st = f'stroke="{stroke}" stroke-width="{fmt(sw)}" stroke-linejoin="round"' if stroke else ""
    return f'<polygon points="{star_points(cx, cy, ro, ri)}" fill="{fill}" {st} {extra}/>'


def gear_path(cx, cy, ro, ri, hole, teeth=8):
    pts = []
    step = 2 * math.pi / teeth
    for i in range(teeth):
        a0 = i * step
        for (da, rr) in ((-0.30, ri), (-0.17, ro), (0.17, ro), (0.30, ri)):
            a = a0 + da * step * 1.6
            pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    d = "M" + " L".join(f"{fmt(px)},{fmt(py)}" for px, py in pts) + " Z"
    d += (f" M{fmt(cx + hole)},{fmt(cy)} A{fmt(hole)},{fmt(hole)} 0 1 0 {fmt(cx - hole)},{fmt(cy)} "
          f"A{fmt(hole)},{fmt(hole)} 0 1 0 {fmt(cx + hole)},{fmt(cy)} Z")
    return d


def text(x, y, s, size, fill=WHITE, anchor="middle", weight="bold", family="Comfortaa", extra=""):
    return (f'<text x="{fmt(x)}" y="{fmt(y)}" font-family="{family}" font-weight="{weight}" '
            f'font-size="{fmt(size)}" text-anchor="{anchor}" fill="{fill}" {extra}>{s}</text>')
