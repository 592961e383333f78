"""Mazes: twelve perfect mazes made here by a depth-first search over grids from 3x3 to 5x4, each
checked (every cell reached, one passage fewer than cells, the correct path from the start ends at
the goal and is at least four tiles long), drawn as a board with walls, and shipped as level
templates whose tiles carry their links (away from the start, along the passages) and flags. The
category's template is a mini-game sequence of three positions: easy, middle, bigger mazes.

World layout: the field is 11.52 units high; the maze is centred at MAZE_AT, below the top bar."""

from __future__ import annotations

import random
import sys
from collections import deque
from pathlib import Path
from types import ModuleType

import pictures
import sounds
from games import TEMPLATES
from scenes_common import AUDIOS, SPRITES, call, comp, obj


def _load_sequence() -> ModuleType:
    name = "tobbi_sequence_content"
    if name not in sys.modules:
        path = Path(__file__).resolve().parent.parent / "sequence" / "sequence.py"
        module = ModuleType(name)
        module.__file__ = str(path)
        sys.modules[name] = module
        exec(compile(path.read_text(encoding="utf-8"), str(path), "exec"), module.__dict__)
    return sys.modules[name]


sequence = _load_sequence()

MAZE_AT = (0.0, -0.55)
# (width, height, tile edge): three of each size band, easy first.
SIZES = [(3, 3, 2.5)] * 4 + [(4, 3, 2.5)] * 4 + [(5, 4, 2.05)] * 4
GROUPS = [[f"Maze_{i}" for i in range(1, 5)], [f"Maze_{i}" for i in range(5, 9)], [f"Maze_{i}" for i in range(9, 13)]]
MIN_PATH = 4
CELL_PX = 120
BOARD_PAD_PX = 18
# Who walks to what: the friend starts, its treat waits at the goal.
FRIENDS = [
    ("mouse", "1f42d", "cheese", "1f9c0"),
    ("bee", "1f41d", "flower", "1f33c"),
    ("dog", "1f436", "bone", "1f9b4"),
    ("rabbit", "1f430", "carrot", "1f955"),
    ("monkey", "1f435", "banana", "1f34c"),
    ("cat", "1f431", "fish", "1f41f"),
]
PATH_COLOUR = "#FF9F1C"
WALL_COLOUR = "#6B4FA0"
FLOOR_COLOUR = "#FFF6E0"
SOUNDS = {
    # a soft rising blip for every step along the maze
    "step": {"layers": [{"wave": "sine", "freq": 520, "to": 780, "seconds": 0.07, "attack": 0.003, "decay": 0.03,
                         "gain": 0.55}]},
}


# --- the mazes -------------------------------------------------------------------------------------


def carve(width: int, height: int, seed: int) -> set[frozenset]:
    """The passages of a perfect maze: a depth-first search from the bottom-left cell."""
    rng = random.Random(seed)
    seen = {(0, 0)}
    stack = [(0, 0)]
    passages: set[frozenset] = set()
    while stack:
        c, r = stack[-1]
        options = [(c + dc, r + dr) for dc, dr in ((1, 0), (-1, 0), (0, 1), (0, -1))
                   if 0 <= c + dc < width and 0 <= r + dr < height and (c + dc, r + dr) not in seen]
        if not options:
            stack.pop()
            continue
        nxt = rng.choice(options)
        passages.add(frozenset(((c, r), nxt)))
        seen.add(nxt)
        stack.append(nxt)
    return passages


def tree_from(start, width, height, passages):
    """Parent of every cell in the passage tree rooted at `start`, and each cell's distance."""
    parent = {start: None}
    dist = {start: 0}
    queue = deque([start])
    while queue:
        cell = queue.popleft()
        c, r = cell
        for nxt in ((c + 1, r), (c - 1, r), (c, r + 1), (c, r - 1)):
            if nxt not in parent and frozenset((cell, nxt)) in passages:
                parent[nxt] = cell
                dist[nxt] = dist[cell] + 1
                queue.append(nxt)
    return parent, dist


def make_maze(index: int) -> dict:
    width, height, size = SIZES[index]
    for seed in range(index * 1000 + 7, index * 1000 + 1007):
        passages = carve(width, height, seed)
        start = (0, 0)
        parent, dist = tree_from(start, width, height, passages)
        goal = max(sorted(dist), key=lambda cell: dist[cell])
        path = [goal]
        while parent[path[-1]] is not None:
            path.append(parent[path[-1]])
        path.reverse()
        if len(path) >= MIN_PATH:
            break
    maze = {"index": index + 1, "width": width, "height": height, "size": size, "passages": passages,
            "parent": parent, "start": start, "goal": goal, "path": path}
    check(maze)
    return maze


