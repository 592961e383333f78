"""Jigsaw: twelve pictures (a drawing of the picture set on a coloured card), each cut here into a
2 x 2 jigsaw with round tabs (the same cut as the puzzle pop game's, game/balloons/games/puzzle_pop).
A level shows the picture faded, with each piece's place outlined for the moment its piece is held;
the pieces wait to the right of it. The category's template is a mini-game sequence of three
positions, four pictures each.

World layout: the picture is centred at PICTURE_AT; its cells are CELL_UNITS square."""

from __future__ import annotations

import random
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "slide_puzzle"))
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "VantroBase" / "GameUtils" / "Games"))

import kit_content  # noqa: E402
import pictures  # noqa: E402
import definitions
import puzzle_cards  # noqa: E402
import sounds  # noqa: E402
from scenes_common import AUDIOS, SPRITES, call, comp, obj  # noqa: E402

sequence = puzzle_cards.sequence


cutter = definitions.load_hook(puzzle_cards.GAME / "balloons" / "games" / "puzzle_pop")

PICTURES = [
    ("whale", "1f40b"), ("camel", "1f42b"), ("hedgehog", "1f994"), ("duck", "1f986"),
    ("peacock", "1f99a"), ("flamingo", "1f9a9"), ("bee", "1f41d"), ("bicycle", "1f6b2"),
    ("bus", "1f68c"), ("watermelon", "1f349"), ("cake", "1f370"), ("sheep", "1f411"),
]
GRID = cutter.GRID
CELL_UNITS = 2.6
PIECE_PPU = 2 * cutter.CELL / CELL_UNITS  # a piece picture is drawn at two pixels a unit of the cut
PICTURE_AT = (-3.2, -0.4)
SLOT_UNITS = 1.6   # smaller than a cell, so a piece let go on a neighbour's place does not reach its own
SPOTS = [(3.4, 1.3), (6.6, 1.3), (3.4, -2.1), (6.6, -2.1)]
GROUPS = [[f"Jigsaw_{i}" for i in range(k * 4 + 1, k * 4 + 5)] for k in range(3)]
SOUNDS = {
    # a wooden click as a piece drops in
    "click": {"layers": [{"wave": "sine", "freq": 900, "to": 600, "seconds": 0.06, "attack": 0.002, "decay": 0.05,
                          "gain": 0.6},
                         {"wave": "pinknoise", "seconds": 0.04, "attack": 0.001, "decay": 0.03, "gain": 0.3}]},
}


def _cells():
    return [(r, c) for r in range(GRID) for c in range(GRID)]


def _whole_svg(index: int, drawing: str) -> str:
    size = GRID * cutter.CELL
    return (f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 {size} {size}" width="{size * 2}" '
            f'height="{size * 2}">{cutter._card(index, drawing)}</svg>')


def more_pictures(game, set_folder):
    jobs = []
    piece_px = (2 * (cutter.CELL + 2 * cutter.MARGIN),) * 2
    for i, (name, code) in enumerate(PICTURES):
        drawing = pictures.twemoji.svg(set_folder, code)
        jobs.append(pictures.picture(f"{game.key}/{name}.png", _whole_svg(i, drawing), (GRID * cutter.CELL * 2,) * 2,
                                     PIECE_PPU))
        for k, (r, c) in enumerate(_cells()):
            jobs.append(pictures.picture(f"{game.key}/{name}_piece{k}.png", cutter.piece_svg(i, drawing, r, c),
                                         piece_px, PIECE_PPU))
            jobs.append(pictures.picture(f"{game.key}/{name}_slot{k}.png", cutter.slot_svg(i, r, c), piece_px,
                                         PIECE_PPU))
    return jobs


def more_sounds(game, ext):
    return [sounds.effect_job(game.key, name, recipe, ext) for name, recipe in SOUNDS.items()]


def more_voices(game):
    words = {"intro": "Put the pieces in their places!"}
    words.update({f"done_{name}": f"Hooray! It's a {name}!" for name, _ in PICTURES})
    return words


def _cell_centre(r, c):
    half = (GRID - 1) / 2
    return [(c - half) * CELL_UNITS, (half - r) * CELL_UNITS, 0]


def level_template(game, index: int) -> dict:
    name = PICTURES[index][0]
    sprite = lambda n: f"{SPRITES}/{game.key}/{n}.png"  # noqa: E731
    spots = list(range(len(SPOTS)))
    random.Random(700 + index).shuffle(spots)  # which spot each piece waits at
    slots, pieces = [], []
    for k, (r, c) in enumerate(_cells()):
        tag = f"Piece_{k}"
        slots.append(obj(f"Slot{k}",
                         {**comp("SpriteRenderer", sprite=sprite(f"{name}_slot{k}"), sortingLayerName="Midground",
                                 sortingOrder=2), "enabled": False},
                         comp("BoxCollider2D", size=[SLOT_UNITS, SLOT_UNITS], isTrigger=True),
                         comp("Container", tagToCompare=tag, storageParent=f"Board/Slots/Slot{k}", useFixedPositions=True,
                              fixedPositions=[[0, 0, 0]], animate=True, animDuration=0.25),
                         position=_cell_centre(r, c)))
        x, y = SPOTS[spots[k]]
        pieces.append(obj(f"Spot{k}", children=[
            obj(tag,
                comp("BoxCollider2D", size=[CELL_UNITS, CELL_UNITS]),
                comp("Draggable", tagToCompare=tag, dragDelay=0.3, resetDuration=0.4, wrongShakeZval=8,
                     shouldScale=True, draggingScale=1.08, scalingDuration=0.2),
                children=[obj("Picture", comp("SpriteRenderer", sprite=sprite(f"{name}_piece{k}"),
                                              sortingLayerName="Foreground", sortingOrder=10))])],
            position=[x - PICTURE_AT[0], y - PICTURE_AT[1], 0]))
    voice = f"{AUDIOS}/Voice/{game.key}/"
    return obj(f"Jigsaw_{index + 1}",
               comp("Counter", targetValue=GRID * GRID),
               sequence.mini_game(onGameInit=[call("", "JigsawRandomGameManager", "OnGameInit")]),
               comp("JigsawRandomGameManager", _picture="Board/Picture#SpriteRenderer",
                    _placedSound=f"{AUDIOS}/{game.key}/click.ogg", _completeSound=f"{voice}done_{name}.ogg",
                    _introSound=f"{voice}intro.ogg", _sparkleEffect="Board/Sparkle", _slotsParent="Board/Slots",
                    handParent="Hand", fingerDragandDropScript="Hand#FingerDragDropTutoScript"),
               children=[obj("Board", children=[
                   obj("Picture", comp("SpriteRenderer", sprite=sprite(name), color=[0.62, 0.62, 0.7, 0.5],
                                       sortingLayerName="Midground", sortingOrder=1)),
                   obj("Slots", children=slots),
                   obj("Pieces", children=pieces),
                   obj("Sparkle", puzzle_cards.sparkle(), active=False),
               ], position=[PICTURE_AT[0], PICTURE_AT[1], 0]),
                   kit_content.hand("Board/Pieces/Spot0/Piece_0", False)])


def templates(game):
    return puzzle_cards.level_templates(game, lambda i: level_template(game, i), len(PICTURES), "Jigsaw")


def template(game):
    return puzzle_cards.category_template(game, GROUPS)
