"""Wash: a muddy animal sits in a bathtub full of foam; the child rubs the mud splats off with a
sponge (the eraser hover action, held on a splat it fades away), with bubbles and a squeak for each
splat and "All clean!" when the last one is gone. Then the next animal comes."""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))

import kit_content  # noqa: E402
import pictures  # noqa: E402
import sounds  # noqa: E402
from scenes_common import AUDIOS, SPRITES, comp, obj  # noqa: E402

HERE = Path(__file__).resolve().parent
TEMPLATES = "Assets/GamePrefabs"
ANIMALS = [("pig", "1f437"), ("dog", "1f436"), ("cat", "1f431"), ("cow", "1f42e"), ("bear", "1f43b"),
           ("panda", "1f43c"), ("tiger", "1f42f"), ("rabbit", "1f430")]
ANIMAL_PPU = 120.0  # the 640 px face is about 5.3 units across
ANIMAL_AT = (0.0, 0.9)
# Where mud can sit on a face (from its centre); each round takes a few of them.
MUD_PLACES = [(-1.4, 1.3), (1.3, 1.4), (-1.7, 0.0), (1.7, 0.1), (0.0, 0.5), (-0.7, -0.9), (0.8, -0.8), (0.1, 2.0)]
MUD_SLOTS = 6
MUD_PER_ROUND = 4
SPONGE_REST = (6.3, -2.3)
TUB_Y = -3.75
SPLASH = "WashBubbles"

WORDS = {
    **{f"muddy_{name}": f"Oh no! The {name} is all muddy!" for name, _ in ANIMALS},
    "scrub_1": "Scrub scrub!", "scrub_2": "Shiny!", "scrub_3": "Wow!",
    "clean_1": "All clean!", "clean_2": "All clean! Squeaky clean!",
}
SOUNDS = {
    "squeak_1": {"layers": [
        {"wave": "sine", "freq": 1300, "to": 1900, "seconds": 0.12, "attack": 0.01, "decay": 0.03, "gain": 0.7},
        {"wave": "sine", "start": 0.12, "freq": 1900, "to": 1400, "seconds": 0.1, "attack": 0.005, "decay": 0.04,
         "gain": 0.6}]},
    "squeak_2": {"layers": [
        {"wave": "sine", "freq": 1600, "to": 2200, "seconds": 0.1, "attack": 0.01, "decay": 0.03, "gain": 0.7},
        {"wave": "pinknoise", "start": 0.02, "seconds": 0.2, "attack": 0.02, "decay": 0.08, "gain": 0.3,
         "effects": ["bandpass", "3000", "1q"]}]},
}


def _sprite(name):
    return f"{SPRITES}/Wash/{name}.png"


def _voice(game, *names):
    return [f"{AUDIOS}/Voice/{game.key}/{n}.ogg" for n in names]


def more_pictures(game, set_folder):
    jobs = [pictures.picture(f"Wash/{name}.png", pictures.twemoji.svg(set_folder, code), (640, 640), ANIMAL_PPU)
            for name, code in ANIMALS]
    own = {"mud": ((256, 256), 150.0), "sponge": ((320, 240), 125.0), "bubble": ((64, 64), 128.0),
           "tub_front": ((1400, 520), 128.0), "bathroom": ((2560, 1080), pictures.PPU_SCREEN)}
    jobs += [pictures.picture(f"Wash/{name}.png", (HERE / f"{name}.svg").read_text(encoding="utf-8"), size, ppu)
             for name, (size, ppu) in own.items()]
    return jobs


def more_voices(game):
    return dict(WORDS)


def more_sounds(game, ext):
    return [sounds.effect_job("Wash", name, recipe, ext) for name, recipe in SOUNDS.items()]


