"""Shadow match: pictures stand on the left, their shadows on a wooden shelf on the right (or held up by
friends on strings); the child drags each picture onto its shadow. Round buttons down the right edge
swap the shelf: animals, fruit, vehicles, friends who want their balloons, and a big and a small
friend who want the same balloon in their own size.

Every shelf is a template of its own ("ShadowShelf_<Name>"); the game's template carries the first
one and the buttons, each button named after the shelf it brings. Shadows are the pictures with
every fill black, made here from the same Twemoji drawings.

World layout (the field is 11.52 units high; 4:3 is 15.36 units wide, the buttons take its right
2.2 units): pictures 2 units across in a column at x -4.4, rows at y 3.2, 0 and -3.2; the shelf's
three compartments at x 3 line up with those rows; friends stand on the grass at y -4.7."""

import copy
import math

import art
import hands
import pictures
from scenes_common import AUDIOS, SPRITES, comp, image, obj, rect, stretch

TEMPLATES = "Assets/GamePrefabs"
PPU = 128.0  # a 256 px picture is 2 units across
FRIEND_PPU = 110.0
ROWS = (3.2, 0.0, -3.2)
OBJECT_X = -4.4
CABINET = (3.0, -0.2)
CABINET_ROWS = (3.42, 0.24, -2.94)  # compartment centres above the cabinet's centre
GROUND = -4.7
BALLOON_HEIGHT = 5.4  # a friend's balloon above its feet
PAW = (0.62, 1.45)    # where the string is held
BUTTON = 176
BUTTON_GAP = 22

ANIMALS = [("elephant", "1f418"), ("giraffe", "1f992"), ("horse", "1f40e"), ("turtle", "1f422"),
           ("rabbit", "1f407"), ("rooster", "1f413"), ("snail", "1f40c"), ("fish", "1f41f"),
           ("mouse", "1f401"), ("camel", "1f42a")]
FRUIT = [("apple", "1f34e"), ("banana", "1f34c"), ("grapes", "1f347"), ("strawberry", "1f353"),
         ("pear", "1f350"), ("cherries", "1f352"), ("pineapple", "1f34d"), ("watermelon", "1f349"),
         ("lemon", "1f34b"), ("orange", "1f34a")]
VEHICLES = [("car", "1f697"), ("bus", "1f68c"), ("train", "1f682"), ("airplane", "2708"), ("helicopter", "1f681"),
            ("bicycle", "1f6b2"), ("rocket", "1f680"), ("sailboat", "26f5"), ("tractor", "1f69c"),
            ("fire_engine", "1f692")]
# Shapes a friend can hold up on a string, each with a shadow of its own.
BALLOONS = [("star", "2b50"), ("heart", "2764"), ("moon", "1f319"), ("butterfly", "1f98b"), ("cloud", "2601"),
            ("balloon", "1f388"), ("fish", "1f41f")]
FRIENDS = [("teddy", "1f9f8"), ("penguin", "1f427"), ("chick", "1f425"), ("owl", "1f989")]
# Shadows alike enough to confuse: never dealt one right after the other.
LOOK_ALIKE = {"rabbit": ["mouse"], "mouse": ["rabbit"], "apple": ["orange"], "orange": ["apple", "lemon"],
              "lemon": ["orange"], "car": ["fire_engine"], "fire_engine": ["car", "bus"], "bus": ["fire_engine"]}

WORDS = {
    "right_1": "Yes!",
    "right_2": "Well done!",
    "right_3": "That's it!",
    "right_4": "Good job!",
    "wrong_1": "Oops! Try again.",
    "wrong_2": "Not there. Try again!",
    "bye_1": "Bye bye!",
    "bye_2": "Up, up and away!",
}


class Shelf:
    def __init__(self, name, icon, items, friends=False, same=False, objects=ROWS, shadows=None):
        # icon: the picture on the shelf's button
        self.name, self.icon, self.items = name, icon, items
        self.friends, self.same = friends, same
        self.objects = [(OBJECT_X, y) for y in objects]
        self.shadows = shadows or [(CABINET[0], CABINET[1] + dy) for dy in CABINET_ROWS]

    @property
    def template(self):
        return f"ShadowShelf_{self.name}"


