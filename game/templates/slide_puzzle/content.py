"""Slide puzzle: twelve pictures (a drawing of the picture set on a coloured card), each cut here into
three vertical strips. A level stands the strips in a mixed-up order (never the solved one) in three
slots; the category's template is a mini-game sequence of three positions, four pictures each.

World layout: the strips stand on a row centred at ROW_Y; slot i is at x = (i - 1) * STRIP_UNITS."""

from __future__ import annotations

import itertools
import random
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "VantroBase" / "GameUtils" / "Games"))

import kit_content  # noqa: E402
import pictures  # noqa: E402
import puzzle_cards  # noqa: E402
import sounds  # noqa: E402
from scenes_common import AUDIOS, SPRITES, call, comp, obj  # noqa: E402

sequence = puzzle_cards.sequence

# (name, code in the picture set)
PICTURES = [
    ("elephant", "1f418"), ("giraffe", "1f992"), ("zebra", "1f993"), ("penguin", "1f427"),
    ("owl", "1f989"), ("snail", "1f40c"), ("ladybird", "1f41e"), ("parrot", "1f99c"),
    ("tractor", "1f69c"), ("helicopter", "1f681"), ("ship", "1f6a2"), ("carousel", "1f3a0"),
]
STRIPS = 3
STRIP_UNITS = 3.39
CARD_HEIGHT = 7.6
ART_UNITS = 7.0
PPU = 100.0
ROW_Y = -0.35
GROUPS = [[f"SlidePuzzle_{i}" for i in range(k * 4 + 1, k * 4 + 5)] for k in range(3)]
SOUNDS = {
    # a soft swish as the strips slide
    "slide": {"layers": [{"wave": "pinknoise", "seconds": 0.28, "attack": 0.05, "decay": 0.18, "gain": 0.45,
                          "effects": ["bandpass", "1800", "1.2q"]},
                         {"wave": "sine", "freq": 420, "to": 640, "seconds": 0.12, "attack": 0.005, "decay": 0.08,
                          "gain": 0.35}]},
}


def start_order(index: int) -> list[int]:
    """Which strip stands in each slot at the start: a fixed shuffle per picture, never in order."""
    orders = [list(p) for p in itertools.permutations(range(STRIPS)) if list(p) != list(range(STRIPS))]
    order = random.Random(300 + index).choice(orders)
    if order == list(range(STRIPS)):
        raise SystemExit(f"content: slide puzzle {index + 1} would start solved")
    return order


def _card(index: int, set_folder, x0: float, width: float) -> str:
    px = lambda u: round(u * PPU)  # noqa: E731
    full_w, h = STRIPS * STRIP_UNITS, CARD_HEIGHT
    body = puzzle_cards.card_body(index, pictures.twemoji.svg(set_folder, PICTURES[index][1]), px(full_w), px(h),
                                  px(ART_UNITS))
    frame = (f'<rect x="{px(x0) + 4}" y="4" width="{px(width) - 8}" height="{px(h) - 8}" rx="22" fill="none" '
             f'stroke="#ffffff" stroke-width="8"/>')
    clip = f'<clipPath id="c"><rect x="{px(x0)}" y="0" width="{px(width)}" height="{px(h)}" rx="26"/></clipPath>'
    return (f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="{px(x0)} 0 {px(width)} {px(h)}" width="{px(width)}" '
            f'height="{px(h)}"><defs>{clip}</defs><g clip-path="url(#c)">{body}</g>{frame}</svg>')


def more_pictures(game, set_folder):
    jobs = []
    full = STRIPS * STRIP_UNITS
    for i, (name, _) in enumerate(PICTURES):
        jobs.append(pictures.picture(f"{game.key}/{name}.png", _card(i, set_folder, 0, full),
                                     (round(full * PPU), round(CARD_HEIGHT * PPU)), PPU))
        for k in range(STRIPS):
            jobs.append(pictures.picture(f"{game.key}/{name}_{k}.png",
                                         _card(i, set_folder, k * STRIP_UNITS, STRIP_UNITS),
                                         (round(STRIP_UNITS * PPU), round(CARD_HEIGHT * PPU)), PPU))
    return jobs


