"""The pretend phone: our own phone drawing with a clock, a display and twelve keys, and a call panel
that slides up with the face of the animal calling. Key tones and the ring are synthesised; the
animals' sounds and the digits are spoken in the app's voice."""

import json
import re
from pathlib import Path

import pictures
from common import PALETTE
from scenes_common import AUDIOS, SPRITES, call, canvas, comp, fitted_image, image, obj, rect, stretch, text

HERE = Path(__file__).resolve().parent
FOLDER = "Phone"

# The callers (Twemoji code points) and what each says: its sound, then a hello with it.
ANIMALS = {
    "cow": ("1f42e", "Moo! Moo!", "Hello! It's me, the cow! Moo!"),
    "dog": ("1f436", "Woof! Woof!", "Hello! It's me, the dog! Woof woof!"),
    "cat": ("1f431", "Meow! Meow!", "Hello! It's me, the cat! Meow!"),
    "pig": ("1f437", "Oink! Oink!", "Hello! It's me, the pig! Oink oink!"),
    "duck": ("1f986", "Quack! Quack!", "Hello! It's me, the duck! Quack quack!"),
    "lion": ("1f981", "Roar!", "Hello! It's me, the lion! Roar!"),
}
SOUNDS_PER_ANIMAL = 2

# The keys in reading order: the value each stands for, the word it says, its DTMF pair, the note of
# the friendly chime over it and its colour.
ROWS, COLS = (697, 770, 852, 941), (1209, 1336, 1477)
KEYS = [
    ("1", "one", 0, 0, "C5", "red"), ("2", "two", 0, 1, "D5", "orange"), ("3", "three", 0, 2, "E5", "yellow"),
    ("4", "four", 1, 0, "F5", "green"), ("5", "five", 1, 1, "G5", "teal"), ("6", "six", 1, 2, "A5", "blue"),
    ("7", "seven", 2, 0, "B5", "purple"), ("8", "eight", 2, 1, "C6", "pink"), ("9", "nine", 2, 2, "D6", "red"),
    ("*", "star", 3, 0, "E6", "orange"), ("0", "zero", 3, 1, "G4", "green"), ("#", "hash", 3, 2, "A4", "blue"),
]
# Names of the keys that cannot carry their value in their name ("#" separates a component in paths).
SPECIAL = {"*": "Key_Star", "#": "Key_Hash"}

# Layout in canvas units (1080 high): the phone in the middle, the keys in four rows below its screen.
PHONE = (720, 1060)
KEY = (190, 140)
KEY_XS = (-205, 0, 205)
KEY_YS = (70, -90, -250, -410)
HIDDEN_Y = -1100  # the call panel waits wholly below the screen
BUTTON = 220
BUTTON_X = 170

SOUNDS = json.loads((HERE / "sounds.json").read_text(encoding="utf-8"))


def key_name(value):
    return SPECIAL.get(value, f"Primary_{value}")


def _key_svg(colour):
    c = PALETTE[colour]
    return (HERE / "key.svg").read_text(encoding="utf-8").replace('fill="#ff5a5f"', f'fill="{c}"')


def _handset_svg(answer, set_folder):
    """The picture set's handset, white, in a round button; turned down to hang up."""
    handset = re.sub(r'fill="#[0-9A-Fa-f]+"', 'fill="#FFFFFF"', pictures.twemoji.svg(set_folder, "1f4de").strip())
    handset = re.sub(r"^<svg ", '<svg x="55" y="55" width="110" height="110" ', handset, count=1)
    svg = (HERE / "handset.svg").read_text(encoding="utf-8").replace("<!-- HANDSET -->", handset)
    svg = svg.replace("ANGLE", "0" if answer else "135")
    return svg if answer else svg.replace("#5bd16b", "#ff5a5f").replace("#2f8a3c", "#b8383c")


def more_pictures(game, set_folder):
    ui = pictures.PPU_UI
    jobs = [pictures.picture(f"{FOLDER}/{name}.png", pictures.twemoji.svg(set_folder, code), (360, 360), ui)
            for name, (code, _, _) in ANIMALS.items()]
    jobs += [pictures.picture(f"{FOLDER}/{name}.png", (HERE / f"{name}.svg").read_text(encoding="utf-8"), PHONE, ui)
             for name in ("phone", "call_panel")]
    jobs += [pictures.picture(f"{FOLDER}/key_{colour}.png", _key_svg(colour), KEY, ui)
             for colour in sorted({k[5] for k in KEYS})]
    jobs += [pictures.picture(f"{FOLDER}/{name}.png", _handset_svg(name == "answer", set_folder), (BUTTON, BUTTON), ui)
             for name in ("answer", "hang_up")]
    return jobs


def _tone(row, col, note):
    """A short DTMF pair, softened by a chime on the key's own note."""
    pair = [{"wave": "sine", "freq": f, "seconds": 0.2, "attack": 0.008, "decay": 0.08, "gain": 0.28}
            for f in (ROWS[row], COLS[col])]
    return {"layers": pair, "parts": [{"instrument": "marimba", "tempo": 300, "notes": f"{note}:1", "gain": 0.9}]}


