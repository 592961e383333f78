"""Colour by number: pictures of the set as colouring pages whose areas carry the number of their
own colour (the picture's original fills, one number per colour), one template per picture
("ColourByNumber_0" on), the numbered colour button and the game's template with the row the
buttons go into. The pages and their notes (each area's marker and colour) are made and checked
by coloring_pages.py before the templates are written, which read the notes."""

import json
import sys
from pathlib import Path

import coloring_pages
import pictures
from scenes_common import AUDIOS, SPRITES, canvas, comp, image, obj, rect, stretch, text

TEMPLATES = "Assets/GamePrefabs"
# Pictures of a few clearly different colours, each area big enough for a number and a finger.
PAGES = ["1f34e", "1f308", "1f388", "1f337", "1f33b", "1f355", "1f381", "1f34a"]
MAX_COLOURS = 6  # buttons that fit one row
BUTTON = 150
WORDS = {"right_1": "Yes!", "right_2": "That's right!", "right_3": "Well done!",
         "wrong_1": "Look at the number!", "wrong_2": "Try another colour!",
         "done_1": "You did it! What a picture!", "done_2": "Hooray! All coloured in!"}


def _clips(game, prefix):
    return [f"{AUDIOS}/Voice/{game.key}/{n}.ogg" for n in WORDS if n.startswith(prefix)]


def more_pictures(game, set_folder):
    return coloring_pages.page_jobs(game.key, PAGES, set_folder)


def more_voices(game):
    return dict(WORDS)


def _notes(game, code):
    """The page's notes as the content build made them (templates are written after the pictures)."""
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else None
    path = out / "sprites" / game.key.lower() / f"page_{code}.json" if out else None
    if not path or not path.is_file():
        raise SystemExit(f"content: {game.where()}: no notes for page {code} (the pictures are made first)")
    return json.loads(path.read_text(encoding="utf-8"))


def _picture(game, index, code):
    """One picture: the page, a number on every area and the colours the buttons offer."""
    notes = _notes(game, code)
    colours = []
    for area in notes["areas"]:
        if area["colour"] not in colours:
            colours.append(area["colour"])
    if len(colours) > MAX_COLOURS:
        raise SystemExit(f"content: {game.where()}: page {code} has {len(colours)} colours, more than {MAX_COLOURS}")
    root = f"ColourByNumber_{index}"
    markers, data = [], []
    for number, colour in enumerate(colours, 1):
        names = []
        for k, area in enumerate(a for a in notes["areas"] if a["colour"] == colour):
            name = f"Number{number}_{k}"
            names.append(f"Drawing/{name}")
            # The number sits on the area's marker, over the paint and the lines.
            markers.append(obj(name, comp("WorldText", text=str(number), fontSize=0.5, color="#3A2A5C",
                                          sortingLayerName="Midground", sortingOrder=20),
                               position=[area["local"][0], area["local"][1], 0]))
        data.append({"Color": colour, "Number": str(number), "ColorAreas": names})
    drawing = obj("Drawing",
                  comp("SpriteRenderer", sprite=f"{SPRITES}/{game.key}/page_{code}.png", sortingLayerName="Midground"),
                  comp("ColoringManager", _isBucketColoring=True, UseSpeed=True, FillSpeed=5, MaxConcurrentFillLimit=4),
                  comp("BoxCollider2D", size=[notes["size"][0] / notes["ppu"], notes["size"][1] / notes["ppu"]],
                       isTrigger=True),
                  children=markers)
    return obj(root,
               comp("ColorByNumberManager", _colorData=data, _button=f"{TEMPLATES}/ColourButton.template.json",
                    correctAudio=[f"{AUDIOS}/Common/right.ogg"], incorrectAudio=[f"{AUDIOS}/Common/wrong.ogg"],
                    correctVoices=_clips(game, "right"), incorrectVoices=_clips(game, "wrong"),
                    selectAudio=[f"{AUDIOS}/Common/button_click.ogg"]),
               children=[drawing])


def _colour_button():
    label = text("", 64, "#FFFFFF")
    return obj("ColourButton", rect(size=(BUTTON, BUTTON)), image("ColoringGame/swatch.png"), comp("Button"),
               children=[obj("Highlight", rect(size=(BUTTON + 36, BUTTON + 36)),
                             image("ColoringGame/ring.png", raycast=False)),
                         obj("Label", stretch(), label)])


def templates(game):
    out = {f"ColourByNumber_{i}": _picture(game, i, code) for i, code in enumerate(PAGES)}
    out["ColourButton"] = _colour_button()
    return out


def template(game):
    row = obj("ButtonRow", rect((0.5, 0), pivot=(0.5, 0), pos=(0, 24), size=(1500, BUTTON + 50)),
              comp("HorizontalLayoutGroup", spacing=30, childControlWidth=False, childControlHeight=False,
                   childForceExpandWidth=False, childForceExpandHeight=False, childAlignment=4))
    return obj(game.name,
               comp("ColorByNumberGameManager", pictureAddress="/ColourByNumber_{0}", totalPrefabs=len(PAGES),
                    contentParent="Content", buttonParent="NumberCanvas/ButtonRow",
                    completeVoices=_clips(game, "done")),
               children=[
                   obj("Background", comp("SpriteRenderer", sprite=f"{SPRITES}/Backgrounds/{game.background}.png",
                                          sortingLayerName="Background"), position=[0, 0, 10]),
                   obj("Content", position=[0, 0.55, 0], scale=[0.93, 0.93, 1]),
                   canvas("NumberCanvas", 15, row),
               ])
