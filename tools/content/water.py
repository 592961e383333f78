"""What the two water balloon games share: water balloons in every colour, the splash and its drops,
the walking characters with their faces, and the splats, whooshes and spoken reactions. Both games'
hooks (content.py) call these; the pieces come out once, whichever game asks first."""

from __future__ import annotations

import json

import art
import pictures
import sounds
import twemoji
from common import ART, AUDIO, PALETTE, Job, read_text
from games import SET_POP, TEMPLATES, burst, finger
from scenes_common import AUDIOS, SPRITES, comp, obj

WATER = ART / "water"
LAYER_TOUCH_AREA = 8
GROUND_Y = -5.2  # centre of the ground's collider; its top is where the grass is thick
CHARACTER_Y = -4.55  # the characters' feet
KEYS = ("#ff5a5f", "#e0474c", "#b8383c")  # body, shade, outline in the balloon drawings

# Each character: shirt colour, calm face, the faces it pulls when splashed, and a hat.
CHARACTERS = [
    {"shirt": "blue", "calm": "1f642", "faces": ["1f632", "1f606", "1f61d"], "hat": "1f9e2"},
    {"shirt": "pink", "calm": "1f60a", "faces": ["1f62e", "1f92a", "1f604"], "hat": "1f452"},
]
SPLASH_WORDS = {"splash": "Splash!", "oh_no": "Oh no!", "hee_hee": "Hee hee!", "so_wet": "So wet!",
                "whoa": "Whoa!", "ha_ha": "Ha ha!"}
EFFECTS = {
    "splat_1": {"layers": [
        {"wave": "pinknoise", "seconds": 0.32, "attack": 0.002, "decay": 0.07, "gain": 1.0, "effects": ["lowpass", "1600"]},
        {"wave": "sine", "freq": 240, "to": 70, "seconds": 0.16, "attack": 0.001, "decay": 0.05, "gain": 0.8},
        {"wave": "pinknoise", "start": 0.04, "seconds": 0.22, "attack": 0.01, "decay": 0.05, "gain": 0.35,
         "effects": ["highpass", "2500"]}]},
    "splat_2": {"layers": [
        {"wave": "pinknoise", "seconds": 0.28, "attack": 0.002, "decay": 0.06, "gain": 1.0, "effects": ["lowpass", "2200"]},
        {"wave": "sine", "freq": 320, "to": 90, "seconds": 0.14, "attack": 0.001, "decay": 0.04, "gain": 0.7},
        {"wave": "pinknoise", "start": 0.07, "seconds": 0.2, "attack": 0.005, "decay": 0.04, "gain": 0.4,
         "effects": ["highpass", "3000"]}]},
    "whoosh_1": {"layers": [
        {"wave": "pinknoise", "seconds": 0.55, "attack": 0.25, "release": 0.28, "gain": 0.7,
         "effects": ["highpass", "500", "lowpass", "2200"]},
        {"wave": "sine", "freq": 1100, "to": 380, "seconds": 0.55, "attack": 0.03, "release": 0.15, "gain": 0.3}]},
    "whoosh_2": {"layers": [
        {"wave": "pinknoise", "seconds": 0.5, "attack": 0.22, "release": 0.25, "gain": 0.7,
         "effects": ["highpass", "700", "lowpass", "2800"]},
        {"wave": "sine", "freq": 900, "to": 300, "seconds": 0.5, "attack": 0.03, "release": 0.12, "gain": 0.3}]},
    "bloop": {"layers": [
        {"wave": "sine", "freq": 260, "to": 820, "seconds": 0.13, "attack": 0.003, "decay": 0.06, "gain": 1.0},
        {"wave": "sine", "freq": 520, "to": 1640, "seconds": 0.1, "attack": 0.003, "decay": 0.03, "gain": 0.25}]},
}


def sprite(name: str) -> str:
    return f"{SPRITES}/Water/{name}.png"


def audio(folder: str, name: str) -> str:
    return f"{AUDIOS}/{folder}/{name}.ogg"


# --- pictures ----------------------------------------------------------------------------------


def _balloons(drawing: str, size, ppu) -> list[Job]:
    template = read_text(WATER / f"{drawing}_balloon.svg")
    return [pictures.picture(f"Water/{drawing}_{name}.png",
                             art.recolour(template, dict(zip(KEYS, (c, art.shade(c, 0.15), art.shade(c, 0.32, 0.7))))),
                             size, ppu)
            for name, c in PALETTE.items()]


