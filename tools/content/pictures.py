"""Every picture of the game: what it is drawn from, its size, its catalogue path.

Sizes follow the screens they are shown on: full-screen art at 1920x1080, UI at twice its
on-screen size on a 1280x720 screen, balloons about 256 px tall, pictures 256 px square.
The game world is 11.52 units high, so pixels-per-unit say how big each sprite appears.
"""

from __future__ import annotations

import string
import subprocess
from pathlib import Path

import art
import twemoji
from common import ART, Asset, Job, part_path, publish, read_text

PPU_SCREEN = 1080 / 11.52  # 93.75: full-screen art fills the screen height
PPU_UI = 2 * 720 / 11.52  # 125: UI is drawn at twice its size on a 720-pixel-high screen
PPU_BALLOON = 140.0  # a 256 px balloon is about 1.8 units tall
PPU_PICTURE = 128.0  # a 256 px picture is 2 units across
PPU_EFFECT = 128.0

CENTRE = (0.5, 0.5)
# Pivots are (0, 0) bottom-left to (1, 1) top-right. The balloon's is the bottom of its knot
# (y 236 of 256), where the string ties on; the string hangs from its top.
BALLOON_PIVOT = (0.5, 20 / 256)
STRING_PIVOT = (0.5, 1.0)
# The tip of the upward pointing finger, so the tutorial hand points at what it is placed on.
FINGER_PIVOT = (0.37, 0.97)

# One bright palette for balloons, letters, confetti and tiles.
PALETTE = {
    "red": "#ff5a5f",
    "orange": "#ffa53f",
    "yellow": "#ffd23f",
    "green": "#5bd16b",
    "blue": "#3fa9f5",
    "purple": "#9b6bff",
    "pink": "#ff7eb6",
    "teal": "#2ec4b6",
}

# Picture-set code points (file names of @twemoji/svg).
ANIMALS = {
    "cat": "1f431", "dog": "1f436", "cow": "1f42e", "pig": "1f437",
    "lion": "1f981", "frog": "1f438", "duck": "1f986", "rabbit": "1f430",
    "bear": "1f43b", "monkey": "1f435", "elephant": "1f418", "horse": "1f434",
    "sheep": "1f411", "chicken": "1f414", "fish": "1f41f", "owl": "1f989",
}
# Shapes the set draws well; the rest are ours (content/art/shapes/).
SET_SHAPES = {"circle": "1f534", "square": "1f7e6", "star": "2b50", "heart": "2764", "diamond": "1f537"}
OWN_SHAPES = ["triangle", "oval", "rectangle"]
SET_ICONS = {"balloons": "1f388", "animals": "1f43e", "colours": "1f3a8", "music": "1f3b5", "puzzle": "1f9e9",
             "stars": "2b50"}
# Ours: they match the letter and number pictures and sit well on any tile colour.
OWN_ICONS = ["letters", "numbers", "shapes"]
FINGER = "1f446"

# The SVG text and the size decide a picture, so they make its recipe (with the way it is
# rendered: change this when render_png changes).
RENDERER = "rsvg-convert png v1"


def render_png(dest: str, svg: str, width: int, height: int) -> None:
    part = part_path(dest)
    result = subprocess.run(
        ["rsvg-convert", "--width", str(width), "--height", str(height), "--format", "png", "--output", part],
        input=svg.encode(), capture_output=True)
    if result.returncode != 0:
        raise RuntimeError(f"rsvg-convert failed: {result.stderr.decode().strip()}")
    publish(part, dest)


def _picture(path: str, svg: str, size: tuple[int, int], ppu: float, pivot=CENTRE) -> Job:
    folder, name = path.split("/")[-2:]
    asset = Asset(path=f"Assets/Sprites/{path}", file=f"sprites/{folder.lower()}/{name}", label="Sprites",
                  kind="sprite", ppu=ppu, pivot=pivot)
    recipe = f"{RENDERER}|{size}|{svg}"
    return Job(asset=asset, group="pictures", recipe=recipe, make=render_png, args=(svg, *size))


def _own(name: str) -> str:
    return read_text(ART / name)


def balloons() -> list[Job]:
    template = _own("balloons/balloon.svg")
    keys = ("#ff5a5f", "#e0474c", "#b8383c")  # body, shade, outline in the template

    def coloured(body: str, shade: str, outline: str) -> str:
        return art.recolour(template, dict(zip(keys, (body, shade, outline))))

    jobs = [_picture(f"Balloons/balloon_{name}.png", coloured(c, art.shade(c, 0.15), art.shade(c, 0.32, 0.7)),
                     (200, 256), PPU_BALLOON, BALLOON_PIVOT) for name, c in PALETTE.items()]
    # Light greys only, so a tint multiplied over it gives any colour with its shading intact.
    jobs.append(_picture("Balloons/balloon_white.png", coloured("#ffffff", "#e4e8ec", "#b4bcc6"),
                         (200, 256), PPU_BALLOON, BALLOON_PIVOT))
    jobs.append(_picture("Balloons/string.png", _own("balloons/string.svg"), (40, 200), PPU_BALLOON, STRING_PIVOT))
    return jobs


