"""Puzzle pop: balloons rise over the day sky; some popped balloons drop a puzzle piece, which flies to
its spot beside the board; after the fourth the balloons burst, the board comes up with a faint slot
for each piece, and the child drags the pieces home. Then the next picture comes.

Each of the twenty-one pictures (a Twemoji drawing on a coloured card) is cut here into a 2 x 2
jigsaw: the tabs are baked into the piece pictures (transparent outside their outline), since the
engine masks only rectangles. A slot is the same outline, faint.

World layout, from the puzzle's root at y -0.7: the board rises to local y 1 (world 0.3), its cells
2.4 units square; the loose pieces lie at x -5.7 and 5.7 on either side of it."""

import copy
import random
import re

import games
import hands
import pictures
from common import PALETTE
from scenes_common import AUDIOS, SPRITES, comp, obj

PICTURES = ["1f42c", "1f98b", "1f984", "1f996", "1f419", "1f422", "1f98a", "1f438", "1f43c", "1f981", "1f428",
            "1f42f", "1f437", "1f42e", "1f680", "1f697", "1f682", "1f3e0", "1f33b", "1f308", "1f353"]
CARDS = ["#bfe6ff", "#ffe0a3", "#d7f5c4", "#ffd1dc", "#e4d4ff", "#c8f3ee", "#fff2b3"]
GRID = 2
CELL = 180          # svg units of one cell of the 360-unit picture
MARGIN = 60         # room round a cell for the tabs
TAB = 0.3           # how far a tab reaches, in cells
PIECE_PPU = 150.0   # a cell (360 px) is 2.4 units
CELL_UNITS = 2.4
SLOT_UNITS = 1.6
ROOT_Y = -0.7
BOARD_Y = 1.0       # where the board rises to, in the puzzle's space
BOARD_START = -9.0
LOOSE = [(-5.7, BOARD_Y + 1.5), (-5.7, BOARD_Y - 1.6), (5.7, BOARD_Y + 1.5), (5.7, BOARD_Y - 1.6)]
TEMPLATES = games.TEMPLATES

WORDS = {
    "piece_1": "A puzzle piece!",
    "piece_2": "Look, a piece!",
    "board_1": "Let's finish the picture!",
    "board_2": "Put the pieces in!",
    "pick_1": "Where does it go?",
    "right_1": "It fits!",
    "right_2": "Yes!",
    "wrong_1": "Try another place.",
}


def _voices(game, prefix):
    return [f"{AUDIOS}/Voice/{game.key}/{n}.ogg" for n in WORDS if n.startswith(prefix)]


# --- cutting a picture ----------------------------------------------------------------------------


def _edge(a, b, sign):
    """Path commands from a to b (a is the current point): straight on the picture's border (sign 0),
    otherwise with a round tab outward (sign 1) or a socket inward (-1)."""
    if sign == 0:
        return f"L{b[0]:g} {b[1]:g}"
    dx, dy = b[0] - a[0], b[1] - a[1]
    nx, ny = dy * sign, -dx * sign  # the outward normal for a clockwise walk, as long as the edge

    def at(t, n):
        return f"{a[0] + dx * t + nx * n:.2f} {a[1] + dy * t + ny * n:.2f}"

    h = TAB
    return " ".join([
        f"L{at(0.40, 0)}",
        f"C{at(0.44, 0)} {at(0.44, 0.07 / 0.3 * h)} {at(0.40, 0.12 / 0.3 * h)}",
        f"C{at(0.34, 0.20 / 0.3 * h)} {at(0.40, h)} {at(0.50, h)}",
        f"C{at(0.60, h)} {at(0.66, 0.20 / 0.3 * h)} {at(0.60, 0.12 / 0.3 * h)}",
        f"C{at(0.56, 0.07 / 0.3 * h)} {at(0.56, 0)} {at(0.60, 0)}",
        f"L{b[0]:g} {b[1]:g}",
    ])


def _tabs(index):
    """Which way each inner edge bulges, fixed per picture: right[r][c] for the edge right of cell
    (r, c), down[r][c] for the edge below it; 1 means the tab belongs to that cell."""
    rng = random.Random(1000 + index)
    right = [[rng.choice((1, -1)) for _ in range(GRID - 1)] for _ in range(GRID)]
    down = [[rng.choice((1, -1)) for _ in range(GRID)] for _ in range(GRID - 1)]
    return right, down