def _animal():
    def state(name, length, tracks, loop, transitions=(), next_state=""):
        return {"name": name, "next": next_state, "transitions": list(transitions),
                "clip": {"name": name, "length": length, "loop": loop, "tracks": tracks}}
    idle = state("Idle", 2.4, [
        {"path": "Face", "property": "uniformScale", "keys": [
            {"time": 0, "value": [1.0]}, {"time": 1.2, "value": [1.03], "interpolation": "smooth"},
            {"time": 2.4, "value": [1.0], "interpolation": "smooth"}]},
        {"path": "Face", "property": "positionY", "keys": [{"time": 0, "value": [0.0]}]}], True,
        transitions=[{"trigger": "Clean", "to": "Happy"}])
    happy = state("Happy", 1.2, [
        {"path": "Face", "property": "positionY", "keys": [
            {"time": 0, "value": [0.0]}, {"time": 0.3, "value": [0.8], "interpolation": "smooth"},
            {"time": 0.6, "value": [0.0], "interpolation": "smooth"}, {"time": 0.85, "value": [0.4],
                                                                         "interpolation": "smooth"},
            {"time": 1.2, "value": [0.0], "interpolation": "smooth"}]},
        {"path": "Face", "property": "uniformScale", "keys": [
            {"time": 0, "value": [1.0]}, {"time": 0.3, "value": [1.1], "interpolation": "smooth"},
            {"time": 1.2, "value": [1.0], "interpolation": "smooth"}]}], False, next_state="Idle")
    mud = [obj(f"Mud{i}", comp("SpriteRenderer", sprite=_sprite("mud"), sortingLayerName="Midground",
                               sortingOrder=4),
               comp("BoxCollider2D", size=[1.3, 1.3], isTrigger=True),
               comp("Container", tagToCompare="mud"),
               position=[MUD_PLACES[i][0], MUD_PLACES[i][1], 0])
           for i in range(MUD_SLOTS)]
    return obj("Animal", comp("Animator", controller=[idle, happy], defaultState="Idle"),
               children=[obj("Face", comp("SpriteRenderer", sortingLayerName="Midground", sortingOrder=2),
                             children=[obj("Mud", children=mud)])],
               position=[ANIMAL_AT[0], ANIMAL_AT[1], 0])


def _sponge(game):
    return obj("Sponge",
               comp("SpriteRenderer", sprite=_sprite("sponge"), sortingLayerName="Foreground", sortingOrder=5),
               # The whole sponge takes the finger, and a little more: a big target for a small hand.
               comp("BoxCollider2D", size=[2.6, 2.0]),
               comp("Draggable", tagToCompare="mud", isHover=True, dragDelay=0.3, wrongShakeZval=0.0,
                    onIncorrectHandle=1, shouldScale=True, draggingScale=1.1, scalingDuration=0.2),
               comp("EraserHoverAction", HoldToErase=True, AlphaChangePerSecond=1.4, NumItemsToErase=MUD_PER_ROUND,
                    AutoResetPosition=True, TemplateToInstantiate=f"{TEMPLATES}/{SPLASH}.template.json"),
               children=[obj("Bubbles", kit_content.bubbles("bubbles", "Wash/bubble.png", 0, order=9, stay=True, layer="Selection"))],
               position=[SPONGE_REST[0], SPONGE_REST[1], 0])


def template(game):
    animals = [name for name, _ in ANIMALS]
    return obj(game.name,
               comp(game.manager,
                    animalSprites=[_sprite(a) for a in animals],
                    animalIntroAudioArray=_voice(game, *[f"muddy_{a}" for a in animals]),
                    animalRenderer="Tub/Animal/Face#SpriteRenderer", animalAnimator="Tub/Animal#Animator",
                    mudParent="Tub/Animal/Face/Mud", mudPositions=[[x, y, 0] for x, y in MUD_PLACES],
                    mudPerRound=MUD_PER_ROUND, eraser="Sponge#EraserHoverAction", sponge="Sponge#Draggable",
                    bubbles="Sponge/Bubbles#ParticleSystem",
                    scrubAudioArray=[f"{AUDIOS}/Wash/squeak_1.ogg", f"{AUDIOS}/Wash/squeak_2.ogg"],
                    cleanWordAudioArray=_voice(game, "scrub_1", "scrub_2", "scrub_3"),
                    allCleanAudioArray=_voice(game, "clean_1", "clean_2"),
                    happyTrigger="Clean", handParent="Hand", fingerDragandDropScript="Hand#FingerDragDropTutoScript"),
               children=[
                   kit_content.background("Wash/bathroom.png"),
                   obj("Tub", children=[
                       _animal(),
                       obj("Front", comp("SpriteRenderer", sprite=_sprite("tub_front"), sortingLayerName="Midground",
                                         sortingOrder=10), position=[0, TUB_Y, 0]),
                   ]),
                   obj("SpongeRest", position=[SPONGE_REST[0], SPONGE_REST[1], 0]),
                   _sponge(game),
                   kit_content.hand("SpongeRest", True),
               ])


def templates(game):
    return {SPLASH: obj(SPLASH, kit_content.bubbles("bubbles", "Wash/bubble.png", 16))}