SHELVES = [
    Shelf("Animals", "elephant", ANIMALS),
    Shelf("Fruit", "apple", FRUIT),
    Shelf("Vehicles", "car", VEHICLES),
    Shelf("Friends", "balloon", BALLOONS, friends=True, shadows=[(-1.0, GROUND), (1.6, GROUND), (4.2, GROUND)]),
    Shelf("Sizes", "friend_teddy", BALLOONS, friends=True, same=True, objects=(2.0, -2.2),
          shadows=[(-0.6, GROUND), (3.2, GROUND)]),
]


def _sprite(game, name):
    return f"{SPRITES}/{game.key}/{name}.png"


def _voices(game, prefix):
    return [f"{AUDIOS}/Voice/{game.key}/{n}.ogg" for n in WORDS if n.startswith(prefix)]


def more_pictures(game, set_folder):
    jobs = []
    done = set()
    for shelf in SHELVES:
        for name, code in shelf.items:
            if name in done:
                continue
            done.add(name)
            svg = pictures.picture_svg({"twemoji": code}, game.folder, set_folder)
            jobs.append(pictures.picture(f"{game.key}/{name}.png", svg, (256, 256), PPU))
            jobs.append(pictures.picture(f"{game.key}/{name}_shadow.png", art.silhouette(svg), (256, 256), PPU))
    for name, code in FRIENDS:
        svg = pictures.picture_svg({"twemoji": code}, game.folder, set_folder)
        jobs.append(pictures.picture(f"{game.key}/friend_{name}.png", svg, (256, 256), FRIEND_PPU))
    for name, size, ppu in (("cabinet", (400, 1000), 100.0), ("toggle", (200, 200), pictures.PPU_UI),
                            ("disc", (200, 200), pictures.PPU_UI)):
        jobs.append(pictures.picture(f"{game.key}/{name}.png", (game.folder / f"{name}.svg").read_text(), size, ppu))
    return jobs


def more_voices(game):
    return dict(WORDS)


# --- the pieces a shelf deals ----------------------------------------------------------------------


def _object():
    """A picture the child drags: a big round grip around it for a small hand."""
    return obj("ShadowObject",
               comp("ShadowMatchShelfObjectsScript", mySpriteRenderer="Visual#SpriteRenderer", isDraggerNotDropper=True,
                    attachAtFinalPos=True),
               comp("CircleCollider2D", radius=1.1, isTrigger=True),
               children=[obj("Visual", comp("SpriteRenderer", sortingLayerName="Foreground", sortingOrder=5))])


def _outline():
    """A shadow on the shelf; a matched picture rests on its attach point."""
    return obj("ShadowOutline",
               comp("ShadowMatchShelfObjectsScript", mySpriteRenderer="Visual#SpriteRenderer", attachAtFinalPos=True,
                    attachPosition="Attach"),
               comp("CircleCollider2D", radius=1.0, isTrigger=True),
               children=[obj("Visual", comp("SpriteRenderer", sortingLayerName="Midground", sortingOrder=1)),
                         obj("Attach")])


def _friend_outline():
    """A friend's spot on the grass: the friend stands in the holder and holds up the shadow (on its
    own balloon renderer); the drop area is round the balloon."""
    up = [0, BALLOON_HEIGHT, 0]
    return obj("ShadowFriendOutline",
               comp("ShadowMatchShelfObjectsScript", attachAtFinalPos=True, attachPosition="Attach",
                    isSpriteSwapAndAnimChangeLogic=True, characterHolder="CharacterHolder", isSpecialSR=True),
               comp("CircleCollider2D", radius=1.1, offset=up[:2], isTrigger=True),
               children=[obj("Visual", position=up), obj("Attach", position=up), obj("CharacterHolder")])


def _keys(*pairs):
    return [{"time": t, "value": [v], **({"interpolation": "smooth"} if i else {})} for i, (t, v) in enumerate(pairs)]