def backgrounds() -> list[Job]:
    jobs = [_picture(f"Backgrounds/{name}.png", _own(f"backgrounds/{name}.svg"), (1920, 1080), PPU_SCREEN)
            for name in ("day", "sunset", "meadow")]
    jobs.append(_picture("Backgrounds/cloud.png", _own("backgrounds/cloud.svg"), (480, 280), PPU_SCREEN))
    jobs.append(_picture("Backgrounds/cloud_small.png", _own("backgrounds/cloud_small.svg"), (320, 180), PPU_SCREEN))
    curtain = _own("transition/curtain.svg")
    jobs.append(_picture("Transition/curtain_left.png", curtain, (1200, 1080), PPU_SCREEN))
    jobs.append(_picture("Transition/curtain_right.png", art.mirror(curtain, 1200), (1200, 1080), PPU_SCREEN))
    return jobs


def ui(finger_svg: str) -> list[Job]:
    def item(name: str, source: str, size: tuple[int, int]) -> Job:
        return _picture(f"UI/{name}.png", _own(f"ui/{source}.svg"), size, PPU_UI)

    jobs = [
        item("button_play", "play", (320, 320)),
        item("button_back", "back", (160, 160)),
        item("button_settings", "settings", (160, 160)),
        item("button_close", "close", (160, 160)),
        item("toggle_music_on", "music_on", (160, 160)),
        item("toggle_music_off", "music_off", (160, 160)),
        item("toggle_sound_on", "sound_on", (160, 160)),
        item("toggle_sound_off", "sound_off", (160, 160)),
        item("lock", "lock", (160, 160)),
        item("panel", "panel", (1120, 760)),
        item("key", "key", (176, 176)),
        item("year_slot", "year_slot", (144, 192)),
        item("star", "star", (128, 128)),
        item("heart", "heart", (128, 128)),
        item("logo", "logo", (1024, 480)),
    ]
    button = _own("ui/button.svg")
    for name in ("green", "blue", "orange", "pink"):
        c = PALETTE[name]
        svg = art.recolour(button, {"#5bd16b": c, "#3a9e4a": art.shade(c, 0.3)})
        jobs.append(_picture(f"UI/button_{name}.png", svg, (480, 176), PPU_UI))
    tile = _own("ui/tile.svg")
    for name in ("blue", "green", "orange", "pink", "purple", "yellow"):
        c = PALETTE[name]
        svg = art.recolour(tile, {"#3fa9f5": c, "#2a7fc0": art.shade(c, 0.3), "#e3f3fe": art.shade(c, -0.82)})
        jobs.append(_picture(f"UI/tile_{name}.png", svg, (360, 360), PPU_UI))
    jobs.append(_picture("UI/finger.png", finger_svg, (256, 256), PPU_UI, FINGER_PIVOT))
    return jobs


def effects() -> list[Job]:
    jobs = [_picture(f"Effects/{name}.png", _own(f"effects/{name}.svg"), (size, size), PPU_EFFECT)
            for name, size in (("dot", 64), ("star", 128), ("sparkle", 128))]
    for piece in ("rect", "circle", "squiggle"):
        template = _own(f"effects/confetti_{piece}.svg")
        for name in ("red", "orange", "yellow", "green", "blue", "purple"):
            svg = art.recolour(template, {"#ff5a5f": PALETTE[name]})
            jobs.append(_picture(f"Effects/confetti_{piece}_{name}.png", svg, (48, 48), PPU_EFFECT))
    return jobs


def glyphs() -> list[Job]:
    template = _own("letters/glyph.svg")
    colours = list(PALETTE.values())

    def glyph(text: str, size: int, colour: str) -> str:
        svg = art.replace_once(template, ">A<", f">{text}<")
        svg = art.replace_once(svg, 'font-size="200"', f'font-size="{size}"')
        return art.recolour(svg, {"#ff5a5f": colour})

    jobs = [_picture(f"Letters/{ch}.png", glyph(ch, 200, colours[i % len(colours)]), (256, 256), PPU_PICTURE)
            for i, ch in enumerate(string.ascii_uppercase)]
    for n in range(1, 11):
        size = 200 if n < 10 else 170  # two digits still fit the square
        jobs.append(_picture(f"Numbers/{n}.png", glyph(str(n), size, colours[(n * 3) % len(colours)]),
                             (256, 256), PPU_PICTURE))
    return jobs


def set_pictures(folder: Path) -> list[Job]:
    jobs = []
    for name, code in ANIMALS.items():
        svg = twemoji.svg(folder, code)
        jobs.append(_picture(f"Animals/{name}.png", svg, (256, 256), PPU_PICTURE))
        jobs.append(_picture(f"AnimalShadows/{name}.png", art.silhouette(svg), (256, 256), PPU_PICTURE))
    for name, code in SET_SHAPES.items():
        jobs.append(_picture(f"Shapes/{name}.png", twemoji.svg(folder, code), (256, 256), PPU_PICTURE))
    for name in OWN_SHAPES:
        jobs.append(_picture(f"Shapes/{name}.png", _own(f"shapes/{name}.svg"), (256, 256), PPU_PICTURE))
    for name, code in SET_ICONS.items():
        jobs.append(_picture(f"Icons/{name}.png", twemoji.svg(folder, code), (256, 256), PPU_PICTURE))
    for name in OWN_ICONS:
        jobs.append(_picture(f"Icons/{name}.png", _own(f"icons/{name}.svg"), (256, 256), PPU_PICTURE))
    return jobs


def plan(set_folder: Path) -> list[Job]:
    return (balloons() + backgrounds() + ui(twemoji.svg(set_folder, FINGER)) + effects() + glyphs()
            + set_pictures(set_folder))


def shape_names() -> list[str]:
    return list(SET_SHAPES) + OWN_SHAPES
