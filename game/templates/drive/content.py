"""Drive: six levels of the two-lane drive (a car of its own colour, a road of its own length, stars to
collect and soft cones to bump), hosted by the mini-game sequence three at a time. The road piece,
the car and its tyres and the finish line are drawn here; stars and cones are Twemoji pictures.

World layout: the field is 11.52 units high. One road piece is ROAD_WIDTH units wide and the full
height; the lanes run at LANES (bottom, top). The car starts at x = 0 and the camera keeps it
CAMERA_AHEAD units left of the screen's centre, so the child sees what comes."""

from __future__ import annotations

import math
import sys
from pathlib import Path

import pictures
import sounds
from common import PALETTE
from games import TEMPLATES
from scenes_common import AUDIOS, SPRITES, call, comp, obj


# The sequence's shared content lives beside the sequence's code.
_SEQUENCE = str(Path(__file__).resolve().parent.parent / "sequence")
if _SEQUENCE not in sys.path:
    sys.path.insert(0, _SEQUENCE)
import sequence  # noqa: E402

ROAD_WIDTH = 25.6
FIELD_HEIGHT = 11.52
ROAD_PPU = 50.0
LANES = (-3.55, -1.25)
ROAD_BAND = (-4.75, -0.05)  # world y of the road's lower and upper edges
CAMERA_AHEAD = 5.0
SPEED = 6.0
# Per level: car colour, finish x, stars (first x, spacing, count), cones (first x, spacing, count).
LEVELS = [
    ("red", 80, (12, 9, 7), (30, 30, 2)),
    ("blue", 90, (12, 8, 9), (26, 26, 3)),
    ("yellow", 100, (12, 8, 10), (22, 22, 4)),
    ("green", 110, (10, 7, 13), (25, 20, 4)),
    ("purple", 120, (10, 7, 14), (20, 18, 6)),
    ("orange", 130, (10, 6, 18), (23, 17, 6)),
]
GROUPS = [["Drive_1", "Drive_2"], ["Drive_3", "Drive_4"], ["Drive_5", "Drive_6"]]
SOUNDS = {
    # a soft whoosh for a lane change
    "lane": {"layers": [{"wave": "pinknoise", "seconds": 0.35, "attack": 0.08, "release": 0.2, "gain": 0.6,
                         "effects": ["bandpass", "1200", "600"]}]},
    # a bright ding for a star
    "star": {"layers": [{"wave": "sine", "freq": 1320, "seconds": 0.35, "attack": 0.002, "decay": 0.3, "gain": 0.8},
                        {"wave": "sine", "freq": 1980, "seconds": 0.25, "attack": 0.002, "decay": 0.2, "gain": 0.3}]},
    # a friendly boing for a cone
    "bump": {"layers": [{"wave": "sine", "freq": 220, "to": 440, "seconds": 0.25, "attack": 0.005, "decay": 0.2,
                         "gain": 0.8, "effects": ["tremolo", "18", "60"]}]},
}
WORDS = {"intro": "Tap to change lanes!", "finish": "Hooray! You made it!"}


# --- pictures --------------------------------------------------------------------------------------


def road_svg() -> str:
    """One road piece; everything repeats within its width so the pieces join without a seam."""
    w, h = round(ROAD_WIDTH * ROAD_PPU), round(FIELD_HEIGHT * ROAD_PPU)

    def y(world):  # world y (origin at the centre, up) to picture y (down)
        return round(h / 2 - world * ROAD_PPU, 1)

    top, bottom = y(ROAD_BAND[1]), y(ROAD_BAND[0])
    middle = y((LANES[0] + LANES[1]) / 2)
    hills = " ".join(f"L{x} {round(y(1.4) - 40 * (1 + math.cos(2 * math.pi * x / (w / 2))) / 2, 1)}"
                     for x in range(0, w + 1, 16))
    far = " ".join(f"L{x} {round(y(2.4) - 55 * (1 + math.cos(2 * math.pi * (x + w / 8) / (w / 4))) / 2, 1)}"
                   for x in range(0, w + 1, 16))
    trees = ""
    for x in range(80, w, 320):
        base = y(0.25)
        trees += (f'<rect x="{x - 8}" y="{base - 60}" width="16" height="60" fill="#8B5A2B"/>'
                  f'<circle cx="{x}" cy="{base - 80}" r="42" fill="#3FAE49"/>'
                  f'<circle cx="{x - 18}" cy="{base - 95}" r="14" fill="#5CC465"/>')
    dashes = "".join(f'<rect x="{x}" y="{middle - 5}" width="80" height="10" rx="5" fill="#FFFFFF"/>'
                     for x in range(40, w, 160))
    kerb = "".join(f'<rect x="{x}" y="{{y}}" width="40" height="12" fill="#E94B4B"/>' for x in range(0, w, 80))
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
            f'<defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#7CC8FF"/>'
            f'<stop offset="1" stop-color="#CDEBFF"/></linearGradient></defs>'
            f'<rect width="{w}" height="{h}" fill="url(#sky)"/>'
            f'<path d="M0 {h} {far} L{w} {h} Z" fill="#A8DC8C"/>'
            f'<path d="M0 {h} {hills} L{w} {h} Z" fill="#7CC96B"/>'
            f'{trees}'
            f'<rect x="0" y="{top - 14}" width="{w}" height="{bottom - top + 28}" fill="#F4F4F4"/>'
            + kerb.replace("{y}", str(top - 14)) + kerb.replace("{y}", str(bottom + 2)) +
            f'<rect x="0" y="{top}" width="{w}" height="{bottom - top}" fill="#5B6270"/>'
            f'{dashes}'
            f'<rect x="0" y="{bottom + 14}" width="{w}" height="{h - bottom - 14}" fill="#6CC05A"/></svg>')


