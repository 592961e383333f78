"""Connect the dots: twelve pictures of the picture set, each with 5 to 10 numbered dots placed along
its outline (the outline walk of the join-the-dots game, game/balloons/games/join_the_dots, which
renders the silhouette small, traces its outer edge and walks it by arc length from the top). A
level lays the dots over the picture's dim shadow with the crayon on dot 1; the category's template
is a mini-game sequence of three positions (fewer dots first).

World layout: the picture is PICTURE_UNITS across, centred at PICTURE_AT."""

from __future__ import annotations

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "slide_puzzle"))
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "VantroBase" / "GameUtils" / "Games"))

import art  # noqa: E402
import kit_content  # noqa: E402
import pictures  # noqa: E402
import definitions
import puzzle_cards  # noqa: E402
import sounds  # noqa: E402
import twemoji  # noqa: E402
from scenes_common import AUDIOS, SPRITES, call, comp, obj  # noqa: E402

HERE = Path(__file__).resolve().parent
TEMPLATES = "Assets/GamePrefabs"
sequence = puzzle_cards.sequence


outliner = definitions.load_hook(puzzle_cards.GAME / "balloons" / "games" / "join_the_dots")

# (name, code in the picture set, dots), easier pictures (fewer dots) first.
PICTURES = [
    ("diamond", "1f48e", 5), ("balloon", "1f388", 6), ("heart", "2764", 6), ("moon", "1f319", 6),
    ("house", "1f3e0", 7), ("pear", "1f350", 7), ("ghost", "1f47b", 7), ("cloud", "2601", 8),
    ("star", "2b50", 10), ("bell", "1f514", 8), ("crown", "1f451", 9), ("rocket", "1f680", 9),
]
MIN_DOTS, MAX_DOTS = 5, 10
PICTURE_UNITS = 8.4
PICTURE_AT = (0.0, -0.45)
PICTURE_PX = 512
DOT_UNITS = 1.05
GLITTER = ["#ffd166", "#ff8fab", "#7bdff2"]
INTERACTION_LAYER = 20  # the kit's "Interaction Layer"
GROUPS = [[f"ConnectTheDots_{i}" for i in range(k * 4 + 1, k * 4 + 5)] for k in range(3)]
NUMBERS = ["one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten"]
SOUNDS = {
    # a bright ping for every dot reached
    "ping": {"layers": [{"wave": "sine", "freq": 1320, "seconds": 0.25, "attack": 0.003, "decay": 0.2, "gain": 0.45},
                        {"wave": "sine", "freq": 1980, "seconds": 0.18, "attack": 0.003, "decay": 0.15,
                         "gain": 0.2}]},
}


def dots_of(set_folder, index: int) -> list[tuple[float, float]]:
    """The picture's dots in world units from its centre, checked: 5 to 10 of them, none on another."""
    name, code, count = PICTURES[index]
    if not MIN_DOTS <= count <= MAX_DOTS:
        raise SystemExit(f"content: connect the dots: {name} has {count} dots; a picture has {MIN_DOTS} to {MAX_DOTS}")
    points, _ = outliner.outline(twemoji.svg(set_folder, code), count)
    scale = PICTURE_UNITS / outliner.SIZE
    return [(round(x * scale, 4), round(y * scale, 4)) for x, y in points[:-1]]


def more_pictures(game, set_folder):
    jobs = [pictures.picture(f"{game.key}/{name}.png", twemoji.svg(set_folder, code), (PICTURE_PX, PICTURE_PX),
                             PICTURE_PX / PICTURE_UNITS) for name, code, _ in PICTURES]
    dot = (HERE / "dot.svg").read_text(encoding="utf-8")
    for k in range(1, MAX_DOTS + 1):
        svg = art.replace_once(dot, ">1<", f">{k}<")
        if k >= 10:
            svg = art.replace_once(svg, 'font-size="70"', 'font-size="58"')
        jobs.append(pictures.picture(f"{game.key}/dot_{k}.png", svg, (128, 128), 128 / DOT_UNITS))
    glitter = (HERE / "glitter.svg").read_text(encoding="utf-8")
    for i, colour in enumerate(GLITTER):
        jobs.append(pictures.picture(f"{game.key}/glitter_{i}.png", art.recolour(glitter, {"#ffd166": colour}),
                                     (64, 64), 64 / 0.45))
    jobs.append(pictures.picture(f"{game.key}/pen.png", (HERE / "pen.svg").read_text(encoding="utf-8"), (200, 200),
                                 200 / 2.2, pivot=(30 / 200, 30 / 200)))
    return jobs


def more_sounds(game, ext):
    return [sounds.effect_job(game.key, name, recipe, ext) for name, recipe in SOUNDS.items()]


