"""Darts: a 3x3 grid of balloons hanging over the meadow and a dart on the grass below. The child
drags the dart and lets go; it flies along the drag and its tip pops the balloons it meets on the
way up. Walls keep it on the screen, the grass catches it.

World layout (the field is 11.52 units high, centred on the origin; 16:9 is 20.5 units wide):
balloon knots in rows at y 3.3, 1.05 and -1.2 and columns at x -6, 0 and 6; the grass the dart
lands on at y -4.91; the dart waits upright with its centre at (0, -3.3), its tip about half a unit
under the lowest balloons."""

import copy

import games
import pictures
from common import PALETTE
from scenes_common import AUDIOS, SPRITES, comp, obj

TEMPLATES = games.TEMPLATES
DATA = games.DATA

DART_LAYER = 8  # the dart's touch area, and the only layer a press looks at to grab it
DART_REST = [0, -3.3, 0]
DART_PPU = 120.0  # the 128x384 picture is 1.07 x 3.2 units
# A drag of d units throws the dart at 8 d units a second: a short drag of 1.5 units reaches the top
# row (about 6 units above the tip), a longer one bounces off the ceiling.
DART_SPEED = 8.0
TOP_LEFT = [-6, 3.3, 0]
BOTTOM_RIGHT = [6, -1.2, 0]
# Where the hint hand carries the dart to: up from its place, towards the middle balloons.
HINT_ENDS = [[-1.5, 0.2, 0], [0, 0.5, 0], [1.5, 0.2, 0]]


def more_pictures(game, set_folder):
    svg = (game.folder / "dart.svg").read_text(encoding="utf-8")
    return [pictures.picture(f"{game.key}/dart.png", svg, (128, 384), DART_PPU)]


def _sound_recipes():
    return {
        # a soft rising whoosh
        "throw": {"layers": [
            {"wave": "pinknoise", "seconds": 0.34, "attack": 0.12, "decay": 0.12, "release": 0.12, "gain": 0.9,
             "effects": ["bandpass", "1400", "1.2q"]},
            {"wave": "sine", "freq": 380, "to": 900, "seconds": 0.3, "attack": 0.08, "decay": 0.15, "release": 0.1,
             "gain": 0.25}]},
        # a sliding whistle going down
        "fall": {"layers": [
            {"wave": "sine", "freq": 1300, "to": 520, "seconds": 0.55, "attack": 0.02, "decay": 0.6, "release": 0.12,
             "gain": 0.8, "effects": ["tremolo", "11", "35"]}]},
        # a thump on the grass
        "ground": {"layers": [
            {"wave": "sine", "freq": 150, "to": 55, "seconds": 0.22, "attack": 0.002, "decay": 0.06, "gain": 1.0},
            {"wave": "pinknoise", "seconds": 0.08, "attack": 0.001, "decay": 0.02, "gain": 0.5,
             "effects": ["lowpass", "900"]}]},
        # a hollow knock on the edge
        "wall": {"layers": [
            {"wave": "triangle", "freq": 620, "to": 420, "seconds": 0.16, "attack": 0.001, "decay": 0.04, "gain": 0.9},
            {"wave": "sine", "freq": 1240, "to": 840, "seconds": 0.08, "attack": 0.001, "decay": 0.02, "gain": 0.3}]},
    }


def _balloon():
    """The plain balloon, popped by the dart's tip instead of a finger."""
    balloon = copy.deepcopy(games.balloon_template(False))
    balloon["name"] = "DartBalloon"
    # Nine of them share the sky: a little smaller, with short strings that stay clear of the dart.
    balloon["scale"] = [1.15, 1.15, 1]
    for child in balloon["children"]:
        if child["name"] == "Thread":
            child["scale"] = [1, 0.45, 1]
    for c in balloon["components"]:
        if c["type"] == "BalloonTapHandler":
            c["type"] = "DartBalloonPopHandler"
    return balloon


def templates(game):
    return {"DartBalloon": _balloon(), "DartSlot": obj("Slot")}


def more_sounds(game, ext):
    import sounds

    return [sounds.effect_job(game.key, name, recipe, ext) for name, recipe in _sound_recipes().items()]


def data_sets(game):
    entries = [{"overRideBalloonSprite": True, "balloonSprite": f"{SPRITES}/Balloons/balloon_{c}.png",
                "overRideBalloonPopEffectColor": True, "balloonPopEffectColor": PALETTE[c]}
               for c in game.balloon_colours]
    data = games.data_set(entries, "DartBalloon")
    # They hang in their slots and sway a little.
    data["fields"].update(canBalloonsMove=False, balloonEffectAmplitude=0.12, balloonEffectSpeed=1.3)
    return {game.key: data}


