"""Colouring pages made from pictures of the Twemoji set, checked as they are made.

Every fill of a picture becomes white with a dark outline, so the page's light areas are the
picture's own shapes; the original fills give each area its colour for colour by number. A page
is refused, and the build stops, unless it has 3 to 30 areas, none smaller than 0.3 % of the page,
and a marker (where the number goes) at least 3 pixels from any line in every area, one each.

A game's content.py asks for pages with `page_jobs(folder, codes, set_folder)` from its
`more_pictures` hook. For each code it gets two assets:
  Assets/Sprites/<folder>/page_<code>.png   the line drawing
  Assets/Json/<folder>/page_<code>.json     {"size": [w, h], "ppu": p, "areas": [{"marker": [x, y],
                                             "local": [x, y], "colour": "#rrggbb", "pixels": n}, ...]}
Markers are texture pixels (origin top-left); "local" is the same point in the sprite's own units
(pivot in the centre, y up). Areas come in the engine's order: light means red above 50, four
neighbours join, single pixels are no area, and areas are numbered by their first pixel counting
from the bottom row up, each row left to right.

The checks need numpy and Pillow (python3-numpy, python3-pil). When the Python running the build
is not the system's own, they run in the system's Python, where those packages are.
"""

from __future__ import annotations

import json
import re
import subprocess
import sys
import tempfile
from pathlib import Path

from common import Asset, Job, part_path, publish

STROKE = "#222222"
STROKE_WIDTH = "0.6"  # of the pictures' 36-unit box
LIGHT_ABOVE = 50
MIN_AREAS, MAX_AREAS = 3, 30
MIN_AREA_SHARE = 0.003
MARKER_CLEARANCE = 3  # pixels
PAGE_SIZE = (1024, 1024)
PAGE_PPU = 1024 / 8.6  # a page is 8.6 units across: most of the play field's height
CHECKS = "coloring pages v1"  # part of every page's recipe: change it when the checks change
SYSTEM_PYTHON = "/usr/bin/python3"

_OUTLINE = f'fill="#FFFFFF" stroke="{STROKE}" stroke-width="{STROKE_WIDTH}" stroke-linejoin="round"'


def framed(svg: str) -> str:
    """The picture with room around its 36-unit box, so outlines along its edges are not cut off."""
    return svg.replace('viewBox="0 0 36 36"', 'viewBox="-0.6 -0.6 37.2 37.2"', 1)


def line_drawing(svg: str) -> str:
    """The picture with every fill white and outlined. Shapes without a fill of their own take the
    same from the drawing's root, so nothing stays black."""
    out = re.sub(r'fill="#[0-9A-Fa-f]{3,8}"', _OUTLINE, framed(svg))
    opening = re.search(r"<svg\b[^>]*>", out)
    if not opening:
        raise ValueError("not an SVG document")
    root = opening.group(0)
    return out.replace(root, root[:-1] + f' {_OUTLINE} stroke-linecap="round">', 1)


def page_jobs(folder: str, codes: list[str], set_folder: Path, size: tuple[int, int] = PAGE_SIZE,
              ppu: float = PAGE_PPU) -> list[Job]:
    import twemoji  # the picture set is only needed where pages are made

    jobs = []
    for code in codes:
        original = framed(twemoji.svg(set_folder, code))
        line = line_drawing(original)
        recipe = f"{CHECKS}|{size}|{ppu}|{original}"
        name = f"page_{code}"
        png = Asset(path=f"Assets/Sprites/{folder}/{name}.png", file=f"sprites/{folder.lower()}/{name}.png",
                    label="Sprites", kind="sprite", ppu=ppu, pivot=(0.5, 0.5))
        info = Asset(path=f"Assets/Json/{folder}/{name}.json", file=f"sprites/{folder.lower()}/{name}.json",
                     label="Json", kind="text")
        args = (code, line, original, *size, ppu)
        jobs.append(Job(asset=png, group="colouring pages", recipe="png|" + recipe, make=make_page, args=args))
        jobs.append(Job(asset=info, group="colouring page notes", recipe="json|" + recipe, make=make_info, args=args))
    return jobs


# --- making ----------------------------------------------------------------------------------------