def more_sounds(game, ext):
    return [sounds.effect_job(game.key, name, recipe, ext) for name, recipe in SOUNDS.items()]


def more_voices(game):
    words = {"intro": "Slide the pieces and fix the picture!"}
    words.update({f"done_{name}": f"You fixed the {name}!" for name, _ in PICTURES})
    return words


def slot_x(slot: int) -> float:
    return round((slot - (STRIPS - 1) / 2) * STRIP_UNITS, 4)


def level_template(game, index: int) -> dict:
    name = PICTURES[index][0]
    sprite = lambda n: f"{SPRITES}/{game.key}/{n}.png"  # noqa: E731
    order = start_order(index)
    where = {strip: slot for slot, strip in enumerate(order)}
    strips = [obj(f"Strip{k}",
                  comp("BoxCollider2D", size=[STRIP_UNITS - 0.1, CARD_HEIGHT - 0.1]),
                  comp("Draggable", tagToCompare="strip", dragDelay=0.3, wrongShakeZval=6, onIncorrectHandle=1,
                       shouldScale=True, draggingScale=1.05, scalingDuration=0.2,
                       onPointerDownEvent=[call("", "SlidePuzzleManager", "Draggable_OnPointerDown", "int", int=k)]),
                  children=[obj("Part", comp("SpriteRenderer", sprite=sprite(f"{name}_{k}"), sortingLayerName="Default",
                                             sortingOrder=2))],
                  position=[slot_x(where[k]), 0, 0])
              for k in range(STRIPS)]
    # Narrow slots: a strip let go over the row meets only the slot nearest to it.
    slots = [obj(f"Slot{s}",
                 comp("BoxCollider2D", size=[1.4, CARD_HEIGHT * 0.6], isTrigger=True),
                 comp("Container", tagToCompare="strip",
                      onHandleInteraction=[call("", "SlidePuzzleManager", "Container_OnHandle", "int", int=s)]),
                 position=[slot_x(s), 0, 0])
             for s in range(STRIPS)]
    voice = f"{AUDIOS}/Voice/{game.key}/"
    return obj(f"SlidePuzzle_{index + 1}",
               sequence.mini_game(onGameInit=[call("", "SlidePuzzleManager", "OnGameInit")]),
               comp("SlidePuzzleManager", _sprite=sprite(name), _draggables=[f"Row/Strips/Strip{k}" for k in range(STRIPS)],
                    _containers=[f"Row/Slots/Slot{s}" for s in range(STRIPS)], _shadow="Row/Shadow#SpriteRenderer",
                    _finalImage="Row/FinalImage", _sparkleEffect="Row/Sparkle",
                    _positions=[[slot_x(s), ROW_Y, 0] for s in range(STRIPS)],
                    _slideSound=f"{AUDIOS}/{game.key}/slide.ogg", _solvedSound=f"{voice}done_{name}.ogg",
                    _introSound=f"{voice}intro.ogg", handParent="Hand",
                    fingerDragandDropScript="Hand#FingerDragDropTutoScript"),
               children=[obj("Row", children=[
                   obj("Shadow", comp("SpriteRenderer", sprite=sprite(name), color=[0.25, 0.2, 0.35, 0.25],
                                      sortingLayerName="Background", sortingOrder=5), scale=[1.02, 1.02, 1]),
                   obj("Slots", children=slots),
                   obj("Strips", children=strips),
                   obj("FinalImage", comp("SpriteRenderer", sprite=sprite(name), sortingLayerName="Midground",
                                          sortingOrder=3), active=False),
                   obj("Sparkle", puzzle_cards.sparkle(), active=False),
               ], position=[0, ROW_Y, 0]),
                   kit_content.hand("Row/Strips/Strip0", False)])


def templates(game):
    return puzzle_cards.level_templates(game, lambda i: level_template(game, i), len(PICTURES), "SlidePuzzle")


def template(game):
    return puzzle_cards.category_template(game, GROUPS)
