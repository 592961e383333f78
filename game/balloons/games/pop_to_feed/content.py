"""Pop to feed: a frog on a lily pad under clusters of two balloons that carry bugs. Food that lands
on the frog is eaten with a burst and a munch, food that misses splashes into the pond."""

import json
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "clusters"))

import cluster_content  # noqa: E402
import games  # noqa: E402
import pictures  # noqa: E402
import sounds  # noqa: E402
from scenes_common import AUDIOS, SPRITES, comp, obj  # noqa: E402

HERE = Path(__file__).resolve().parent
FOLDER = "PopToFeed"
CLUSTER = "FoodCluster"
EAT_EFFECT = "EatEffect"
SPLASH = "SplashWave"

# What the frog likes (Twemoji code points), each with the colour of its eating burst.
FOOD = {
    "fly": ("1fab0", "#7fd6f7"), "ladybug": ("1f41e", "#ff5a5f"), "cricket": ("1f997", "#5bd16b"),
    "caterpillar": ("1f41b", "#9be15d"), "ant": ("1f41c", "#ffa53f"), "bee": ("1f41d", "#ffd23f"),
    "worm": ("1fab1", "#ff7eb6"), "butterfly": ("1f98b", "#3fa9f5"),
}
SIDES = [("Left", "left", 22.0), ("Right", "right", -22.0)]
# The middle cluster hangs over the frog; the others over the pond.
SPAWN_POINTS = [(-5.8, 0.9), (0.0, 0.9), (5.8, 0.9)]

FROG_PPU = 140.0  # the 512 px frog is about 3.7 units tall, before its scale
FROG_SCALE = 0.85
WATER_TOP = -4.2
# The lily pad (y 452 of 512) floats on the water line.
FROG_Y = WATER_TOP - 0.05 + (452 - 256) / FROG_PPU * FROG_SCALE
MOUTH = (0.0, -0.2)  # from the frog's centre, where its smile is
WAVES = 12

# The frog's faces, drawn over frog.svg: eyes (pupils), brows and mouth.
_SMILE = '<path d="M186 262 Q256 316 326 262" fill="none" stroke="#1f5e2a" stroke-width="10" stroke-linecap="round"/>'
FACES = {
    "idle": ('<circle cx="172" cy="150" r="22" fill="#1d2b36"/><circle cx="340" cy="150" r="22" fill="#1d2b36"/>'
             '<circle cx="180" cy="142" r="7" fill="#fff"/><circle cx="348" cy="142" r="7" fill="#fff"/>' + _SMILE),
    "look_up": ('<circle cx="172" cy="122" r="22" fill="#1d2b36"/><circle cx="340" cy="122" r="22" fill="#1d2b36"/>'
                '<circle cx="180" cy="114" r="7" fill="#fff"/><circle cx="348" cy="114" r="7" fill="#fff"/>'
                '<ellipse cx="256" cy="278" rx="26" ry="20" fill="#8a2a3a" stroke="#1f5e2a" stroke-width="8"/>'),
    "eat": ('<path d="M134 150 Q168 118 202 150 M310 150 Q344 118 378 150" fill="none" stroke="#1d2b36" '
            'stroke-width="12" stroke-linecap="round"/>'
            '<path d="M150 250 Q256 380 362 250 Q256 286 150 250 Z" fill="#8a2a3a" stroke="#1f5e2a" '
            'stroke-width="10" stroke-linejoin="round"/>'
            '<ellipse cx="256" cy="318" rx="46" ry="18" fill="#ff8fa8"/>'),
    "sad": ('<circle cx="172" cy="160" r="20" fill="#1d2b36"/><circle cx="340" cy="160" r="20" fill="#1d2b36"/>'
            '<path d="M126 110 L204 128 M386 110 L308 128" stroke="#2f8a3c" stroke-width="12" stroke-linecap="round"/>'
            '<path d="M200 292 Q256 254 312 292" fill="none" stroke="#1f5e2a" stroke-width="10" stroke-linecap="round"/>'
            '<path d="M122 200 q-14 26 0 34 q14 -8 0 -34 z" fill="#7fd6f7"/>'),
}