def car_svg(colour: str) -> str:
    body, shade = PALETTE[colour], "#00000022"
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="320" height="180" viewBox="0 0 320 180">'
            f'<path d="M20 118 Q14 84 52 80 L96 78 L128 34 Q136 26 150 26 L222 26 Q236 26 244 38 L270 78 '
            f'Q304 84 304 112 L304 126 Q304 140 290 140 L34 140 Q20 140 20 126 Z" fill="{body}" '
            f'stroke="#3A2E5A" stroke-width="6" stroke-linejoin="round"/>'
            '<path d="M136 76 L154 40 L186 40 L186 76 Z" fill="#BFE8FF" stroke="#3A2E5A" stroke-width="5" '
            'stroke-linejoin="round"/>'
            '<path d="M200 76 L200 40 L224 40 L250 76 Z" fill="#BFE8FF" stroke="#3A2E5A" stroke-width="5" '
            'stroke-linejoin="round"/>'
            f'<rect x="30" y="106" width="270" height="12" rx="6" fill="{shade}"/>'
            '<circle cx="292" cy="100" r="9" fill="#FFE27A" stroke="#3A2E5A" stroke-width="3"/>'
            '<circle cx="30" cy="100" r="7" fill="#FF6B6B" stroke="#3A2E5A" stroke-width="3"/></svg>')


TYRE_SVG = ('<svg xmlns="http://www.w3.org/2000/svg" width="96" height="96" viewBox="0 0 96 96">'
            '<circle cx="48" cy="48" r="44" fill="#2F2F38"/><circle cx="48" cy="48" r="22" fill="#D9DEE6"/>'
            '<rect x="44" y="26" width="8" height="44" rx="3" fill="#8C94A3"/>'
            '<rect x="26" y="44" width="44" height="8" rx="3" fill="#8C94A3"/></svg>')


def finish_svg() -> str:
    """The finish line across the road, two squares wide, from kerb to kerb."""
    rows = round((ROAD_BAND[1] - ROAD_BAND[0]) / 0.4)
    squares = "".join(f'<rect x="{20 * (r % 2)}" y="{r * 20}" width="20" height="20" fill="#222222"/>'
                      for r in range(rows))
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="40" height="{rows * 20}" viewBox="0 0 40 {rows * 20}">'
            f'<rect width="40" height="{rows * 20}" fill="#FFFFFF"/>{squares}</svg>')


def more_pictures(game, set_folder):
    jobs = [pictures.picture(f"{game.key}/road.png", road_svg(),
                             (round(ROAD_WIDTH * ROAD_PPU), round(FIELD_HEIGHT * ROAD_PPU)), ROAD_PPU),
            pictures.picture(f"{game.key}/tyre.png", TYRE_SVG, (96, 96), 160.0),
            pictures.picture(f"{game.key}/finish.png", finish_svg(), (40, round((ROAD_BAND[1] - ROAD_BAND[0]) / 0.4) * 20),
                             50.0)]
    jobs += [pictures.picture(f"{game.key}/car_{c}.png", car_svg(c), (320, 180), 100.0) for c, *_ in LEVELS]
    for name, code in (("star", "2b50"), ("cone", "1f6a7"), ("flag", "1f3c1")):
        jobs.append(pictures.picture(f"{game.key}/{name}.png",
                                     pictures.picture_svg({"twemoji": code}, game.folder, set_folder), (192, 192), 128.0))
    return jobs


def more_sounds(game, ext):
    return [sounds.effect_job(game.key, name, recipe, ext) for name, recipe in SOUNDS.items()]


def more_voices(game):
    return dict(WORDS)


# --- templates -------------------------------------------------------------------------------------


def _sprite(game, name: str) -> str:
    return f"{SPRITES}/{game.key}/{name}.png"


def _sound(game, name: str) -> str:
    return f"{AUDIOS}/{game.key}/{name}.ogg"


