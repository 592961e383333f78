"""Memory boxes: the game's template (a row of boxes, a friend who slides in with a thought bubble,
the tutorial finger), one template per friend, the balloons that hide in the boxes (each a coloured
balloon with a picture on it, and the same balloon on its string for the friend to hold), the boxes'
own drawings and the spoken words."""

import re

import art
import games
import pictures
from common import ART, PALETTE, read_text
from scenes_common import AUDIOS, SPRITES, comp, obj

TEMPLATES = "Assets/GamePrefabs"
# Each balloon: its colour and the picture on it. More balloons than boxes, so every turn is new.
BALLOONS = [("red", "2b50"), ("yellow", "2764"), ("blue", "1f31e"), ("green", "1f338"), ("purple", "1f319"),
            ("orange", "1f41f")]
FRIENDS = [("cat", "1f431"), ("dog", "1f436"), ("bear", "1f43b"), ("rabbit", "1f430"), ("panda", "1f43c"),
           ("monkey", "1f435")]
BOX_XS = (-3.8, 0.0, 3.8)  # three boxes: with a pick window of 2 no balloon can come twice in a turn
WORDS = {
    "appear_1": "Watch the boxes!",
    "appear_2": "Look inside the boxes!",
    "slide_1": "Hello! Which box has my balloon?",
    "slide_2": "Can you find my balloon?",
    "right_1": "Yes! That's the one!",
    "right_2": "You found it!",
    "wrong_1": "Oh no, not this one.",
    "wrong_2": "Try again!",
    "done_1": "Thank you!",
    "done_2": "Yay! My balloon!",
}
BALLOON_KEYS = ("#ff5a5f", "#e0474c", "#b8383c")  # body, shade, outline in the shared balloon drawing


def _voice(game, prefix):
    return [f"{AUDIOS}/Voice/{game.key}/{n}.ogg" for n in WORDS if n.startswith(prefix)]


def _balloon_svg(colour, picture_svg):
    c = PALETTE[colour]
    svg = art.recolour(read_text(ART / "balloons/balloon.svg"),
                       dict(zip(BALLOON_KEYS, (c, art.shade(c, 0.15), art.shade(c, 0.32, 0.7)))))
    # The picture sits on the balloon's belly, inside a light disc so it reads on any colour.
    inner = re.sub(r"^<svg ", '<svg x="52" y="50" width="96" height="96" ', picture_svg.strip(), count=1)
    disc = '<circle cx="100" cy="98" r="58" fill="#ffffff" opacity="0.85"/>'
    return svg.replace("</svg>", disc + inner + "</svg>")


def _held_svg(balloon_svg):
    """The balloon on its string, 456 px tall: the string's foot is where a hand holds it."""
    body = re.sub(r"^<svg [^>]*>", '<svg x="0" y="0" width="200" height="256" viewBox="0 0 200 256">',
                  balloon_svg.strip(), count=1)
    string = re.sub(r"^<svg [^>]*>", '<svg x="80" y="236" width="40" height="220" viewBox="0 0 40 200" '
                    'preserveAspectRatio="none">', read_text(ART / "balloons/string.svg").strip(), count=1)
    return f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 200 456" width="200" height="456">{string}{body}</svg>'


def more_pictures(game, set_folder):
    jobs = []
    for colour, code in BALLOONS:
        svg = _balloon_svg(colour, pictures.picture_svg({"twemoji": code}, game.folder, set_folder))
        jobs.append(pictures.picture(f"{game.key}/balloon_{colour}.png", svg, (200, 256), pictures.PPU_BALLOON))
        jobs.append(pictures.picture(f"{game.key}/held_{colour}.png", _held_svg(svg), (200, 456),
                                     pictures.PPU_BALLOON, (0.5, 0.0)))
    for name, code in FRIENDS:
        jobs.append(pictures.picture(f"{game.key}/{name}.png", pictures.picture_svg({"twemoji": code}, game.folder,
                                                                                  set_folder), (320, 320), 110.0))
    for name, size in (("box_body", (300, 220)), ("box_lid", (320, 130)), ("thought", (320, 300))):
        jobs.append(pictures.picture(f"{game.key}/{name}.png", (game.folder / f"{name}.svg").read_text(), size, 110.0))
    return jobs


