"""Tongs: fruit lies on the grass and a pair of kitchen tongs waits at the side. The child drags the
tongs onto a fruit, which they pick up (the forceps hover action), and over the basket, where letting
go puts the fruit in and says its name; let go anywhere else, the fruit goes back to its place. A
full basket is cheered, and new fruit comes."""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))

import kit_content  # noqa: E402
import pictures  # noqa: E402
import sounds  # noqa: E402
from scenes_common import AUDIOS, SPRITES, comp, obj  # noqa: E402

HERE = Path(__file__).resolve().parent
FRUIT_SPOTS = [(-6.0, 1.3), (-3.3, 2.9), (-0.6, 1.5), (2.2, 3.0), (-4.6, -0.6)]
FRUIT_SLOTS = 4
BASKET_AT = (0.2, -3.3)
# Local places of the fruit in the basket, side by side just above its inside.
BASKET_PLACES = [(-1.8, 0.55), (-0.6, 0.75), (0.6, 0.75), (1.8, 0.55)]
TONGS_REST = (5.8, 0.6)
WORDS = {"basket_1": "Into the basket!", "basket_2": "Put it in the basket!", "done_1": "Yummy! All in the basket!",
         "done_2": "Well done! A basket full of fruit!"}
SOUNDS = {"plop": {"layers": [
    {"wave": "sine", "freq": 520, "to": 260, "seconds": 0.14, "attack": 0.002, "decay": 0.06, "gain": 0.9},
    {"wave": "pinknoise", "seconds": 0.06, "attack": 0.001, "decay": 0.02, "gain": 0.4, "effects": ["lowpass", "1800"]}]}}


def _sprite(name):
    return f"{SPRITES}/Tongs/{name}.png"


def more_pictures(game, set_folder):
    own = {"tongs_open": ((200, 420), 125.0), "tongs_closed": ((200, 420), 125.0), "basket_back": ((640, 420), 110.0),
           "basket_front": ((640, 420), 110.0)}
    return [pictures.picture(f"Tongs/{name}.png", (HERE / f"{name}.svg").read_text(encoding="utf-8"), size, ppu)
            for name, (size, ppu) in own.items()]


def more_voices(game):
    return dict(WORDS)


def more_sounds(game, ext):
    return [sounds.effect_job("Tongs", name, recipe, ext) for name, recipe in SOUNDS.items()]


def _fruit(i):
    x, y = FRUIT_SPOTS[i]
    return obj(f"Fruit{i}", comp("SpriteRenderer", sortingLayerName="Midground", sortingOrder=5),
               comp("BoxCollider2D", size=[1.7, 1.7], isTrigger=True),
               comp("Container", tagToCompare="fruit"),
               position=[x, y, 0], scale=[0.9, 0.9, 1])


def template(game):
    voice = f"{AUDIOS}/Voice/{game.key}"
    return obj(game.name,
               comp(game.manager,
                    fruitSprites=[f"{SPRITES}/{game.key}/{item.name}.png" for item in game.items],
                    fruitVoiceArray=[f"{voice}/{item.name}.ogg" for item in game.items],
                    fruitParent="Fruits", fruitSpots=[[x, y, 0] for x, y in FRUIT_SPOTS], fruitsPerRound=FRUIT_SLOTS,
                    forceps="Tongs#ForcepsHoverAction", tongs="Tongs#Draggable", basket="Basket#Container",
                    tongsRenderer="Tongs#SpriteRenderer", openSprite=_sprite("tongs_open"),
                    closedSprite=_sprite("tongs_closed"), pickAudioArray=[f"{AUDIOS}/Common/item_pick.ogg"],
                    dropAudioArray=[f"{AUDIOS}/Tongs/plop.ogg"],
                    returnVoiceArray=[f"{voice}/basket_1.ogg", f"{voice}/basket_2.ogg"],
                    allDoneAudioArray=[f"{voice}/done_1.ogg", f"{voice}/done_2.ogg"],
                    handParent="Hand", fingerDragandDropScript="Hand#FingerDragDropTutoScript"),
               children=[
                   kit_content.background(f"Backgrounds/{game.background}.png"),
                   obj("Fruits", children=[_fruit(i) for i in range(FRUIT_SLOTS)]),
                   obj("Basket",
                       # A wide target over the basket's mouth: tongs anywhere above it drop into it.
                       comp("BoxCollider2D", size=[6.2, 3.6], offset=[0, 0.4], isTrigger=True),
                       comp("Container", tagToCompare="basket", useFixedPositions=True,
                            fixedPositions=[[x, y, 0] for x, y in BASKET_PLACES]),
                       children=[
                           obj("Back", comp("SpriteRenderer", sprite=_sprite("basket_back"),
                                            sortingLayerName="Midground", sortingOrder=1)),
                           obj("Front", comp("SpriteRenderer", sprite=_sprite("basket_front"),
                                             sortingLayerName="Midground", sortingOrder=8)),
                       ],
                       position=[BASKET_AT[0], BASKET_AT[1], 0]),
                   obj("TongsRest", position=[TONGS_REST[0], TONGS_REST[1], 0]),
                   obj("Tongs",
                       comp("SpriteRenderer", sprite=_sprite("tongs_open"), sortingLayerName="Foreground",
                            sortingOrder=6),
                       comp("BoxCollider2D", size=[1.9, 3.4]),
                       comp("Draggable", tagToCompare="fruit", isHover=True, dragDelay=0.4, wrongShakeZval=10.0,
                            onIncorrectHandle=1),
                       comp("ForcepsHoverAction", pickContainerTag="fruit", dropContainerTag="basket",
                            anchorDirection=7, followOffset=[0, 0.75, 0]),
                       position=[TONGS_REST[0], TONGS_REST[1], 0]),
                   kit_content.hand("TongsRest", False),
               ])