def _outline(index, r, c):
    right, down = _tabs(index)
    x0, y0, x1, y1 = c * CELL, r * CELL, (c + 1) * CELL, (r + 1) * CELL
    top = 0 if r == 0 else -down[r - 1][c]
    rgt = 0 if c == GRID - 1 else right[r][c]
    bot = 0 if r == GRID - 1 else down[r][c]
    lft = 0 if c == 0 else -right[r][c - 1]
    return (f"M{x0} {y0} " + _edge((x0, y0), (x1, y0), top) + " " + _edge((x1, y0), (x1, y1), rgt) + " " +
            _edge((x1, y1), (x0, y1), bot) + " " + _edge((x0, y1), (x0, y0), lft) + " Z")


def _card(index, drawing):
    """The whole picture: the drawing on a coloured card, 360 units square."""
    inner = re.sub(r"^<svg [^>]*>", '<svg x="40" y="40" width="280" height="280" viewBox="0 0 36 36">',
                   drawing.strip(), count=1)
    return f'<rect width="360" height="360" fill="{CARDS[index % len(CARDS)]}"/>{inner}'


def _piece_svg(body, r, c):
    x, y, size = c * CELL - MARGIN, r * CELL - MARGIN, CELL + 2 * MARGIN
    return (f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="{x} {y} {size} {size}" width="{size * 2}" '
            f'height="{size * 2}">{body}</svg>')


def piece_svg(index, drawing, r, c):
    path = _outline(index, r, c)
    body = (f'<defs><clipPath id="cut"><path d="{path}"/></clipPath></defs>'
            f'<g clip-path="url(#cut)">{_card(index, drawing)}</g>'
            f'<path d="{path}" fill="none" stroke="#ffffff" stroke-width="4" stroke-linejoin="round"/>')
    return _piece_svg(body, r, c)


def slot_svg(index, r, c):
    path = _outline(index, r, c)
    body = (f'<path d="{path}" fill="#ffffff" fill-opacity="0.55" stroke="#c9a46b" stroke-width="4" '
            f'stroke-dasharray="12 8" stroke-linejoin="round"/>')
    return _piece_svg(body, r, c)


def _cells():
    return [(r, c) for r in range(GRID) for c in range(GRID)]


def more_pictures(game, set_folder):
    size = (2 * (CELL + 2 * MARGIN),) * 2
    jobs = [pictures.picture(f"{game.key}/board.png", (game.folder / "board.svg").read_text(), (600, 600), 100.0)]
    for i, code in enumerate(PICTURES):
        drawing = pictures.picture_svg({"twemoji": code}, game.folder, set_folder)
        for k, (r, c) in enumerate(_cells()):
            jobs.append(pictures.picture(f"{game.key}/puzzle{i}_piece{k}.png", piece_svg(i, drawing, r, c), size,
                                         PIECE_PPU))
            jobs.append(pictures.picture(f"{game.key}/puzzle{i}_slot{k}.png", slot_svg(i, r, c), size, PIECE_PPU))
    return jobs


def more_voices(game):
    return dict(WORDS)


# --- the templates --------------------------------------------------------------------------------


def _cell_centre(r, c):
    """A cell's centre on the board, in units, from the board's centre (rows go down)."""
    half = (GRID - 1) / 2
    return [(c - half) * CELL_UNITS, (half - r) * CELL_UNITS, 0]