def _road_object(game, name: str, picture: str, sound: str, size: float, sparkle: bool) -> dict:
    children = [obj("Graphics", comp("SpriteRenderer", sprite=_sprite(game, picture), sortingLayerName="Midground",
                                     sortingOrder=5), scale=[size, size, 1])]
    fields = {"_selfInteractionCol": "#BoxCollider2D", "_graphics": "Graphics"}
    if sparkle:
        children.append(obj("Sparkle", sequence.sparkle(24)))
        fields["_pickUpParticle"] = "Sparkle#ParticleSystem"
        fields["_pickUpSound"] = _sound(game, sound)
    else:
        fields["_hitSound"] = _sound(game, sound)
    return obj(f"DriveItem_{name}", comp("InteractableObject", **fields),
               comp("BoxCollider2D", size=[0.9 * size * 1.5, 0.9 * size * 1.5], isTrigger=True), children=children)


def _vehicle(game, colour: str) -> dict:
    tyres = [obj(f"Tyre{i}", comp("SpriteRenderer", sprite=_sprite(game, "tyre"), sortingLayerName="Foreground",
                                  sortingOrder=3), position=[x, -0.52, 0]) for i, x in enumerate((-0.95, 0.95))]
    body = obj("Body", comp("SpriteRenderer", sprite=_sprite(game, f"car_{colour}"), sortingLayerName="Foreground",
                            sortingOrder=2), position=[0, 0.15, 0])
    motor = obj("Motor", comp("BoxCollider2D", size=[2.9, 1.3], offset=[0, 0.1], isTrigger=True),
                children=[body, *tyres], position=[0, LANES[0], 0])
    return obj("Vehicle", children=[motor], position=[0, 0, 0])


def _row(name: str, template: str, first: float, spacing: float, count: int, pickable: bool) -> dict:
    return obj(name, comp("InteractableObjectHandler", _interactableObjectTemplates=[f"{TEMPLATES}/{template}.template.json"],
                          _startX=first, _deltaX=spacing, _minY=LANES[0], _maxY=LANES[1], _count=count,
                          _isPickable=pickable, _manager="#DTLManager", _vehicleInteractable="Vehicle/Motor",
                          _vehicleSpriteRendererGroup="Vehicle/Motor"))


def level_template(game, index: int) -> dict:
    colour, finish, stars, cones = LEVELS[index]
    root = f"Drive_{index + 1}"
    return obj(root,
               sequence.mini_game(onGameInit=[call("", "DTLManager", "StartVehicle")]),
               comp("DTLManager", _vehicleTransform="Vehicle", _tires=["Vehicle/Motor/Tyre0", "Vehicle/Motor/Tyre1"],
                    _background="Road", _currentSpeed=SPEED, _minY=LANES[0], _maxY=LANES[1], _endTransform="Finish",
                    _endPosition=[finish, -2.4, 0], _stopInstantlyOnGameOver=False, _useAlternateControl=False,
                    _angleChange=40, _maxAngle=15, _ySpeedMultiplier=0.5,
                    OnGameOver=[call("", "DTLManager", "Celebrate"), sequence.end_game_call()],
                    _touchArea="Vehicle/TouchArea#PointerClickHandler", _cameraFollows=True, _cameraOffsetX=CAMERA_AHEAD,
                    _laneChangeSound=_sound(game, "lane"), _startSound=f"{AUDIOS}/Voice/{game.key}/intro.ogg",
                    _finishSound=f"{AUDIOS}/Voice/{game.key}/finish.ogg"),
               children=[
                   obj("Road", comp("SpriteRenderer", sprite=_sprite(game, "road"), sortingLayerName="Background"),
                       position=[0, 0, 1]),
                   obj("Finish", comp("SpriteRenderer", sprite=_sprite(game, "finish"), sortingLayerName="Midground",
                                      sortingOrder=1),
                       children=[obj("Flag", comp("SpriteRenderer", sprite=_sprite(game, "flag"),
                                                  sortingLayerName="Midground", sortingOrder=2),
                                     position=[0.6, 3.3, 0], scale=[1.6, 1.6, 1])]),
                   _row("Stars", "DriveItem_star", *stars, True),
                   _row("Cones", "DriveItem_cone", *cones, False),
                   {**_vehicle(game, colour), "children": _vehicle(game, colour)["children"] + [
                       # The whole screen, wherever the camera is: a tap anywhere changes lanes.
                       obj("TouchArea", comp("BoxCollider2D", size=[60, 14], offset=[CAMERA_AHEAD, 0], isTrigger=True),
                           comp("PointerClickHandler"))]},
               ])


def templates(game):
    out = dict(sequence.templates())
    for i in range(len(LEVELS)):
        out[f"Drive_{i + 1}"] = level_template(game, i)
    out["DriveItem_star"] = _road_object(game, "star", "star", "star", 1.0, True)
    out["DriveItem_cone"] = _road_object(game, "cone", "cone", "bump", 1.0, False)
    return out


def template(game):
    return sequence.sequence_template(game, GROUPS)