def _friend(game, name):
    body_y = 1.15
    states = [
        {"name": "Idle", "clip": {"name": "Idle", "length": 2.0, "loop": True, "tracks": [
            {"path": "Body", "property": "positionY", "keys": _keys((0, body_y))},
            {"path": "Body", "property": "rotation", "keys": _keys((0, 0))},
            {"path": "Body", "property": "uniformScale", "keys": _keys((0, 1.0), (1.0, 1.04), (2.0, 1.0))}]}},
        {"name": "TakeBalloon", "next": "Idle", "clip": {"name": "TakeBalloon", "length": 0.6, "loop": False, "tracks": [
            {"path": "Body", "property": "positionY", "keys": _keys((0, body_y), (0.3, body_y + 0.6), (0.6, body_y))},
            {"path": "Body", "property": "uniformScale", "keys": _keys((0, 1.0), (0.3, 1.08), (0.6, 1.0))}]}},
        {"name": "Exit", "clip": {"name": "Exit", "length": 0.8, "loop": True, "tracks": [
            {"path": "Body", "property": "positionY", "keys": _keys((0, body_y))},
            {"path": "Body", "property": "rotation", "keys": _keys((0, 0), (0.2, 9), (0.6, -9), (0.8, 0))}]}},
    ]
    top = BALLOON_HEIGHT - 1.0  # the balloon picture's lower edge
    dx, dy = PAW[0], top - PAW[1]
    string_length = math.hypot(dx, dy)
    return obj(f"ShadowFriend_{name}",
               comp("SizeSortCharacterScript", animator="#Animator", idleAnimConstant="Idle",
                    takingBalloonAnimConstant="TakeBalloon", exitAnimConstant="Exit",
                    balloonSRArray=["Balloon#SpriteRenderer"], isSpecialSR=True, specialSR="Balloon#SpriteRenderer",
                    isBalloonEffect=True, balloonMainMovementScript="#BalloonMainMovement",
                    balloonEffectDirectionScript="#BalloonEffectDirection"),
               comp("Animator", controller=states, defaultState="Idle"),
               comp("BalloonMainMovement", canMove=False, balloonSpeed=1.0, balloonMoveDirection=0),
               comp("BalloonEffectDirection", balloonEffectType=1, balloonEffectSpeed=2.2, balloonEffectAmplitude=0.25,
                    canEffect=False),
               children=[
                   obj("Body", comp("SpriteRenderer", sprite=_sprite(game, f"friend_{name}"), sortingLayerName="Midground",
                                    sortingOrder=3), position=[0, body_y, 0]),
                   # Hangs from the balloon down to the paw.
                   obj("String", comp("SpriteRenderer", sprite=f"{SPRITES}/Balloons/string.png",
                                      sortingLayerName="Midground", sortingOrder=2),
                       position=[0, top + 0.05, 0], rotation=[0, 0, round(math.degrees(math.atan2(dx, dy)), 2)],
                       scale=[1, round(string_length / (200 / pictures.PPU_BALLOON), 3), 1]),
                   obj("Balloon", comp("SpriteRenderer", sortingLayerName="Midground", sortingOrder=4),
                       position=[0, BALLOON_HEIGHT, 0]),
               ])


def _shelf(game, shelf, prefix=""):
    """One shelf, its paths written from the root of the template that holds it (`prefix` leads
    there when the shelf sits inside the game's own template)."""
    names = [n for n, _ in shelf.items]
    manager = comp(
        "ShadowMatchShelfGameManager",
        objectTemplate_Object=f"{TEMPLATES}/ShadowObject.template.json",
        objectTemplate_Outline=f"{TEMPLATES}/{'ShadowFriendOutline' if shelf.friends else 'ShadowOutline'}.template.json",
        objectsSpawnPointParent=f"{prefix}Objects", outlinesSpawnPointParent=f"{prefix}Outlines",
        objectsSpriteArray=[_sprite(game, n) for n in names],
        outlinsSpriteArray=[_sprite(game, f"{n}_shadow") for n in names],
        exceptionHolderArray=[{"_intArray": [names.index(o) for o in LOOK_ALIKE.get(n, []) if o in names]} for n in names],
        objectsSeparateSpriteArray=[{"_spriteArray": [_sprite(game, n)] if shelf.friends else []} for n in names],
        sameSpawn=shelf.same, smallScaleFactor=0.6, smallScaleFinalPosOffsetFactor=0.5,
        handParent=f"{prefix}Hand", fingerDragandDropScript=f"{prefix}Hand#FingerDragDropTutoScript",
        lastElementRelaxation=3 if shelf.same else 2,
        isScaleDownAtCompletion=not shelf.friends, isAnimateAndGoAtCompletion=shelf.friends,
        gameDelay=2.6 if shelf.friends else 0.2,
        allCharacterArray=[f"{TEMPLATES}/ShadowFriend_{n}.template.json" for n, _ in FRIENDS] if shelf.friends else [],
        lastElementRelaxationForCharacter=1,
        pickObjectSoundArray=[f"{AUDIOS}/Common/item_pick.ogg"], correctSoundArray=_voices(game, "right"),
        wrongSoundArray=_voices(game, "wrong"), afterCompleteSoundArray=_voices(game, "bye"))
    children = []
    if not shelf.friends:
        children.append(obj("Cabinet", comp("SpriteRenderer", sprite=_sprite(game, "cabinet"), sortingLayerName="Background",
                                            sortingOrder=2), position=[CABINET[0], CABINET[1], 5]))
    children += [
        obj("Objects", children=[obj(f"Point{i}", position=[x, y, 0]) for i, (x, y) in enumerate(shelf.objects)]),
        obj("Outlines", children=[obj(f"Point{i}", position=[x, y, 0]) for i, (x, y) in enumerate(shelf.shadows)]),
        hands.drag_hand(prefix),
    ]
    return obj(shelf.template, manager, children=children)