def more_sounds(game, ext):
    import sounds
    jobs = [sounds.effect_job(FOLDER, name, recipe, ext) for name, recipe in SOUNDS.items() if not name.startswith("_")]
    return jobs + [sounds.effect_job(FOLDER, f"tone_{word}", _tone(row, col, note), ext)
                   for _, word, row, col, note, _ in KEYS]


def more_voices(game):
    words = {f"key_{word}": word for _, word, *_ in KEYS}
    for name, (_, sound, hello) in ANIMALS.items():
        words[f"{name}_sound"] = sound
        words[f"{name}_hello"] = hello
    return words


def _voice(game, name):
    return f"{AUDIOS}/Voice/{game.key}/{name}.ogg"


def _sound(name, ext="ogg"):
    return f"{AUDIOS}/{FOLDER}/{name}.{ext}"


def _key(game, index, value, word, colour, keypad):
    x, y = KEY_XS[index % 3], KEY_YS[index // 3]
    fields = {"keyTone": _sound(f"tone_{word}"), "keyVoice": _voice(game, f"key_{word}")}
    if value in SPECIAL:
        fields["defaultPerformance"] = value  # the name does not say it
    return obj(key_name(value), rect(pos=(x, y), size=KEY), image(f"{FOLDER}/key_{colour}.png"),
               comp("Button", onClick=[call(keypad, "KeyboardFunctioningHandler", "OnKeyPressed", "int", int=index)]),
               comp("KeyFunction", **fields),
               children=[obj("Label", rect(pos=(0, 4), size=(KEY[0], KEY[1] - 20)),
                             text(value, 96 if value not in SPECIAL else 110, "#FFFFFF"))])


def template(game):
    phone_path = "PhoneCanvas/Phone"  # paths inside a template start from its root
    panel_path = "PhoneCanvas/CallPanel"
    keypad = f"{phone_path}/Keypad"
    manager = comp(
        "ReceivedCallingManager",
        callStartSound=_sound("call_start"), callReceivedSound=_sound("ring"), callEndSound=_sound("call_end"),
        animalSounds=[_voice(game, f"{name}_{kind}") for name in ANIMALS for kind in ("sound", "hello")],
        soundsPerAnimal=SOUNDS_PER_ANIMAL,
        content_receivedCall=f"{panel_path}#RectTransform",
        animalFace_receivedCall=f"{panel_path}/Face#Image",
        animalFaces=[f"{SPRITES}/{FOLDER}/{name}.png" for name in ANIMALS],
        endCallRecieverTransform=f"{panel_path}/HangUpButton#RectTransform",
        receiveCallRecieverTransform=f"{panel_path}/AnswerButton#RectTransform",
        callStatusText=f"{panel_path}/Label#Text", ringingText="Ring ring!", talkingText="Hello!",
        hiddenPanelY=HIDDEN_Y, firstRecieveCallTimer=10.0, defaultRecieveCallTimer=30.0)
    keys = [_key(game, i, value, word, colour, keypad) for i, (value, word, _, _, _, colour) in enumerate(KEYS)]
    screen_text = "#4A2A9C"
    phone = obj("Phone", rect(size=PHONE), image(f"{FOLDER}/phone.png", raycast=False), children=[
        obj("Clock", rect(pos=(0, 405), size=(560, 100)), text("", 84, screen_text), comp("CurrentTimeScript")),
        obj("Display", rect(pos=(0, 255), size=(580, 150)), text("", 120, screen_text)),
        obj("Keypad", rect(size=PHONE),
            comp("KeyboardFunctioningHandler", keyParent=keypad, displayText=f"{phone_path}/Display#Text"),
            children=keys),
    ])
    button = lambda name, sprite, x, method: obj(  # noqa: E731
        name, rect(pos=(x, -330), size=(BUTTON, BUTTON)), image(f"{FOLDER}/{sprite}.png"),
        comp("Button", onClick=[call(".", "ReceivedCallingManager", method)]))
    panel = obj("CallPanel", rect(size=PHONE), image(f"{FOLDER}/call_panel.png"), children=[
        obj("Face", rect(pos=(0, 190), size=(340, 340)), fitted_image(f"{FOLDER}/{next(iter(ANIMALS))}.png")),
        obj("Label", rect(pos=(0, -120), size=(640, 120)), text("Ring ring!", 96, "#FFFFFF")),
        button("AnswerButton", "answer", -BUTTON_X, "OnClick_Recieve_ReceivedCall"),
        button("HangUpButton", "hang_up", BUTTON_X, "OnClick_End_ReceivedCall"),
    ])
    # Under the game screen's own canvas (20), so its back button stays on top.
    ui = canvas("PhoneCanvas", 15, phone, panel)
    background = obj("Background", comp("SpriteRenderer", sprite=f"{SPRITES}/Backgrounds/{game.background}.png",
                                        sortingLayerName="Background"), position=[0, 0, 10])
    return obj(game.name, manager, children=[background, ui])