def more_voices(game):
    words = {f"n_{k + 1}": f"{word.capitalize()}!" for k, word in enumerate(NUMBERS)}
    words["intro"] = "Connect the dots!"
    words.update({f"done_{name}": f"Wow! It's a {name}!" for name, _, _ in PICTURES})
    return words


def _sprite(game, name: str) -> str:
    return f"{SPRITES}/{game.key}/{name}.png"


def level_template(game, index: int, set_folder) -> dict:
    name, _, _ = PICTURES[index]
    dots = dots_of(set_folder, index)
    voice = f"{AUDIOS}/Voice/{game.key}/"
    dot_objs = [obj(f"Dot{i}", comp("CircleCollider2D", radius=0.7), position=[x, y, 0]) for i, (x, y) in enumerate(dots)]
    line = dict(useWorldSpace=True, startWidth=0.16, endWidth=0.16, startColor="#5a3e8c", endColor="#5a3e8c",
                sortingLayerName="Midground", sortingOrder=0)
    return obj(f"ConnectTheDots_{index + 1}",
               sequence.mini_game(onGameInit=[call("", "CTDHandler", "OnGameInit")]),
               comp("CTDHandler",
                    onAllDotsConnected=[call("", "MiniGame", "EndGameAfter", "float", float=2.5)],
                    dotsRenderLst=[f"{TEMPLATES}/CTDDot_{k + 1}.template.json" for k in range(len(dots))],
                    _finalImage="Board/Picture#SpriteRendererGroup", _dotsImage="Board/Dots#SpriteRendererGroup",
                    dotsParent="Board/Dots", numberClips=[f"{voice}n_{k + 1}.ogg" for k in range(len(dots))],
                    connectSound=f"{AUDIOS}/{game.key}/ping.ogg", introSound=f"{voice}intro.ogg",
                    completeSound=f"{voice}done_{name}.ogg", handParent="Hand",
                    fingerDragandDropScript="Hand#FingerDragDropTutoScript"),
               children=[obj("Board", children=[
                   obj("Picture", comp("SpriteRenderer", sprite=_sprite(game, name), sortingLayerName="Background",
                                       sortingOrder=5),
                       comp("SpriteRendererGroup", populateOnStart=True)),
                   obj("Dots", comp("SpriteRendererGroup"), children=dot_objs),
                   obj("Completed", comp("LineRenderer", **line)),
                   obj("Current", comp("LineRenderer", **{**line, "startColor": "#8a6fc0", "endColor": "#8a6fc0"})),
                   obj("Pen",
                       comp("SpriteRenderer", sprite=_sprite(game, "pen"), sortingLayerName="Foreground", sortingOrder=8),
                       # The whole crayon takes the finger, and a little more: a big target for a small hand.
                       comp("CircleCollider2D", radius=1.2, offset=[0.55, 0.55]),
                       comp("CTDPen", isHover=True, dragDelay=0.2, wrongShakeZval=0, onIncorrectHandle=1,
                            resetDuration=0.4, completedLineRenderer="Board/Completed#LineRenderer",
                            currentLineRenderer="Board/Current#LineRenderer",
                            _shineForLinerendererLst=[f"{TEMPLATES}/CTDGlitter_{i}.template.json"
                                                      for i in range(len(GLITTER))],
                            hoverAction="Board/Pen#TimerHoverAction"),
                       comp("TimerHoverAction", TimeInSeconds=0.08),
                       # What reaches a dot is the crayon's point and a little of it above.
                       children=[obj("Interaction Collider", comp("CircleCollider2D", radius=0.75, offset=[0.25, 0.25]),
                                     layer=INTERACTION_LAYER)]),
               ], position=[PICTURE_AT[0], PICTURE_AT[1], 0]),
                   kit_content.hand("Board/Pen", False)])


def _dot_look(game, k: int) -> dict:
    return obj(f"CTDDot_{k}", comp("SpriteRenderer", sprite=_sprite(game, f"dot_{k}"), sortingLayerName="Midground",
                                   sortingOrder=1))


def _glitter(game, i: int) -> dict:
    return obj(f"CTDGlitter_{i}", comp("SpriteRenderer", sprite=_sprite(game, f"glitter_{i}"),
                                       sortingLayerName="Foreground", sortingOrder=2))


def templates(game):
    set_folder = outliner._set_folder()
    extra = {f"CTDDot_{k}": _dot_look(game, k) for k in range(1, MAX_DOTS + 1)}
    extra.update({f"CTDGlitter_{i}": _glitter(game, i) for i in range(len(GLITTER))})
    return puzzle_cards.level_templates(game, lambda i: level_template(game, i, set_folder), len(PICTURES),
                                        "ConnectTheDots", extra)


def template(game):
    return puzzle_cards.category_template(game, GROUPS)
