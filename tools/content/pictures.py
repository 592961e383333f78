"""Every picture of the game: what it is drawn from, its size, its catalogue path.

Sizes follow the screens they are shown on: full-screen art 1080 px high (and 21:9 wide), UI at
twice its on-screen size on a 1280x720 screen, balloons about 256 px tall, pictures 256 px square.
The game world is 11.52 units high, so pixels-per-unit say how big each sprite appears.
"""

from __future__ import annotations

import subprocess
from pathlib import Path

import art
import definitions
import twemoji
from common import ART, PALETTE, Asset, Job, part_path, publish, read_text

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

FINGER = "1f446"  # the tutorial hand, from the picture set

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


def picture(path: str, svg: str, size: tuple[int, int], ppu: float, pivot=CENTRE) -> Job:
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

    jobs = [picture(f"Balloons/balloon_{name}.png", coloured(c, art.shade(c, 0.15), art.shade(c, 0.32, 0.7)),
                     (200, 256), PPU_BALLOON, BALLOON_PIVOT) for name, c in PALETTE.items()]
    # Light greys only, so a tint multiplied over it gives any colour with its shading intact.
    jobs.append(picture("Balloons/balloon_white.png", coloured("#ffffff", "#e4e8ec", "#b4bcc6"),
                         (200, 256), PPU_BALLOON, BALLOON_PIVOT))
    jobs.append(picture("Balloons/string.png", _own("balloons/string.svg"), (40, 200), PPU_BALLOON, STRING_PIVOT))
    return jobs


def backgrounds() -> list[Job]:
    # Every drawing there is a full-screen background a game may name, except the loose clouds. They
    # are drawn 21:9 wide, so no screen up to that shape shows an edge; a 16:9 screen crops the sides.
    clouds = {"cloud": (480, 280), "cloud_small": (320, 180)}
    jobs = [picture(f"Backgrounds/{path.stem}.png", read_text(path), clouds.get(path.stem, (2560, 1080)), PPU_SCREEN)
            for path in sorted((ART / "backgrounds").glob("*.svg"))]
    curtain = _own("transition/curtain.svg")
    jobs.append(picture("Transition/curtain_left.png", curtain, (1200, 1080), PPU_SCREEN))
    jobs.append(picture("Transition/curtain_right.png", art.mirror(curtain, 1200), (1200, 1080), PPU_SCREEN))
    return jobs


def ui(finger_svg: str) -> list[Job]:
    def item(name: str, source: str, size: tuple[int, int]) -> Job:
        return picture(f"UI/{name}.png", _own(f"ui/{source}.svg"), size, PPU_UI)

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
        jobs.append(picture(f"UI/button_{name}.png", svg, (480, 176), PPU_UI))
    tile = _own("ui/tile.svg")  # one per colour, for the category tiles
    for name, c in PALETTE.items():
        svg = art.recolour(tile, {"#3fa9f5": c, "#2a7fc0": art.shade(c, 0.3), "#e3f3fe": art.shade(c, -0.82)})
        jobs.append(picture(f"UI/tile_{name}.png", svg, (360, 360), PPU_UI))
    jobs.append(picture("UI/finger.png", finger_svg, (256, 256), PPU_UI, FINGER_PIVOT))
    return jobs


def effects() -> list[Job]:
    jobs = [picture(f"Effects/{name}.png", _own(f"effects/{name}.svg"), (size, size), PPU_EFFECT)
            for name, size in (("dot", 64), ("star", 128), ("sparkle", 128))]
    for piece in ("rect", "circle", "squiggle"):
        template = _own(f"effects/confetti_{piece}.svg")
        for name in ("red", "orange", "yellow", "green", "blue", "purple"):
            svg = art.recolour(template, {"#ff5a5f": PALETTE[name]})
            jobs.append(picture(f"Effects/confetti_{piece}_{name}.png", svg, (48, 48), PPU_EFFECT))
    return jobs


def glyph_svg(text: str, colour: str) -> str:
    """A letter or number in the app's font; two characters are drawn smaller so they fit the square."""
    svg = art.replace_once(_own("letters/glyph.svg"), ">A<", f">{text}<")
    svg = art.replace_once(svg, 'font-size="200"', f'font-size="{200 if len(text) < 2 else 170}"')
    return art.recolour(svg, {"#ff5a5f": colour})


def picture_svg(source: dict, own_folder: Path, set_folder: Path, colour: str = "red") -> str:
    """The SVG a definition's picture names (see definitions.py); `colour` is a glyph's unless it says."""
    if "twemoji" in source:
        return twemoji.svg(set_folder, source["twemoji"])
    if "glyph" in source:
        return glyph_svg(str(source["glyph"]), PALETTE[source.get("colour", colour)])
    path = own_folder / source["svg"] if "svg" in source else ART / source["art"]
    if not path.is_file():
        raise SystemExit(f"content: no picture {path}")
    return read_text(path)


def game_pictures(set_folder: Path) -> list[Job]:
    """Each tile's picture, each game's item pictures and whatever a game's own hook adds."""
    jobs = []
    for tile in definitions.tiles():
        svg = picture_svg(tile.tile_picture, definitions.svg_folder(tile), set_folder, tile.tile_colour)
        jobs.append(picture(f"Icons/{tile.key}.png", svg, (256, 256), PPU_PICTURE))
    for game in definitions.games():
        for item in game.items:
            svg = picture_svg(item.picture, game.folder, set_folder, item.balloon)
            jobs.append(picture(f"{game.key}/{item.name}.png", svg, (256, 256), PPU_PICTURE))
        jobs += game.hook_call("more_pictures", set_folder, default=[])
    return jobs


def plan(set_folder: Path) -> list[Job]:
    return balloons() + backgrounds() + ui(twemoji.svg(set_folder, FINGER)) + effects() + game_pictures(set_folder)