def _render(svg: str, width: int, height: int, dest: Path) -> None:
    result = subprocess.run(["rsvg-convert", "--width", str(width), "--height", str(height), "--format", "png",
                             "--output", str(dest)], input=svg.encode(), capture_output=True)
    if result.returncode != 0:
        raise RuntimeError(f"rsvg-convert failed: {result.stderr.decode().strip()}")


def _checked(code: str, line: str, original: str, width: int, height: int, ppu: float, keep: Path | None) -> dict:
    """Renders the page (into `keep` when given) and its original, and checks the page."""
    with tempfile.TemporaryDirectory(prefix="coloring-page-") as tmp:
        line_png = keep or Path(tmp) / "line.png"
        original_png = Path(tmp) / "original.png"
        _render(line, width, height, line_png)
        _render(original, width, height, original_png)
        try:
            import numpy  # noqa: F401
            import PIL  # noqa: F401
        except ImportError:
            return _analyse_elsewhere(line_png, original_png, ppu, code)
        return analyse(line_png, original_png, ppu, code)


def make_page(dest: str, code: str, line: str, original: str, width: int, height: int, ppu: float) -> None:
    part = part_path(dest)
    _checked(code, line, original, width, height, ppu, Path(part))
    publish(part, dest)


def make_info(dest: str, code: str, line: str, original: str, width: int, height: int, ppu: float) -> None:
    info = _checked(code, line, original, width, height, ppu, None)
    part = part_path(dest)
    Path(part).write_text(json.dumps(info, indent=1) + "\n", encoding="utf-8")
    publish(part, dest)


def _analyse_elsewhere(line_png: Path, original_png: Path, ppu: float, code: str) -> dict:
    if not Path(SYSTEM_PYTHON).is_file():
        raise RuntimeError("the page checks need numpy and Pillow (python3-numpy, python3-pil)")
    result = subprocess.run([SYSTEM_PYTHON, "-B", __file__, str(line_png), str(original_png), str(ppu), code],
                            capture_output=True, text=True)
    if result.returncode != 0:
        raise RuntimeError(result.stderr.strip().splitlines()[-1] if result.stderr.strip() else "page check failed")
    return json.loads(result.stdout)


# --- checking --------------------------------------------------------------------------------------


def _areas(light):
    """Labels of the light areas, numbered as the engine numbers them, single pixels dropped.
    Returns (labels, sizes): labels -1 where there is no area."""
    import numpy as np

    h, w = light.shape
    runs = []  # (y, x0, x1), bottom row first
    row_start = [0]
    for s in range(h):
        y = h - 1 - s
        edges = np.diff(np.concatenate(([0], light[y].astype(np.int8), [0])))
        for x0, x1 in zip(np.flatnonzero(edges == 1), np.flatnonzero(edges == -1)):
            runs.append((y, int(x0), int(x1)))
        row_start.append(len(runs))
    parent = list(range(len(runs)))

    def root(i):
        while parent[i] != i:
            parent[i] = parent[parent[i]]
            i = parent[i]
        return i

    for s in range(1, h):
        a, a_end, b, b_end = row_start[s - 1], row_start[s], row_start[s], row_start[s + 1]
        while a < a_end and b < b_end:
            _, ax0, ax1 = runs[a]
            _, bx0, bx1 = runs[b]
            if ax0 < bx1 and bx0 < ax1:
                ra, rb = root(a), root(b)
                if ra != rb:
                    parent[max(ra, rb)] = min(ra, rb)
            if ax1 < bx1:
                a += 1
            else:
                b += 1
    first_seen: dict[int, int] = {}
    sizes: list[int] = []
    owner = []
    for i, (_, x0, x1) in enumerate(runs):
        r = root(i)
        if r not in first_seen:
            first_seen[r] = len(sizes)
            sizes.append(0)
        owner.append(first_seen[r])
        sizes[first_seen[r]] += x1 - x0
    kept = {}
    for k, n in enumerate(sizes):
        if n >= 2:
            kept[k] = len(kept)
    labels = np.full((h, w), -1, dtype=np.int32)
    for (y, x0, x1), k in zip(runs, owner):
        if k in kept:
            labels[y, x0:x1] = kept[k]
    return labels, [n for k, n in enumerate(sizes) if k in kept]