def _sound(game, name):
    return [f"{AUDIOS}/{game.key}/{name}.ogg"]


def _dart(game):
    return obj("Dart",
               comp("Rigidbody2D", gravityScale=0.0, mass=1.0, continuous=True, angularDrag=0.5),
               comp("BoxCollider2D", size=[0.6, 3.0], friction=0.6),
               comp("DartController", dartMoveSpeed=DART_SPEED, nail="Dart/Nail", dartHitArea="Dart/HitArea",
                    dartLayerMask=1 << DART_LAYER),
               comp("DartScript", myCollidingCollider="Dart#BoxCollider2D", rotateTime=0.25),
               children=[
                   obj("Picture", comp("SpriteRenderer", sprite=f"{SPRITES}/{game.key}/dart.png",
                                       sortingLayerName="Foreground", sortingOrder=10)),
                   obj("Nail", comp("CircleCollider2D", radius=0.35, isTrigger=True), tag="Nail",
                       position=[0, 1.3, 0]),
                   # Big enough for a small finger that lands near the dart.
                   obj("HitArea", comp("CircleCollider2D", radius=1.6, isTrigger=True), layer=DART_LAYER),
               ],
               position=DART_REST)


def _hand():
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
               comp("FingerDragDropTutoScript", startTransform="DartRest", anim="Hand#Animator", handMoveTime=1.0,
                    rubHandMoveTime=0.2, pauseTime=0.7, tapWaitTime=0.7, moveOffset=0.3, doRubAtEndPos=False),
               children=[obj("Finger", comp("SpriteRenderer", sprite=f"{SPRITES}/UI/finger.png",
                                            sortingLayerName="Overlay", sortingOrder=5))],
               active=False)


def template(game):
    sounds = {f"dart{kind}AudioArray": _sound(game, name) if name else [f"{AUDIOS}/Common/item_pick.ogg"]
              for kind, name in (("Pick", None), ("Drop", "ground"), ("Wall", "wall"), ("Shoot", "throw"),
                                 ("Fall", "fall"))}
    return obj(game.name,
               comp(game.manager, handParent="Hand", fingerDragandDropScript="Hand#FingerDragDropTutoScript",
                    tutoHelperParent="HintEnds", dartTransform="DartRest", **sounds),
               comp("DartBalloonSpawnner", balloonDataSO=f"{DATA}/{game.key}.data.json", initialTransform="Grid/TopLeft",
                    finalTransform="Grid/BottomRight", balloonParent="Grid/Slots", numberOfColumns=3, numberOfRows=3,
                    balloonsParentPrefab=f"{TEMPLATES}/DartSlot.template.json", percentageThreshold=50.0),
               # The edges of the screen are walls, the grass is the ground; the ceiling sits just
               # under the top of the screen so a hard throw bounces back into view, and the side
               # walls stand in far enough that a dart leaning on one is seen whole.
               comp("ColliderGenerator", generateVerticalColliders=True, generateHorizontalColliders=True,
                    COLLIDER_OFFSET_Horizontal_Up=2.3, COLLIDER_OFFSET_Horizontal_Down=3.15,
                    COLLIDER_OFFSET_Vertical_Left=1.4, COLLIDER_OFFSET_Vertical_Right=1.4,
                    leftColliderTag="Wall", rightColliderTag="Wall", upColliderTag="Wall", downColliderTag="Ground"),
               children=[
                   obj("Background", comp("SpriteRenderer", sprite=f"{SPRITES}/Backgrounds/{game.background}.png",
                                          sortingLayerName="Background"), position=[0, 0, 10]),
                   obj("Grid", children=[obj("TopLeft", position=TOP_LEFT), obj("BottomRight", position=BOTTOM_RIGHT),
                                         obj("Slots")]),
                   # Past the top row: a tip that gets here has gone by every balloon.
                   obj("RefillZone", comp("BoxCollider2D", size=[40, 0.6], isTrigger=True),
                       comp("RespawnTriggerScript"), position=[0, 5.3, 0]),
                   obj("HintEnds", children=[obj(f"End{i}", position=p) for i, p in enumerate(HINT_ENDS)]),
                   obj("DartRest", position=DART_REST),
                   _dart(game),
                   _hand(),
               ])
