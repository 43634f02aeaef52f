"""Flags of the content languages, drawn into any rectangle (stretched, as square badges want)."""

from lib import fmt, rrect


def _frame(x, y, w, h, vw, vh, body):
    return (f'<g transform="translate({fmt(x)},{fmt(y)}) scale({fmt(w / vw)},{fmt(h / vh)})">'
            f"{body}</g>")


def union_jack(ctx, x, y, w, h):
    tri = ctx.clip('<path d="M30,15 H60 V30 Z V30 H0 Z H0 V0 Z V0 H60 Z"/>')
    body = ('<rect width="60" height="30" fill="#012169"/>'
            '<path d="M0,0 L60,30 M60,0 L0,30" stroke="#FFFFFF" stroke-width="6"/>'
            f'<path d="M0,0 L60,30 M60,0 L0,30" stroke="#C8102E" stroke-width="4" clip-path="{tri}"/>'
            '<path d="M30,0 V30 M0,15 H60" stroke="#FFFFFF" stroke-width="10"/>'
            '<path d="M30,0 V30 M0,15 H60" stroke="#C8102E" stroke-width="6"/>')
    return _frame(x, y, w, h, 60, 30, body)


def nordic(ctx, x, y, w, h, field, cross):
    # The cross sits towards the hoist, as on the real flags (proportions of a square badge).
    body = (f'<rect width="100" height="100" fill="{field}"/>'
            f'<rect x="28" y="0" width="17" height="100" fill="{cross}"/>'
            f'<rect x="0" y="41.5" width="100" height="17" fill="{cross}"/>')
    return _frame(x, y, w, h, 100, 100, body)


def dannebrog(ctx, x, y, w, h):
    return nordic(ctx, x, y, w, h, "#C8102E", "#FFFFFF")


def swedish(ctx, x, y, w, h):
    return nordic(ctx, x, y, w, h, "#006AA7", "#FECC02")


FLAGS = {"en": union_jack, "da": dannebrog, "sv": swedish}


def flag_badge(ctx, code, x, y, s, r=None, border=2.5, shadow=True):
    """A square flag with rounded corners, a white rim, gloss and a soft shadow."""
    r = s * 0.22 if r is None else r
    clip = ctx.clip(rrect(x, y, s, s, r))
    gloss = ctx.lin([(0, "#FFFFFF", 0.45), (1, "#FFFFFF", 0.0)])
    sh = f'filter="{ctx.shadow(dy=s * 0.03, blur=s * 0.03, alpha=0.35)}"' if shadow else ""
    white = 'fill="#FFFFFF"'
    shine = rrect(x, y, s, s * 0.48, 0, f'fill="{gloss}"')
    return (f"<g {sh}>{rrect(x, y, s, s, r, white)}</g>"
            f'<g clip-path="{clip}">{FLAGS[code](ctx, x, y, s, s)}{shine}</g>'
            + rrect(x + border / 2, y + border / 2, s - border, s - border, r - border / 2,
                    f'fill="none" stroke="#FFFFFF" stroke-width="{fmt(border)}"'))