def _puzzle(game, index):
    slots_path = "Board/Final/Slots"
    order = list(range(GRID * GRID))
    random.Random(2000 + index).shuffle(order)  # which loose spot each piece waits at
    slots, pieces = [], []
    for k, (r, c) in enumerate(_cells()):
        name = f"Piece_{k}"
        slots.append(obj(name,
                         comp("Container", tagToCompare=name, storageParent=f"{slots_path}/{name}",
                              useFixedPositions=True, fixedPositions=[[0, 0, 0]], animate=True, animDuration=0.25,
                              setSortingLayer=True, sortingLayer="Foreground"),
                         # Smaller than a cell, so a piece let go on a neighbour's slot does not reach its own.
                         comp("BoxCollider2D", size=[SLOT_UNITS, SLOT_UNITS]),
                         children=[obj("Faint", comp("SpriteRenderer", sprite=f"{SPRITES}/{game.key}/puzzle{index}_slot{k}.png",
                                                     sortingLayerName="Midground", sortingOrder=2))],
                         position=_cell_centre(r, c)))
        x, y = LOOSE[order[k]]
        pieces.append(obj(name,
                          comp("Draggable", tagToCompare=name, dragDelay=0.3, resetDuration=0.4),
                          comp("BoxCollider2D", size=[CELL_UNITS, CELL_UNITS]),
                          children=[obj("Picture", comp("SpriteRenderer",
                                                        sprite=f"{SPRITES}/{game.key}/puzzle{index}_piece{k}.png",
                                                        sortingLayerName="Foreground", sortingOrder=10))],
                          position=[x, y, 0]))
    board = obj("Board",
                children=[obj("Frame", comp("SpriteRenderer", sprite=f"{SPRITES}/{game.key}/board.png",
                                            sortingLayerName="Midground", sortingOrder=1)),
                          obj("Final", children=[obj("Slots", children=slots)])],
                position=[0, BOARD_START, 0], active=False)
    return obj(f"PuzzlePop_{index}",
               comp("PuzzlePopScript", puzzlePiecesParent="Pieces/Parent", puzzleImage="Board", finalImage="Board/Final",
                    piecesMainHolder="Pieces", containerGo=slots_path),
               children=[board, obj("Pieces", children=[obj("Parent", children=pieces)])],
               position=[0, ROOT_Y, 0])


def _balloon():
    balloon = copy.deepcopy(games.balloon_template(False))
    balloon["name"] = "PuzzleBalloon"
    for c in balloon["components"]:
        if c["type"] == "BalloonTapHandler":
            c["type"] = "PuzzleBalloonTapHandler"
    return balloon


def templates(game):
    made = {"PuzzleBalloon": _balloon()}
    made.update({f"PuzzlePop_{i}": _puzzle(game, i) for i in range(len(PICTURES))})
    return made


def data_sets(game):
    entries = [{"overRideBalloonSprite": True, "balloonSprite": f"{SPRITES}/Balloons/balloon_{c}.png",
                "overRideBalloonPopEffectColor": True, "balloonPopEffectColor": PALETTE[c]}
               for c in game.balloon_colours]
    return {game.key: games.data_set(entries, "PuzzleBalloon")}


def template(game):
    backgrounds = f"{SPRITES}/Backgrounds"
    return obj(game.name,
               comp("PuzzlePopHandler", puzzleParent="Puzzle", totalPrefabs=len(PICTURES),
                    bgSpriteRenderer="Background#SpriteRenderer", phaseOneBG=f"{backgrounds}/{game.background}.png",
                    phaseTwoBG=f"{backgrounds}/meadow.png", puzzlePickAudioArray=_voices(game, "pick"),
                    correctAudioArray=_voices(game, "right"), wrongAudioArray=_voices(game, "wrong"),
                    puzzleAppearingAudioArray=_voices(game, "board"), pieceAppearAudioArray=_voices(game, "piece"),
                    pieceGoingOnLocationAudioArray=[f"{AUDIOS}/Common/item_pick.ogg"]),
               comp("BalloonSpawnner", balloonDataSO=f"{games.DATA}/{game.key}.data.json", balloonParent="Balloons",
                    balloonSpawnInterval=1.6, _initialYPos=-7.6, balloonDestroyTime=14.0, isDoSortOrderThing=True),
               comp("PuzzleBalloonSpawnner", balloonSpawnner="#BalloonSpawnner", pieceSpawnParent="Flying",
                    maxPieceToSpawn=4, secondPhaseSpeed=10.0, handParent="Hand",
                    fingerDragandDropScript="Hand#FingerDragDropTutoScript"),
               comp("ColliderGenerator", generateVerticalColliders=True),
               children=[
                   obj("Background", comp("SpriteRenderer", sprite=f"{backgrounds}/{game.background}.png",
                                          sortingLayerName="Background"), position=[0, 0, 10]),
                   obj("Balloons"),
                   obj("Puzzle"),
                   obj("Flying"),
                   hands.drag_hand(),
               ])