# Munches when the frog eats, splashes (a plop and the wash of its wave) when food lands in the pond.
SOUNDS = json.loads((HERE / "sounds.json").read_text(encoding="utf-8"))
# What the game says: praise for a catch, a kind word for a miss.
WORDS = {"yummy": "Yummy!", "yum_yum": "Yum yum!", "oh_no": "Oh no!", "oops": "Oops!"}
PRAISE = ["yummy", "yum_yum"]
MISS = ["oh_no", "oops"]


def _frog_svg(face: str) -> str:
    svg = (HERE / "frog.svg").read_text(encoding="utf-8")
    return svg.replace("<!-- FACE -->", FACES[face], 1)


def more_pictures(game, set_folder):
    jobs = [pictures.picture(f"{FOLDER}/{name}.png", pictures.twemoji.svg(set_folder, code), (256, 256),
                             pictures.PPU_PICTURE) for name, (code, _) in FOOD.items()]
    jobs += [pictures.picture(f"{FOLDER}/frog_{face}.png", _frog_svg(face), (512, 512), FROG_PPU) for face in FACES]
    own = {"water": ((2560, 300), pictures.PPU_SCREEN, (0.5, 1.0)), "wave": ((256, 96), 128.0, (0.5, 0.0)),
           "splash": ((256, 128), 128.0, (0.5, 0.5))}
    jobs += [pictures.picture(f"{FOLDER}/{name}.png", (HERE / f"{name}.svg").read_text(encoding="utf-8"), size, ppu,
                              pivot) for name, (size, ppu, pivot) in own.items()]
    return jobs


def more_sounds(game, ext):
    jobs = [sounds.effect_job(f"{FOLDER}", name, recipe, ext) for name, recipe in SOUNDS.items()
            if not name.startswith("_")]
    return jobs + [sounds.voice_job(FOLDER, name, text, ext) for name, text in WORDS.items()]


def _audio(names, ext="ogg"):
    return [f"{AUDIOS}/{FOLDER}/{n}.{ext}" for n in names]


def _voice(names):
    return [f"{AUDIOS}/Voice/{FOLDER}/{n}.ogg" for n in names]


def _face_clip(name, face, length, next_state="Idle", bounce=1.0, loop=False):
    """A state showing one face (its picture switched on, the others off) with a little bounce."""
    tracks = [{"path": f"Faces/{f}", "property": "active", "keys": [{"time": 0, "value": [1.0 if f == face else 0.0]}]}
              for f in FACES]
    tracks.append({"path": "Faces", "property": "uniformScale", "keys": [
        {"time": 0, "value": [1.0]}, {"time": length * 0.4, "value": [bounce], "interpolation": "smooth"},
        {"time": length, "value": [1.0], "interpolation": "smooth"}]})
    return {"name": name, "next": "" if loop else next_state,
            "clip": {"name": name, "length": length, "loop": loop, "tracks": tracks}}


def _frog():
    states = [_face_clip("Idle", "idle", 2.4, bounce=1.03, loop=True), _face_clip("LookUp", "look_up", 0.9),
              _face_clip("Eat", "eat", 0.9, bounce=1.12), _face_clip("Sad", "sad", 1.6, bounce=0.95)]
    faces = [obj(face, comp("SpriteRenderer", sprite=f"{SPRITES}/{FOLDER}/frog_{face}.png",
                            sortingLayerName="Midground", sortingOrder=20), active=face == "idle")
             for face in FACES]
    return obj("Frog",
               comp("CharacterScript", characterMouthPos="Frog/Mouth", animator="Frog#Animator"),
               comp("Animator", controller=states, defaultState="Idle"),
               comp("CircleCollider2D", radius=1.45, offset=[0, 0.15], isTrigger=True),
               children=[obj("Faces", children=faces), obj("Mouth", position=[MOUTH[0], MOUTH[1], 0])],
               tag="Player", position=[0, FROG_Y, 0], scale=[FROG_SCALE, FROG_SCALE, 1])


