"""Small SVG text tools: recolour a template, mirror a picture, make a silhouette, colour maths."""

from __future__ import annotations

import colorsys
import re


def recolour(svg: str, mapping: dict[str, str]) -> str:
    """Swaps the template's key colours (exact, case-insensitive hex) for new ones."""
    for old, new in mapping.items():
        svg = re.sub(re.escape(old), new, svg, flags=re.IGNORECASE)
    return svg


def replace_once(svg: str, old: str, new: str) -> str:
    if old not in svg:
        raise ValueError(f"template has no {old!r}")
    return svg.replace(old, new)


def mirror(svg: str, width: float) -> str:
    """The same picture flipped left to right."""
    opening = re.search(r"<svg\b[^>]*>", svg)
    if not opening:
        raise ValueError("not an SVG document")
    head, body = svg[: opening.end()], svg[opening.end():]
    body = body.replace("</svg>", "</g></svg>")
    return f'{head}<g transform="translate({width:g} 0) scale(-1 1)">{body}'


def silhouette(svg: str, colour: str = "#000000") -> str:
    """Every painted fill and stroke in one colour: the shadow of a picture."""
    svg = re.sub(r'\b(fill|stroke)="(?!none")[^"]*"', rf'\1="{colour}"', svg)
    svg = re.sub(r"\b(fill|stroke):\s*(?!none)[^;\"]+", rf"\1:{colour}", svg)
    return svg


def shade(colour: str, amount: float, saturation: float = 1.0) -> str:
    """A darker (amount > 0) or lighter (amount < 0) version of a hex colour, hue kept;
    `saturation` below 1 greys it a little, which makes outlines softer."""
    r, g, b = (int(colour[i:i + 2], 16) / 255 for i in (1, 3, 5))
    h, lightness, s = colorsys.rgb_to_hls(r, g, b)
    if amount >= 0:
        lightness *= 1 - amount
    else:
        lightness += (1 - lightness) * -amount
    r, g, b = colorsys.hls_to_rgb(h, max(0.0, min(1.0, lightness)), s * saturation)
    return "#" + "".join(f"{round(c * 255):02x}" for c in (r, g, b))