def check(maze: dict) -> None:
    """A shipped maze is perfect and solvable, or the build stops."""
    w, h = maze["width"], maze["height"]
    cells = w * h
    where = f"content: maze {maze['index']}"
    if len(maze["passages"]) != cells - 1 or len(maze["parent"]) != cells:
        raise SystemExit(f"{where} is not a perfect maze")
    for passage in maze["passages"]:
        (a, b) = tuple(passage)
        if abs(a[0] - b[0]) + abs(a[1] - b[1]) != 1:
            raise SystemExit(f"{where} has a passage between cells that do not touch")
    path = maze["path"]
    if path[0] != maze["start"] or path[-1] != maze["goal"] or len(path) < MIN_PATH:
        raise SystemExit(f"{where}: its correct path does not run from the start to the goal over {MIN_PATH} tiles")
    for a, b in zip(path, path[1:]):
        if frozenset((a, b)) not in maze["passages"]:
            raise SystemExit(f"{where}: its correct path goes through a wall")


def mazes() -> list[dict]:
    return [make_maze(i) for i in range(len(SIZES))]


def links(maze: dict) -> dict:
    """Per cell: the cells it links out to (children in the tree from the start) and in from (its parent)."""
    outlets = {cell: [] for cell in maze["parent"]}
    inlets = {cell: [] for cell in maze["parent"]}
    for cell, up in maze["parent"].items():
        if up is not None:
            outlets[up].append(cell)
            inlets[cell].append(up)
    return {"in": inlets, "out": outlets}


def friend_of(maze: dict):
    return FRIENDS[(maze["index"] - 1) % len(FRIENDS)]


# --- pictures --------------------------------------------------------------------------------------


def board_svg(maze: dict) -> str:
    w, h, p = maze["width"], maze["height"], BOARD_PAD_PX
    W, H = w * CELL_PX + 2 * p, h * CELL_PX + 2 * p
    lines = []

    def x(c):
        return p + c * CELL_PX

    def y(r):  # rows count from the bottom
        return p + (h - r) * CELL_PX

    for c in range(w):
        for r in range(h):
            if c + 1 < w and frozenset(((c, r), (c + 1, r))) not in maze["passages"]:
                lines.append((x(c + 1), y(r), x(c + 1), y(r + 1)))
            if r + 1 < h and frozenset(((c, r), (c, r + 1))) not in maze["passages"]:
                lines.append((x(c), y(r + 1), x(c + 1), y(r + 1)))
    walls = "".join(f'<line x1="{a}" y1="{b}" x2="{c}" y2="{d}"/>' for a, b, c, d in lines)
    dots = "".join(f'<circle cx="{x(c) + CELL_PX / 2}" cy="{y(r) - CELL_PX / 2}" r="6"/>'
                   for c in range(w) for r in range(h))
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" viewBox="0 0 {W} {H}">'
            f'<rect x="4" y="4" width="{W - 8}" height="{H - 8}" rx="30" fill="{FLOOR_COLOUR}" stroke="{WALL_COLOUR}" '
            f'stroke-width="14"/>'
            f'<g fill="#EADBB8">{dots}</g>'
            f'<g stroke="{WALL_COLOUR}" stroke-width="14" stroke-linecap="round">{walls}</g></svg>')


def _piece_svg(body: str) -> str:
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 128 128">'
            f'<g fill="none" stroke="#FFFFFF" stroke-width="46" stroke-linecap="butt" stroke-linejoin="round">'
            f'{body}</g></svg>')


# Corners are named as the corner of a box they look like: TopLeft joins the right and bottom edges.
PIECES = {
    "Horizontal": _piece_svg('<path d="M0 64 H128"/>'),
    "Vertical": _piece_svg('<path d="M64 0 V128"/>'),
    "TopLeft": _piece_svg('<path d="M128 64 H64 V128"/>'),
    "TopRight": _piece_svg('<path d="M0 64 H64 V128"/>'),
    "BottomLeft": _piece_svg('<path d="M128 64 H64 V0"/>'),
    "BottomRight": _piece_svg('<path d="M0 64 H64 V0"/>'),
    "Start": ('<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 128 128">'
              '<circle cx="64" cy="64" r="40" fill="#FFFFFF"/></svg>'),
    "End": ('<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 128 128">'
            '<circle cx="64" cy="64" r="48" fill="#FFFFFF"/></svg>'),
}