def _depth_layers(mask):
    """Successive 3x3 erosions of `mask` (padded with nothing around it): the list of non-empty layers."""
    import numpy as np

    layers = []
    m = np.pad(mask, 1)
    while m.any():
        layers.append(m[1:-1, 1:-1])
        e = m.copy()
        e[1:-1, 1:-1] = (m[1:-1, 1:-1] & m[:-2, 1:-1] & m[2:, 1:-1] & m[1:-1, :-2] & m[1:-1, 2:] & m[:-2, :-2]
                         & m[:-2, 2:] & m[2:, :-2] & m[2:, 2:])
        e[0, :] = e[-1, :] = False
        e[:, 0] = e[:, -1] = False
        m = e
    return layers


def _clear_around(labels, k, x, y, r):
    h, w = labels.shape
    for dy in range(-r, r + 1):
        for dx in range(-r, r + 1):
            if dx * dx + dy * dy > r * r:
                continue
            px, py = x + dx, y + dy
            if not (0 <= px < w and 0 <= py < h) or labels[py, px] != k:
                return False
    return True


def analyse(line_png: Path, original_png: Path, ppu: float, code: str = "") -> dict:
    """The page's areas with their markers and colours; ValueError naming what is wrong."""
    import numpy as np
    from PIL import Image

    line = np.asarray(Image.open(line_png).convert("RGBA"))
    original = np.asarray(Image.open(original_png).convert("RGBA"))
    h, w = line.shape[:2]
    labels, sizes = _areas(line[:, :, 0] > LIGHT_ABOVE)
    problems = []
    if not MIN_AREAS <= len(sizes) <= MAX_AREAS:
        problems.append(f"{len(sizes)} areas, not {MIN_AREAS} to {MAX_AREAS}")
    areas = []
    for k, n in enumerate(sizes):
        if n < MIN_AREA_SHARE * w * h:
            problems.append(f"area {k} is {100 * n / (w * h):.2f} % of the page, under {100 * MIN_AREA_SHARE:g} %")
            continue
        ys, xs = np.nonzero(labels == k)
        y0, y1, x0, x1 = ys.min(), ys.max() + 1, xs.min(), xs.max() + 1
        layers = _depth_layers(labels[y0:y1, x0:x1] == k)
        deepest = np.argwhere(layers[-1])  # (row, column) pairs
        centre = deepest.mean(axis=0)
        my, mx = deepest[np.argmin(((deepest - centre) ** 2).sum(axis=1))]
        mx, my = int(mx + x0), int(my + y0)
        if labels[my, mx] != k or not _clear_around(labels, k, mx, my, MARKER_CLEARANCE):
            problems.append(f"area {k} has no room for a marker {MARKER_CLEARANCE} px from its lines")
            continue
        inner = layers[min(2, len(layers) - 1)]
        colours = original[y0:y1, x0:x1][inner]
        colours = colours[colours[:, 3] >= 200][:, :3]
        if len(colours) == 0:
            problems.append(f"area {k} has no colour in the picture")
            continue
        packed = (colours[:, 0].astype(np.int64) << 16) | (colours[:, 1].astype(np.int64) << 8) | colours[:, 2]
        values, counts = np.unique(packed, return_counts=True)
        colour = int(values[np.argmax(counts)])
        areas.append({"marker": [mx, my],
                      "local": [round((mx + 0.5 - w / 2) / ppu, 4), round((h / 2 - my - 0.5) / ppu, 4)],
                      "colour": f"#{colour:06x}", "pixels": int(n)})
    markers = {tuple(a["marker"]) for a in areas}
    if len(markers) != len(areas):
        problems.append("two areas share a marker")
    if problems:
        raise ValueError(f"colouring page {code}: " + "; ".join(problems))
    return {"size": [w, h], "ppu": round(ppu, 4), "areas": areas}


if __name__ == "__main__":
    # Run by the system's Python for a build whose own Python lacks numpy or Pillow.
    try:
        print(json.dumps(analyse(Path(sys.argv[1]), Path(sys.argv[2]), float(sys.argv[3]), sys.argv[4])))
    except ValueError as error:
        print(error, file=sys.stderr)
        sys.exit(1)
