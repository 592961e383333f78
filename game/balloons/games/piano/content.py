"""The toy piano: eight keys of one octave from middle C, each in a colour of the palette, playing a
soft electric-piano note and releasing a balloon of its colour. Everything about the keys is said
once, in KEYS; the pictures, the notes, the template and the balloon set are made from it."""

import json

import art
import pictures
from common import PALETTE, read_text

# Pitch, the key's colour (its picture, its balloon and its pop), from left to right.
KEYS = [("C4", "red"), ("D4", "orange"), ("E4", "yellow"), ("F4", "green"),
        ("G4", "teal"), ("A4", "blue"), ("B4", "purple"), ("C5", "pink")]

# The keyboard, in world units (the screen is 11.52 high). It stands on the foot of the screen;
# its fitter shrinks it on a screen too narrow for it.
KEY_SIZE = (2.0, 4.6)
KEY_GAP = 0.15
KEY_Y = 2.7  # the keys' middle, above the keyboard's foot
CASE_SIZE = (KEY_SIZE[0] * 8 + KEY_GAP * 7 + 0.6, 5.4)
RELEASE_Y = KEY_Y + KEY_SIZE[1] / 2 + 0.35  # balloons start just above the keys, clear of them
FINGER_KEY = 2  # the tutorial finger points at this key

KEY_PPU = 128.0
CASE_PPU = 80.0

# A soft electric piano: a warm sine with a quicker octave and a touch of a plucked tine on the
# attack, every layer dying away like a struck note. Layers as content/audio/instruments.json.
INSTRUMENT = {
    "layers": [
        {"wave": "sine", "gain": 1.0, "decay": 0.9},
        {"wave": "sine", "ratio": 2, "gain": 0.35, "decay": 0.35},
        {"wave": "sine", "ratio": 3, "gain": 0.08, "decay": 0.18},
        {"wave": "pluck", "ratio": 2, "gain": 0.25, "decay": 0.06},
    ],
    "attack": 0.004, "release": 0.12, "ring": 0.9,
    "effects": ["lowpass", "3200"],
}


def _note_name(pitch):
    return f"note_{pitch.lower()}"


def more_pictures(game, set_folder):
    key = read_text(game.folder / "key.svg")
    width, height = round(KEY_SIZE[0] * KEY_PPU), round(KEY_SIZE[1] * KEY_PPU)
    jobs = []
    for _, colour in KEYS:
        c = PALETTE[colour]
        svg = art.recolour(key, {"#ff5a5f": c, "#e0474c": art.shade(c, 0.15), "#b8383c": art.shade(c, 0.35, 0.7)})
        jobs.append(pictures.picture(f"Piano/key_{colour}.png", svg, (width, height), KEY_PPU))
    jobs.append(pictures.picture("Piano/case.png", read_text(game.folder / "body.svg"),
                                 (round(CASE_SIZE[0] * CASE_PPU), round(CASE_SIZE[1] * CASE_PPU)), CASE_PPU))
    jobs.append(pictures.picture("Piano/note.png", read_text(game.folder / "note.svg"), (64, 64), pictures.PPU_EFFECT))
    return jobs


def more_sounds(game, ext):
    import sounds

    instruments = json.dumps({"epiano": INSTRUMENT}, sort_keys=True)
    return [sounds.effect_job("Piano", _note_name(pitch),
                              {"parts": [{"instrument": "epiano", "notes": f"{pitch}:1", "tempo": 60}]}, ext, instruments)
            for pitch, _ in KEYS]


def data_sets(game):
    import games

    entries = [{"overRideBalloonSprite": True, "balloonSprite": f"{games.SPRITES}/Balloons/balloon_{c}.png"}
               for _, c in KEYS]
    d = games.data_set(entries, "PianoBalloon")
    # Slower than the plain games: these balloons start half way up the screen.
    d["fields"].update(balloonsMoveSpeed=1.15, balloonEffectAmplitude=0.3)
    return {game.key: d}


def templates(game):
    import games

    balloon = games.balloon_template(False)
    for c in balloon["components"]:
        if c["type"] == "BalloonTapHandler":
            c["type"] = "PianoBalloonTapHandler"
    balloon["name"] = "PianoBalloon"
    return {"PianoBalloon": balloon}


def _key(index, pitch, colour):
    import games
    from scenes_common import AUDIOS, SPRITES, comp, obj

    name = f"Key{index}"
    x = (index - 3.5) * (KEY_SIZE[0] + KEY_GAP)
    notes = games.burst("notes", "Piano/note.png", 3, (1.2, 2.4), (0.45, 0.7), (0.7, 1.0), PALETTE[colour],
                        gravity=-0.25, order=25, stop_destroy=False,
                        shape={"kind": 1, "radius": 0.5, "angle": 35})
    notes["fields"].update(playOnAwake=False, simulationSpace=1)
    return obj(name,
               comp("BoxCollider2D", size=list(KEY_SIZE)),
               comp("MusicalInstrumentKeyHandler", _noteAudioClip=f"{AUDIOS}/Piano/{_note_name(pitch)}.ogg"),
               comp("MusicalInstrumentKeyScaleDownEffect", _scaleFactor=0.95),
               comp("MusicalInstrumentKeyMoveEffect", _moveFactor=[0, -0.1, 0]),
               comp("MusicalInstrumentKeyFadeEffect", _fadeColor=[0.82, 0.82, 0.82, 1]),
               comp("MusicalInstrumentParticleEffectHandler", _targetParticleSystem=f"Keyboard/{name}/Notes#ParticleSystem"),
               comp("KeyBalloonSpawnner", spawnTransform=f"Keyboard/{name}/ReleasePoint",
                    popEffectColor=PALETTE[colour], popEffectScale=1.3,
                    balloonSpriteArray=[f"{SPRITES}/Balloons/balloon_{colour}.png"]),
               # The picture is the first child: the press effects move it.
               children=[obj("Picture", comp("SpriteRenderer", sprite=f"{SPRITES}/Piano/key_{colour}.png",
                                             sortingLayerName="Background", sortingOrder=3)),
                         obj("ReleasePoint", position=[0, RELEASE_Y - KEY_Y, 0]),
                         obj("Notes", notes, position=[0, KEY_SIZE[1] / 2 - 0.3, 0])],
               position=[x, KEY_Y, 0])


def template(game):
    import games
    from scenes_common import SPRITES, comp, obj

    finger = games.finger()
    for c in finger["components"]:
        if c["type"] == "FingerTapScript":
            c["fields"]["targetTransform"] = f"Keyboard/Key{FINGER_KEY}"
    keyboard = obj("Keyboard",
                   comp("PianoKeyboardFitter", width=CASE_SIZE[0], margin=0.3),
                   children=[obj("Case", comp("SpriteRenderer", sprite=f"{SPRITES}/Piano/case.png",
                                              sortingLayerName="Background", sortingOrder=1),
                                 position=[0, KEY_Y, 0]),
                             *[_key(i, pitch, colour) for i, (pitch, colour) in enumerate(KEYS)]],
                   position=[0, -5.76, 0])
    return obj(game.name,
               comp(game.manager, balloonDataSO=f"{games.DATA}/{game.key}.data.json", balloonParent="Balloons",
                    balloonDestroyTime=10.0, fingerTapScript="Finger#FingerTapScript", isDoSortOrderThing=True),
               children=[
                   obj("Background", comp("SpriteRenderer", sprite=f"{SPRITES}/Backgrounds/{game.background}.png",
                                          sortingLayerName="Background"), position=[0, 0, 10]),
                   keyboard,
                   obj("Balloons"),
                   finger,
               ])