def more_pictures(game, set_folder):
    jobs = [pictures.picture(f"{game.key}/piece_{name}.png", svg, (128, 128), 128.0) for name, svg in PIECES.items()]
    for maze in mazes():
        # One cell is one unit at scale one; the level scales the board with its tiles.
        jobs.append(pictures.picture(f"{game.key}/board_{maze['index']}.png", board_svg(maze),
                                     (maze["width"] * CELL_PX + 2 * BOARD_PAD_PX,
                                      maze["height"] * CELL_PX + 2 * BOARD_PAD_PX), float(CELL_PX)))
    for friend, code, treat, treat_code in FRIENDS:
        for name, c in ((friend, code), (treat, treat_code)):
            jobs.append(pictures.picture(f"{game.key}/{name}.png",
                                         pictures.picture_svg({"twemoji": c}, game.folder, set_folder),
                                         (256, 256), 256.0))
    return jobs


def more_sounds(game, ext):
    return [sounds.effect_job(game.key, name, recipe, ext) for name, recipe in SOUNDS.items()]


def more_voices(game):
    words = {}
    for friend, _, treat, _ in FRIENDS:
        words[f"intro_{friend}"] = f"Help the {friend} find the {treat}!"
        words[f"done_{friend}"] = f"Yummy! The {friend} found the {treat}!"
    return words


# --- templates -------------------------------------------------------------------------------------


def _sprite(game, name: str) -> str:
    return f"{SPRITES}/{game.key}/{name}.png"


def _tile_name(cell) -> str:
    return f"Tile_{cell[1]}_{cell[0]}"


def _tile_ref(cell) -> str:
    return f"Maze/Tiles/{_tile_name(cell)}#MazeTile"


def cell_position(maze: dict, cell) -> list[float]:
    """A cell's centre in the maze's own space (the grid centred on its origin, rows from the bottom)."""
    s = maze["size"]
    x0 = s * (1 - maze["width"]) * 0.5
    y0 = s * (1 - maze["height"]) * 0.5
    return [round(x0 + s * cell[0], 4), round(y0 + s * cell[1], 4), 0]


def world_position(maze: dict, cell, z: float = 0) -> list[float]:
    p = cell_position(maze, cell)
    return [round(p[0] + MAZE_AT[0], 4), round(p[1] + MAZE_AT[1], 4), z]


def _tiles(maze: dict) -> list[dict]:
    link = links(maze)
    correct = set(maze["path"])
    tiles = []
    for r in range(maze["height"]):
        for c in range(maze["width"]):
            cell = (c, r)
            tiles.append(obj(_tile_name(cell),
                             {**comp("SpriteRenderer", sortingLayerName="Midground", sortingOrder=2), "enabled": False},
                             comp("BoxCollider2D", size=[1, 1], isTrigger=True),
                             comp("MazeTile", _inlets=[_tile_ref(t) for t in link["in"][cell]],
                                  _outlets=[_tile_ref(t) for t in link["out"][cell]],
                                  _isStartTile=cell == maze["start"], _isEndTile=cell == maze["goal"],
                                  _isCorrectTile=cell in correct),
                             position=cell_position(maze, cell), scale=[maze["size"]] * 3))
    return tiles


def _maze_object(game, maze: dict) -> dict:
    pieces = {name: _sprite(game, f"piece_{name}")
              for name in ("TopLeft", "TopRight", "BottomLeft", "BottomRight", "Horizontal", "Vertical")}
    s = maze["size"]
    return obj("Maze",
               comp("MazeGenerator", _mazeTileTextures=pieces, _startTileTexture=_sprite(game, "piece_Start"),
                    _endTileTexture=_sprite(game, "piece_End"), _mazeTileColor=PATH_COLOUR,
                    _uniqueName=f"Maze_{maze['index']}", _width=maze["width"], _height=maze["height"], _size=s,
                    _spacing=0, _mazeParent="Maze/Tiles", _currentMode=2, _defaultColor="#FFFFFF",
                    _highlightColors=["#FF5A5F", "#FFC145", "#3EC1D3", "#8AC926"]),
               children=[
                   obj("Board", comp("SpriteRenderer", sprite=_sprite(game, f"board_{maze['index']}"),
                                     sortingLayerName="Midground", sortingOrder=0), scale=[s, s, 1]),
                   obj("Tiles", children=_tiles(maze)),
               ],
               position=[MAZE_AT[0], MAZE_AT[1], 0])