def more_voices(game):
    return dict(WORDS)


def _clip(name, length, tracks, loop=False):
    return {"name": name, "length": length, "loop": loop, "tracks": tracks}


def _keys(*pairs, smooth=True):
    return [{"time": t, "value": [v], **({"interpolation": "smooth"} if smooth and i else {})}
            for i, (t, v) in enumerate(pairs)]


def _box(game, index, x):
    root = f"Boxes/Box{index}"
    lid_closed, lid_open = 0.95, 1.9
    balloon_low, balloon_high = -0.3, 1.55
    states = [
        {"name": "Idle", "clip": _clip("Idle", 0.1, [
            {"path": "Lid", "property": "positionY", "keys": _keys((0, lid_closed))},
            {"path": "Lid", "property": "rotation", "keys": _keys((0, 0))},
            {"path": "InsideBalloon", "property": "positionY", "keys": _keys((0, balloon_low))},
            {"path": "InsideBalloon", "property": "active", "keys": _keys((0, 0))}])},
        {"name": "Open", "clip": _clip("Open", 0.35, [
            {"path": "Lid", "property": "positionY", "keys": _keys((0, lid_closed), (0.3, lid_open))},
            {"path": "Lid", "property": "rotation", "keys": _keys((0, 0), (0.3, 16))},
            {"path": "InsideBalloon", "property": "active", "keys": _keys((0, 1))},
            {"path": "InsideBalloon", "property": "positionY", "keys": _keys((0, balloon_low), (0.35, balloon_high))}])},
        {"name": "Close", "clip": _clip("Close", 0.35, [
            {"path": "Lid", "property": "positionY", "keys": _keys((0, lid_open), (0.3, lid_closed))},
            {"path": "Lid", "property": "rotation", "keys": _keys((0, 16), (0.3, 0))},
            {"path": "InsideBalloon", "property": "positionY", "keys": _keys((0, balloon_high), (0.3, balloon_low))},
            {"path": "InsideBalloon", "property": "active", "keys": _keys((0, 1), (0.34, 0), smooth=False)}])},
    ]
    return obj(f"Box{index}",
               comp("Animator", controller=states, defaultState="Idle"),
               comp("BoxScript", myAnimator=f"{root}#Animator", insideBalloon=f"{root}/InsideBalloon#SpriteRenderer"),
               # The whole box and the balloon above it take the touch: a big target for a small hand.
               comp("BoxCollider2D", size=[3.0, 3.4], offset=[0, 0.5], isTrigger=True),
               comp("SortingGroup", sortingLayerName="Midground", sortingOrder=index),
               children=[
                   obj("InsideBalloon", comp("SpriteRenderer", sortingLayerName="Midground", sortingOrder=1),
                       position=[0, balloon_low, 0], active=False),
                   obj("Body", comp("SpriteRenderer", sprite=f"{SPRITES}/{game.key}/box_body.png",
                                    sortingLayerName="Midground", sortingOrder=2)),
                   obj("Lid", comp("SpriteRenderer", sprite=f"{SPRITES}/{game.key}/box_lid.png",
                                   sortingLayerName="Midground", sortingOrder=3), position=[0, lid_closed, 0]),
               ],
               position=[x, 0, 0])


