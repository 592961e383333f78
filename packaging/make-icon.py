"""Makes the app's square icon from the wordmark: the logo on a rounded tile of the game's sky.

Usage: make-icon.py LOGO_SVG OUT_SVG
"""

import re
import sys
from pathlib import Path

SIDE = 512
MARGIN = 28  # the tile's inset from the icon's edge
PAD = 6  # the wordmark's inset from the tile's edge


def main(logo_path: str, out_path: str) -> int:
    logo = Path(logo_path).read_text(encoding="utf-8")
    box = re.search(r'viewBox="([-\d.\s]+)"', logo)
    body = re.search(r"<svg[^>]*>(.*)</svg>", logo, re.S)
    if not box or not body:
        print(f"make-icon: {logo_path} has no viewBox or no <svg> body", file=sys.stderr)
        return 1
    _, _, w, h = (float(v) for v in box.group(1).split())
    tile = SIDE - 2 * MARGIN
    width = tile - 2 * PAD
    height = width * h / w
    y = (SIDE - height) / 2
    icon = f"""<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 {SIDE} {SIDE}" width="{SIDE}" height="{SIDE}">
  <defs>
    <linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#7fd0fa"/>
      <stop offset="1" stop-color="#e4f7ff"/>
    </linearGradient>
  </defs>
  <rect x="{MARGIN}" y="{MARGIN}" width="{tile}" height="{tile}" rx="96" fill="url(#sky)"/>
  <path d="M{MARGIN} {SIDE - MARGIN - 120} q{tile / 2} -70 {tile} 0 v24 a96 96 0 0 1 -96 96 h{-(tile - 192)} a96 96 0 0 1 -96 -96 z" fill="#8fd67a"/>
  <svg x="{MARGIN + PAD}" y="{y:.1f}" width="{width}" height="{height:.1f}" viewBox="{box.group(1)}">{body.group(1)}</svg>
</svg>
"""
    Path(out_path).write_text(icon, encoding="utf-8")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(main(sys.argv[1], sys.argv[2]))