def _wave(i, x):
    bob = {"name": "Wave", "clip": {"name": "Wave", "length": 1.2, "loop": True, "tracks": [
        {"path": "Crest", "property": "positionY", "keys": [
            {"time": 0, "value": [0.0]}, {"time": 0.6, "value": [0.14], "interpolation": "smooth"},
            {"time": 1.2, "value": [0.0], "interpolation": "smooth"}]}]}}
    still = {"name": "Idle", "clip": {"name": "Idle", "length": 1.0, "loop": True, "tracks": [
        {"path": "Crest", "property": "positionY", "keys": [{"time": 0, "value": [0.0]}]}]}}
    return obj(f"Wave{i}",
               comp("Animator", controller=[still, bob], defaultState="Idle"),
               comp("WaveScript", myAnimator=f"Pond/Waves/Wave{i}#Animator"),
               children=[obj("Crest", comp("SpriteRenderer", sprite=f"{SPRITES}/{FOLDER}/wave.png",
                                           sortingLayerName="Foreground", sortingOrder=2))],
               position=[x, WATER_TOP - 0.2, 0])


def _pond():
    width = 2560 / pictures.PPU_SCREEN  # as wide as the widest screen
    step = width / WAVES
    return obj("Pond", children=[
        obj("Water", comp("SpriteRenderer", sprite=f"{SPRITES}/{FOLDER}/water.png", sortingLayerName="Foreground",
                          sortingOrder=0), position=[0, WATER_TOP, 0]),
        obj("Waves", comp("WaveAnimHandler"),
            children=[_wave(i, -width / 2 + step * (i + 0.5)) for i in range(WAVES)]),
        obj("Splashes"),
        # Food that falls past the frog crosses this first (the frog looks sad), then lands in the water.
        obj("Detector", comp("BoxCollider2D", size=[width, 0.3], isTrigger=True), tag="Detector",
            position=[0, WATER_TOP + 0.35, 0]),
        obj("WaterZone", comp("BoxCollider2D", size=[width, 0.5], isTrigger=True), tag="Destroyer",
            position=[0, WATER_TOP - 0.3, 0]),
    ])


def template(game):
    manager = comp("PopToFeedManager", characterScript="Frog#CharacterScript", waveParent="Pond/Splashes",
                   waterEffectPrefab=f"{games.TEMPLATES}/{SPLASH}.template.json",
                   wrongAudioArray=_voice(MISS), dropInWaterAudioArray=_audio(["splash_1", "splash_2"]),
                   eatingAudioArray=_audio(["munch_1", "munch_2"]), eatingVoiceAudioArray=_voice(PRAISE))
    t = cluster_content.spawner(game, SPAWN_POINTS, children=[_frog(), _pond()])
    # The manager is the template's first component, where every game has it.
    t["components"][0] = manager
    return t


def templates(game):
    eat = obj(EAT_EFFECT, games.burst("bits", "Effects/sparkle.png", 30, (2.5, 5.5), (0.25, 0.5), (0.4, 0.8),
                                      gravity=0.3, order=30),
              comp("ParticleColorHandler", _particleSystems=[""]))
    ring = {"name": "Splash", "clip": {"name": "Splash", "length": 1.4, "loop": False, "tracks": [
        {"path": "Ring", "property": "uniformScale", "keys": [
            {"time": 0, "value": [0.3]}, {"time": 1.4, "value": [1.8], "interpolation": "smooth"}]},
        {"path": "Ring", "property": "SpriteRenderer.color", "keys": [
            {"time": 0, "value": [1, 1, 1, 1]}, {"time": 1.4, "value": [1, 1, 1, 0]}]}]}}
    splash = obj(SPLASH, comp("Animator", controller=[ring], defaultState="Splash"),
                 children=[obj("Ring", comp("SpriteRenderer", sprite=f"{SPRITES}/{FOLDER}/splash.png",
                                            sortingLayerName="Foreground", sortingOrder=5)),
                           obj("Drops", games.burst("drops", "Effects/dot.png", 18, (3, 6), (0.15, 0.3), (0.5, 0.8),
                                                    colour="#d7f4ff", gravity=1.2, order=6,
                                                    shape={"kind": 1, "radius": 0.3, "angle": 35}))])
    return {CLUSTER: cluster_content.cluster_template(SIDES, "FeedBalloonTapHandler", EAT_EFFECT),
            EAT_EFFECT: eat, SPLASH: splash}


def data_sets(game):
    return {game.key: cluster_content.data_set(CLUSTER, [(n, c) for n, (_, c) in FOOD.items()], FOLDER)}