def _body(shirt: str) -> str:
    c = PALETTE[shirt]
    return art.recolour(read_text(WATER / "body.svg"), {"#3fa9f5": c, "#2a7fc0": art.shade(c, 0.3)})


def more_pictures(set_folder) -> list[Job]:
    jobs = _balloons("hanging", (200, 256), 130.0) + _balloons("rolling", (200, 200), 150.0)
    jobs.append(pictures.picture("Water/splash.png", read_text(WATER / "splash.svg"), (256, 256), 110.0))
    jobs.append(pictures.picture("Water/drop.png", read_text(WATER / "drop.svg"), (64, 64), pictures.PPU_EFFECT))
    for i, c in enumerate(CHARACTERS):
        jobs.append(pictures.picture(f"Water/body_{i}.png", _body(c["shirt"]), (256, 256), 110.0, (0.5, 0.0)))
    for code in sorted({code for c in CHARACTERS for code in (c["calm"], c["hat"], *c["faces"])}):
        jobs.append(pictures.picture(f"Water/emoji_{code}.png", twemoji.svg(set_folder, code), (256, 256), 190.0))
    return jobs


# --- sounds ------------------------------------------------------------------------------------


def more_sounds(ext: str) -> list[Job]:
    instruments = read_text(AUDIO / "instruments.json")
    return ([sounds.effect_job("Water", name, recipe, ext, instruments) for name, recipe in EFFECTS.items()] +
            [sounds.voice_job("Water", name, words, ext) for name, words in SPLASH_WORDS.items()])


def fall_sounds():
    return [audio("Water", "whoosh_1"), audio("Water", "whoosh_2")]


def splat_sounds():
    return [audio("Water", "splat_1"), audio("Water", "splat_2")]


def reaction_sounds():
    return [audio("Voice/Water", name) for name in SPLASH_WORDS]


# --- templates ---------------------------------------------------------------------------------


def _active_track(path: str, first: bool, until: float) -> dict:
    return {"path": path, "property": "active",
            "keys": [{"time": 0, "value": [1 if first else 0]}, {"time": until, "value": [0 if first else 1]}]}


def _face_states(faces: int) -> list[dict]:
    """One state per face: the face shows instead of the calm one, the head bounces, then calm again."""
    shown = 1.6
    states = []
    for k in range(faces):
        tracks = [_active_track("Calm", False, shown), _active_track(f"Face_{k}", True, shown),
                  {"path": "", "property": "uniformScale", "keys": [
                      {"time": 0, "value": [1.0]}, {"time": 0.12, "value": [1.18], "interpolation": "smooth"},
                      {"time": 0.3, "value": [1.0], "interpolation": "smooth"}]}]
        states.append({"name": f"Face{k}", "clip": {"name": f"Face{k}", "length": shown + 0.1, "loop": False,
                                                    "tracks": tracks,
                                                    "events": [{"time": shown + 0.1, "function": "SetAnimatorFalse"}]}})
    return states


def _walk_state(name: str, facing: float) -> dict:
    """Walking with a bounce, facing right (1) or left (-1)."""
    return {"name": name, "clip": {"name": name, "length": 0.5, "loop": True, "tracks": [
        {"path": "Visual", "property": "scaleX", "keys": [{"time": 0, "value": [facing]}]},
        {"path": "Visual", "property": "positionY", "keys": [
            {"time": 0, "value": [0]}, {"time": 0.25, "value": [0.12], "interpolation": "smooth"},
            {"time": 0.5, "value": [0], "interpolation": "smooth"}]},
        {"path": "Visual", "property": "rotation", "keys": [
            {"time": 0, "value": [-3]}, {"time": 0.25, "value": [3], "interpolation": "smooth"},
            {"time": 0.5, "value": [-3], "interpolation": "smooth"}]}]}}


