"""The colouring game: twenty-six colouring pages made from pictures of the set, one template per page
("SimpleColoring_0" to "SimpleColoring_25"), and the game's template: the picture's place, a
scrolling palette of sixteen colours down the right edge, the eraser, clear and done buttons down
the left, and a panel that blocks them while a picture changes."""

import coloring_pages
import pictures
from scenes_common import AUDIOS, SPRITES, button, call, canvas, comp, image, obj, rect, stretch

TEMPLATES = "Assets/GamePrefabs"
# Simple pictures with a handful of big shapes each, so a small finger finds every area.
PAGES = ["1f437", "1f43c", "1f42d", "1f41f", "1f41e", "1f34e", "1f697", "1f680", "2600", "1f388",
         "1f33c", "1f34a", "1f424", "1f3c0", "1f308", "1f344", "1f34b", "1f351", "1f955",
         "1f381", "1f6b2", "1f337", "1f433", "1f355", "1f33b", "1f380"]
PAGE_UNITS = coloring_pages.PAGE_SIZE[1] / coloring_pages.PAGE_PPU  # how tall a page stands in the world
COLOURS = ["#ff3b30", "#ff8a3d", "#ffd23f", "#b5e550", "#34c759", "#2ec4b6", "#5ac8fa", "#1e6ff0", "#7a4dff",
           "#c86bfa", "#ff7eb6", "#e0245e", "#a0522d", "#f5c89a", "#9aa0a6", "#3a3a3a"]
SWATCH, SWATCH_GAP, PALETTE_PAD = 160, 16, 20
WORDS = {"done_1": "What a beautiful picture!", "done_2": "Wonderful colours!", "done_3": "You are an artist!"}


def more_pictures(game, set_folder):
    jobs = coloring_pages.page_jobs(game.key, PAGES, set_folder)
    for name, size in (("swatch", 160), ("ring", 200), ("tool", 200), ("eraser", 160), ("clear", 160),
                       ("done", 160)):
        jobs.append(pictures.picture(f"{game.key}/{name}.png", (game.folder / f"{name}.svg").read_text(),
                                     (size, size), pictures.PPU_UI))
    return jobs


def more_voices(game):
    return dict(WORDS)


def _page(game, index, code):
    return obj(f"SimpleColoring_{index}",
               comp("SpriteRenderer", sprite=f"{SPRITES}/{game.key}/page_{code}.png", sortingLayerName="Midground"),
               comp("ColoringMultipleSprites", UniqueId=f"SimpleColoring_{index}", _isBucketColoring=True,
                    UseSpeed=False, FillDuration=0.45, CurrentBrushData={"BrushColor": COLOURS[0]}),
               # The whole page takes the touch; the picture finds the area under it.
               comp("BoxCollider2D", size=[PAGE_UNITS, PAGE_UNITS], isTrigger=True))


def templates(game):
    return {f"SimpleColoring_{i}": _page(game, i, code) for i, code in enumerate(PAGES)}


def _palette(game):
    content_height = 2 * PALETTE_PAD + len(COLOURS) * SWATCH + (len(COLOURS) - 1) * SWATCH_GAP
    swatches = [obj(f"Colour{i}", rect((0.5, 1), pivot=(0.5, 1), size=(SWATCH, SWATCH),
                                       pos=(0, -(PALETTE_PAD + i * (SWATCH + SWATCH_GAP)))),
                    image(f"{game.key}/swatch.png", color=c), comp("Button"),
                    children=[obj("Highlight", rect(size=(SWATCH + 34, SWATCH + 34)),
                                  image(f"{game.key}/ring.png", color="#5A3E8C", raycast=False), active=False)])
                for i, c in enumerate(COLOURS)]
    content = obj("Content", rect((0, 1), (1, 1), pivot=(0.5, 1), size=(0, content_height)), children=swatches)
    viewport = obj("Viewport", stretch(), image(color=[1, 1, 1, 0]), comp("RectMask2D"), children=[content])
    view = "ColoringCanvas/Palette/Viewport"
    return obj("Palette", rect((1, 0), (1, 1), pivot=(1, 0.5), pos=(-30, -80), size=(SWATCH + 60, -200)),
               image(color=[1, 1, 1, 0.55]),
               comp("ScrollRect", content=f"{view}/Content", viewport=view, horizontal=False, vertical=True),
               children=[viewport])


def _tool(game, name, picture, top, size, method, highlight=False):
    children = [obj("Icon", rect(size=(size * 0.72, size * 0.72)), image(f"{game.key}/{picture}.png", raycast=False))]
    if highlight:
        children.insert(0, obj("Highlight", rect(size=(size + 30, size + 30)),
                               image(f"{game.key}/ring.png", color="#5A3E8C", raycast=False), active=False))
    b = button(name, f"{game.key}/tool.png", (40, -top), (size, size), anchor=(0, 1),
               calls=[call(".", "ColoringGameManager", method)])
    b["children"] = children
    return b


def template(game):
    root = game.name
    ui = canvas("ColoringCanvas", 15,
                _palette(game),
                _tool(game, "EraserButton", "eraser", 230, 200, "SelectEraser", highlight=True),
                _tool(game, "ClearButton", "clear", 460, 200, "OnDeleteButtonClick"),
                _tool(game, "DoneButton", "done", 700, 220, "OnClick_DoneButton"),
                # Over everything of the game while a picture comes and goes; the back button stays above it.
                obj("BlockPanel", stretch(), image(color=[1, 1, 1, 0])))
    view = "ColoringCanvas/Palette/Viewport"
    return obj(root,
               comp("ColoringGameManager", bgMusic=[f"{AUDIOS}/Music/game_{i}.ogg" for i in (1, 2, 3)],
                    victorySound=f"{AUDIOS}/Victory/victory_1.ogg", selectSound=f"{AUDIOS}/Common/button_click.ogg",
                    paintSound=f"{AUDIOS}/Common/item_pick.ogg",
                    doneVoices=[f"{AUDIOS}/Voice/{game.key}/{n}.ogg" for n in WORDS],
                    _colorPalette=f"{view}/Content", eraserHighlighter="ColoringCanvas/EraserButton/Highlight",
                    contentParent="Content", totalPrefabs=len(PAGES), _gameCanvas="ColoringCanvas#Canvas",
                    scrollSpeed=1.2, colorContent=f"{view}/Content#RectTransform",
                    colorViewPort=f"{view}#RectTransform", colorBlockPanel="ColoringCanvas/BlockPanel"),
               children=[
                   obj("Background", comp("SpriteRenderer", sprite=f"{SPRITES}/Backgrounds/{game.background}.png",
                                          sortingLayerName="Background"), position=[0, 0, 10]),
                   obj("Content", position=[0, -0.3, 0]),
                   ui,
               ])