def _hand() -> dict:
    tap = {"name": "HandTapAnimSR", "clip": {"name": "HandTapAnimSR", "length": 0.6, "loop": True, "tracks": [
        {"path": "Finger", "property": "uniformScale", "keys": [
            {"time": 0, "value": [1.0]}, {"time": 0.25, "value": [0.8], "interpolation": "smooth"},
            {"time": 0.45, "value": [1.0], "interpolation": "smooth"}, {"time": 0.6, "value": [1.0]}]}]}}
    held = {"name": "HandIdleAnimHolded", "clip": {"name": "HandIdleAnimHolded", "length": 0.2, "loop": False,
                                                   "tracks": [{"path": "Finger", "property": "uniformScale",
                                                               "keys": [{"time": 0, "value": [1.0]},
                                                                        {"time": 0.2, "value": [0.85]}]}]}}
    return obj("Hand",
               comp("Animator", controller=[tap, held], defaultState="HandTapAnimSR"),
               comp("FingerDragDropTutoScript", anim="Hand#Animator", handMoveTime=1.2, pauseTime=0.8,
                    tapWaitTime=0.7, moveOffset=0.3, doRubAtEndPos=False),
               children=[obj("Finger", comp("SpriteRenderer", sprite=f"{SPRITES}/UI/finger.png",
                                            sortingLayerName="Overlay", sortingOrder=5), position=[0.15, -0.75, 0])],
               active=False)


def _walker(game, friend: str) -> dict:
    return obj(f"MazeWalker_{friend}", comp("SpriteRenderer", sprite=_sprite(game, friend),
                                            sortingLayerName="Foreground", sortingOrder=4))


def level_template(game, maze: dict) -> dict:
    friend, _, treat, _ = friend_of(maze)
    s = maze["size"]
    look = [0.82 * s, 0.82 * s, 1]
    voice = f"{AUDIOS}/Voice/{game.key}/"
    return obj(f"Maze_{maze['index']}",
               sequence.mini_game(onGameInit=[call("", "MazeGameManager", "OnGameInit")]),
               comp("MazeGameManager", _mazeIndex=0, _mazeObjects=["Maze"], _startObject="Start", _endObject="Goal",
                    _sparkleParticle="Sparkle#ParticleSystem", _gameOverSound=f"{voice}done_{friend}.ogg",
                    _moveObjectOnMaze=True, _objectToMoveTemplate=f"{TEMPLATES}/MazeWalker_{friend}.template.json",
                    _moveSpeed=2.2 * s, _rotateObject=False,
                    _onMovementEnd=[call("", "MazeGameManager", "PlayGameOverEffects"), sequence.end_game_call()],
                    _stepSound=f"{AUDIOS}/{game.key}/step.ogg", _goalReachedSound=f"{AUDIOS}/Common/right.ogg",
                    _introSound=f"{voice}intro_{friend}.ogg", _hintHand="Hand#FingerDragDropTutoScript"),
               children=[
                   _maze_object(game, maze),
                   obj("Start", comp("SpriteRenderer", sprite=_sprite(game, friend), sortingLayerName="Foreground",
                                     sortingOrder=4), position=world_position(maze, maze["start"]), scale=look),
                   obj("Goal", comp("SpriteRenderer", sprite=_sprite(game, treat), sortingLayerName="Foreground",
                                    sortingOrder=3), position=world_position(maze, maze["goal"]), scale=look),
                   obj("Sparkle", comp("ParticleSystem", **_sparkle()), position=world_position(maze, maze["goal"])),
                   _hand(),
               ])


def _sparkle() -> dict:
    return {"duration": 1.0, "looping": False, "playOnAwake": False,
            "startLifetime": {"min": 0.6, "max": 1.1}, "startSpeed": {"min": 2, "max": 7},
            "startSize": {"min": 0.25, "max": 0.55}, "startRotation": {"min": 0, "max": 360},
            "startColor": {"min": "#FFE27A", "max": "#FFFFFF"}, "gravityModifier": 0.2, "maxParticles": 200,
            "rateOverTime": 0, "bursts": [{"time": 0, "count": 45}], "sizeOverLifetime": {"start": 1, "end": 0.4},
            "sprite": f"{SPRITES}/Effects/sparkle.png", "sortingLayerName": "Foreground", "sortingOrder": 30,
            "stopAction": 0}


def templates(game):
    out = dict(sequence.templates())
    for maze in mazes():
        out[f"Maze_{maze['index']}"] = level_template(game, maze)
    for friend, _, _, _ in FRIENDS:
        out[f"MazeWalker_{friend}"] = _walker(game, friend)
    return out


def template(game):
    background = obj("Background", comp("SpriteRenderer", sprite=f"{SPRITES}/Backgrounds/{game.background}.png",
                                        sortingLayerName="Background"), position=[0, 0, 10])
    return sequence.sequence_template(game, GROUPS, children=[background])