def character(i: int) -> dict:
    c = CHARACTERS[i]

    def emoji(code, name, order, active=True, **place):
        return obj(name, comp("SpriteRenderer", sprite=sprite(f"emoji_{code}"), sortingLayerName="Midground",
                              sortingOrder=order), active=active, **place)

    head = obj("Head",
               comp("Animator", controller=_face_states(len(c["faces"])), defaultState="Face0"),
               comp("CharacterExpressionScript", myAnimator="Visual/Head#Animator",
                    expressionsAnimConstantArray=[f"Face{k}" for k in range(len(c["faces"]))]),
               children=[emoji(c["calm"], "Calm", 6),
                         *[emoji(code, f"Face_{k}", 6, active=False) for k, code in enumerate(c["faces"])],
                         emoji(c["hat"], "Hat", 7, position=[0, 0.68, 0], scale=[0.8, 0.8, 1])],
               position=[0, 2.35, 0])
    walk = [_walk_state("MoveRight", 1), _walk_state("MoveLeft", -1),
            _walk_state("LeftEnd", 1), _walk_state("RightEnd", -1)]
    return obj(f"SplatCharacter_{i}",
               comp("Animator", controller=walk, defaultState="MoveRight"),
               comp("CharacterMoverWithAnimator", xRangeOffset=1.5, moveSpeed=1.3, toTrackTransform="",
                    myAnimator="#Animator"),
               comp("CharacterHandlerScript", headTransformForSplashParent="Visual/Head"),
               comp("MainTransformScript", mainTransform=""),
               comp("BoxCollider2D", size=[1.6, 3.2], offset=[0, 1.6], isTrigger=True),
               children=[obj("Visual", children=[
                   obj("Body", comp("SpriteRenderer", sprite=sprite(f"body_{i}"), sortingLayerName="Midground",
                                    sortingOrder=5)),
                   head])],
               tag="Player")


def splash_templates() -> dict:
    picture = obj("WaterSplash", comp("SpriteRenderer", sprite=sprite("splash"), sortingLayerName="Foreground",
                                      sortingOrder=40))
    drops = obj("WaterSplashDrops", children=[
        obj("Drops", burst("drops", "Water/drop.png", 18, (3, 6.5), (0.22, 0.42), (0.5, 0.9), gravity=1.4, order=41,
                           stop_destroy=False)),
        obj("Spray", burst("spray", "Effects/dot.png", 14, (1.5, 3.5), (0.1, 0.22), (0.3, 0.6), gravity=0.8,
                           order=41, stop_destroy=False)),
    ])
    return {"WaterSplash": picture, "WaterSplashDrops": drops}


def shared_templates() -> dict:
    return {**splash_templates(), **{f"SplatCharacter_{i}": character(i) for i in range(len(CHARACTERS))}}


def characters():
    return [f"{TEMPLATES}/SplatCharacter_{i}.template.json" for i in range(len(CHARACTERS))]


def balloon(name: str, handler, collider, body_sprite: str, *more, children=(), scale=1.0) -> dict:
    """A water balloon: its look is dressed from the data set, the handler decides how it plays."""
    return obj(name,
               comp("SortingGroup", sortingLayerName="Midground", sortingOrder=10),
               comp("BalloonDataSetter", balloonSpriteRenderer="Body", balloonTapHandler="", balloonMainMovement="",
                    balloonEffectDirection=""),
               handler,
               comp("BalloonMainMovement"),
               comp("BalloonEffectDirection"),
               collider,
               *more,
               children=[obj("Body", comp("SpriteRenderer", sprite=sprite(body_sprite), sortingOrder=2)), *children],
               scale=[scale, scale, 1])


def data_set(prefab: str, drawing: str) -> dict:
    """One entry per colour: its balloon picture, and its colour for the splashes."""
    entries = [{"overRideBalloonSprite": True, "balloonSprite": sprite(f"{drawing}_{name}"),
                "overRideBalloonPopEffectColor": True, "balloonPopEffectColor": colour}
               for name, colour in PALETTE.items()]
    return {"type": "BalloonDataSO", "fields": {
        "balloonPrefab": f"{TEMPLATES}/{prefab}.template.json", "balloonPopAudio": SET_POP, "canBalloonsMove": False,
        "isShowBalloonEffect": False, "balloonPopEffectScale": 1.2, "balloonData": entries}}


def ground() -> dict:
    # Solid, so that rolling balloons land on it; falling ones pass through triggers of their own.
    return obj("Ground", comp("BoxCollider2D", size=[60, 1.2]), tag="Ground", position=[0, GROUND_Y, 0])


def scenery(background: str, *children) -> list[dict]:
    return [obj("Background", comp("SpriteRenderer", sprite=f"{SPRITES}/Backgrounds/{background}.png",
                                   sortingLayerName="Background"), position=[0, 0, 10]),
            ground(),
            obj("Characters", position=[0, CHARACTER_Y, 0]),
            *children,
            finger()]
