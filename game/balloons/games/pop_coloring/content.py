"""Pop colouring: fifteen colouring pages from the picture set, each a template of its own
("Coloring_0" to "Coloring_14") with its paint layer and colouring target; the splash balloon, the
paint splash, the done button, the spoken words, and the game's template."""

import coloring_pages
import games
import pictures
from common import PALETTE
from scenes_common import AUDIOS, SPRITES, button, call, canvas, comp, obj

# Simple pictures whose pages pass the page checks: a few large shapes each.
PICTURES = ["1f34e", "1f41f", "1f424", "1f697", "1f3e0", "2600", "1f388", "1f680", "1f33c", "1f337", "1f344",
            "1f41e", "1f433", "1f381", "26f5"]
PAGE_FOLDER = "PopColoring"
PICTURE_POS = [0, -0.45, 0]  # below the back button's row, above the foot of the screen
SPLASH_SIZE = 2.6  # world units across: the decorative splash and the blot of paint alike
WORDS = {
    "new_1": "A new picture! Pop the balloons to paint it!",
    "new_2": "Here is a new picture to colour!",
    "new_3": "Look! Another picture!",
}


def _sprite(name):
    return f"{SPRITES}/{PAGE_FOLDER}/{name}.png"


def more_pictures(game, set_folder):
    jobs = coloring_pages.page_jobs(PAGE_FOLDER, PICTURES, set_folder)
    # One unit across at scale 1, so a splash's scale is its size in world units.
    jobs.append(pictures.picture(f"{PAGE_FOLDER}/splash.png", (game.folder / "splash.svg").read_text(), (256, 256),
                                 256.0))
    jobs.append(pictures.picture(f"{PAGE_FOLDER}/done.png", (game.folder / "done.svg").read_text(), (320, 320),
                                 pictures.PPU_UI))
    return jobs


def more_voices(game):
    return dict(WORDS)


def data_sets(game):
    entries = [{"overRideBalloonSprite": True, "balloonSprite": f"{SPRITES}/Balloons/balloon_{colour}.png",
                "overRideBalloonPopEffectColor": True, "balloonPopEffectColor": value}
               for colour, value in PALETTE.items()]
    return {game.key: games.data_set(entries, "SplashBalloon")}


def _balloon():
    balloon = games.balloon_template(False)
    balloon["name"] = "SplashBalloon"
    for c in balloon["components"]:
        if c["type"] == "BalloonTapHandler":
            c["type"] = "BalloonSplashHandler"
    return balloon


def _splash():
    return obj("PaintSplash", comp("SpriteRenderer", sprite=_sprite("splash"), sortingLayerName="Background",
                                   sortingOrder=30))


def _picture(index, code):
    """One page: the line drawing with its paint layer and splash colouring, and the collider the
    balloons find it by."""
    brush = {"color": "#FFFFFF", "size": SPLASH_SIZE, "texture": _sprite("splash")}
    page = obj("Picture",
               comp("SpriteRenderer", sprite=_sprite(f"page_{code}"), sortingLayerName="Background", sortingOrder=5),
               comp("PaintLayer", brush=brush),
               comp("TapColoring", splashPrefab=f"{games.TEMPLATES}/PaintSplash.template.json",
                    fakeSplashParent="Splashes", paintManager="Picture#PaintLayer", targetBrushSize=SPLASH_SIZE,
                    FillDuration=0.2, splashFadeDelay=1.0, splashFadeTime=0.5),
               children=[obj("ColoringTarget", comp("BoxCollider2D", size=[8.6, 8.6], isTrigger=True),
                             comp("SplashColoringObjectScript"))])
    return obj(f"Coloring_{index}", children=[page, obj("Splashes")])


def templates(game):
    out = {"SplashBalloon": _balloon(), "PaintSplash": _splash()}
    out.update({f"Coloring_{i}": _picture(i, code) for i, code in enumerate(PICTURES)})
    return out


def template(game):
    """The plain balloon game's template (spawner over the data set, walls, background, hint) with the
    pop colouring manager, the picture's place and the done button."""
    t = games.balloons_template(game)
    t["components"][0] = comp("PopColoringManager", colorObjectParent="ColorObjectParent",
                              totalPrefabs=len(PICTURES), myCancas="PopColoringCanvas#Canvas",
                              newImageAppearAudioArray=[f"{AUDIOS}/Voice/{game.key}/{name}.ogg" for name in WORDS])
    done = button("DoneButton", f"{PAGE_FOLDER}/done.png", (-40, 40), (230, 230), anchor=(1, 0),
                  calls=[call(".", "PopColoringManager", "OnClick_DoneButton")])
    t["children"].insert(1, obj("ColorObjectParent", position=PICTURE_POS))
    t["children"].append(canvas("PopColoringCanvas", 15, done))
    return t