def templates(game):
    made = {"ShadowObject": _object(), "ShadowOutline": _outline(), "ShadowFriendOutline": _friend_outline()}
    made.update({f"ShadowFriend_{n}": _friend(game, n) for n, _ in FRIENDS})
    made.update({shelf.template: _shelf(game, shelf) for shelf in SHELVES})
    return made


# --- the game: the first shelf and the buttons that change it ---------------------------------------


def _camera_canvas(name, order, *children):
    return obj(name, comp("Canvas", renderMode=1, sortingLayerName="UI", sortingOrder=order),
               comp("CanvasScaler", referenceResolution=[1920, 1080], matchWidthOrHeight=1), stretch(),
               children=children)


def _buttons(game):
    column = (BUTTON + BUTTON_GAP) * len(SHELVES) - BUTTON_GAP
    buttons = []
    for i, shelf in enumerate(SHELVES):
        icon = obj("Icon", rect(size=(118, 118), pos=(0, 6)), image(f"{game.key}/{shelf.icon}.png", raycast=False))
        buttons.append(obj(shelf.template, rect((0.5, 1), pos=(0, -BUTTON / 2 - i * (BUTTON + BUTTON_GAP)),
                                                size=(BUTTON, BUTTON)),
                           image(f"{game.key}/toggle.png"), comp("Toggle", isOn=i == 0), children=[icon]))
    return obj("Toggles", rect((1, 0.5), pivot=(1, 0.5), pos=(-28, -20), size=(BUTTON, column)), children=buttons)


def template(game):
    first = copy.deepcopy(_shelf(game, SHELVES[0], f"Content/{SHELVES[0].template}/"))
    disc = obj("Disc", rect(size=(480, 480)), image(f"{game.key}/disc.png", raycast=False))
    return obj(game.name,
               comp("ShadowMatchingShelfSelectionManager", bgMusic=[f"{AUDIOS}/Music/game_{i}.ogg" for i in (1, 2, 3)],
                    correctSound=f"{AUDIOS}/Common/right.ogg", pickSound=f"{AUDIOS}/Common/item_pick.ogg",
                    wrongSound=f"{AUDIOS}/Common/wrong.ogg", levelCompleteSound=f"{AUDIOS}/Victory/victory_1.ogg",
                    _canvas="ShelfCanvas#Canvas", _gameContentParent="Content", _contentRect="ShelfCanvas/Toggles",
                    _transitionPanel="TransitionCanvas/Disc", _selectionPanelImg="TransitionCanvas/Disc#Image",
                    _transitionScale=[30, 30, 30], selectionScreenCanvas="ShelfCanvas#Canvas",
                    transitionCanvas="TransitionCanvas#Canvas"),
               children=[
                   obj("Background", comp("SpriteRenderer", sprite=f"{SPRITES}/Backgrounds/{game.background}.png",
                                          sortingLayerName="Background"), position=[0, 0, 10]),
                   obj("Content", children=[first]),
                   _camera_canvas("ShelfCanvas", 10, _buttons(game)),
                   _camera_canvas("TransitionCanvas", 9, disc),
               ])