def _friend(game, name):
    face = {"path": "Body", "property": "rotation"}
    states = [
        {"name": "Idle", "clip": _clip("Idle", 2.0, [
            {**face, "keys": _keys((0, 0))},
            {"path": "Body", "property": "uniformScale", "keys": _keys((0, 1.0), (1.0, 1.04), (2.0, 1.0))}], True)},
        {"name": "Thinking", "clip": _clip("Thinking", 2.4, [
            {**face, "keys": _keys((0, 0), (0.6, 7), (1.8, -7), (2.4, 0))},
            {"path": "Body", "property": "uniformScale", "keys": _keys((0, 1.0))}], True)},
        {"name": "Happy", "clip": _clip("Happy", 0.6, [
            {**face, "keys": _keys((0, 0))},
            {"path": "Body", "property": "positionY", "keys": _keys((0, 1.45), (0.3, 2.0), (0.6, 1.45))}], True)},
        {"name": "Sad", "next": "Thinking", "clip": _clip("Sad", 1.2, [
            {**face, "keys": _keys((0, 0), (0.3, -14), (0.9, -14), (1.2, 0))},
            {"path": "Body", "property": "uniformScale", "keys": _keys((0, 1.0), (0.3, 0.92), (1.2, 1.0))}])},
    ]
    return obj(f"MemoryFriend_{name}",
               comp("MemoryBoxCharacterScript", animator="#Animator", balloonSR="Hand/Balloon#SpriteRenderer",
                    idleAnimConstant="Idle", thinkingAnimConstant="Thinking", happyAnimConstant="Happy",
                    sadAnimConstant="Sad"),
               comp("Animator", controller=states, defaultState="Idle"),
               children=[
                   obj("Body", comp("SpriteRenderer", sprite=f"{SPRITES}/{game.key}/{name}.png",
                                    sortingLayerName="Foreground", sortingOrder=2), position=[0, 1.45, 0]),
                   obj("Hand", children=[obj("Balloon", comp("SpriteRenderer", sortingLayerName="Foreground",
                                                              sortingOrder=1), scale=[0.55, 0.55, 1])],
                       position=[1.25, 0.35, 0]),
               ])


def templates(game):
    return {f"MemoryFriend_{name}": _friend(game, name) for name, _ in FRIENDS}


def template(game):
    boxes = obj("Boxes", children=[_box(game, i, x) for i, x in enumerate(BOX_XS)], position=[-1.8, -2.0, 0])
    # The friend comes in from beyond the right edge of the widest screen and stands at the right.
    holder = obj("CharacterHolder", children=[
        obj("CharacterParent"),
        obj("HoldingPos", position=[1.25, 1.55, 0]),
        obj("Thought", comp("SpriteRenderer", sprite=f"{SPRITES}/{game.key}/thought.png",
                            sortingLayerName="Foreground", sortingOrder=5),
            children=[obj("Balloon", comp("SpriteRenderer", sortingLayerName="Foreground", sortingOrder=6),
                          position=[-0.05, 0.25, 0], scale=[0.72, 0.72, 1])],
            position=[-2.3, 4.3, 0]),
    ], position=[16, -3.5, 0])
    held = [f"{SPRITES}/{game.key}/held_{c}.png" for c, _ in BALLOONS]
    return obj(game.name,
               comp("MemoryBoxPopManager",
                    balloonSpriteArray=[f"{SPRITES}/{game.key}/balloon_{c}.png" for c, _ in BALLOONS],
                    sepateBalloonSpriteArray=held, boxParent="Boxes",
                    characterBalloonHoldingPos="CharacterHolder/HoldingPos", thoughtHolder="CharacterHolder/Thought",
                    cloneballoonParent="Flying", characterHolder="CharacterHolder",
                    thoughtBalloonSR="CharacterHolder/Thought/Balloon#SpriteRenderer",
                    characterVisible_XPos=7.0, characterNotVisible_XPos=16.0, characterStart_YPos=-3.5,
                    boxParentStartYpos=-2.0, boxParentEndYpos=-1.4,
                    boxOpenAnimConstant="Open", boxCloseAnimConstant="Close", boxIdleAnimConstant="Idle",
                    allCharacterArray=[f"{TEMPLATES}/MemoryFriend_{n}.template.json" for n, _ in FRIENDS],
                    characterParent="CharacterHolder/CharacterParent", fingerTapScript="Finger#FingerTapScript",
                    correctAudioArray=_voice(game, "right"), wrongAudioArray=_voice(game, "wrong"),
                    boxAppearAudioArray=_voice(game, "appear"), levelCompleteAudioArray=_voice(game, "done"),
                    boxOpenAudioArray=[f"{AUDIOS}/Common/item_pick.ogg"],
                    boxCloseAudioArray=[f"{AUDIOS}/Common/button_click.ogg"],
                    characterSlideInAudioArray=_voice(game, "slide")),
               children=[
                   obj("Background", comp("SpriteRenderer", sprite=f"{SPRITES}/Backgrounds/{game.background}.png",
                                          sortingLayerName="Background"), position=[0, 0, 10]),
                   boxes, holder, obj("Flying"),
                   games.finger(),
               ])
