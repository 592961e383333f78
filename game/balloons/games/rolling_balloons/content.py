"""Rolling water balloons: the planks they roll down, the touch area, the rolling balloon and its data
set, and the game's template. The character, splashes and sounds are shared with the water splat
game (water.py)."""

import pictures
import water
from common import read_text
from games import DATA, TEMPLATES
from scenes_common import AUDIOS, SPRITES, comp, obj

PLANK_TILT = 13  # degrees: enough to roll, gentle enough to watch


def more_pictures(game, set_folder):
    plank = pictures.picture("Water/plank.png", read_text(game.folder / "plank.svg"), (640, 64), 110.0)
    return water.more_pictures(set_folder) + [plank]


def more_sounds(game, ext):
    return water.more_sounds(ext)


def rolling_balloon():
    return water.balloon("RollingWaterBalloon",
                         comp("RollingBalloonSplatHandler", popEffectPrefab=f"{TEMPLATES}/PopEffect.template.json",
                              popEffectScaleFactor=1.2),
                         comp("CircleCollider2D", radius=0.55, offset=[-0.027, 0], friction=0.6, bounciness=0.25),
                         "rolling_blue",
                         comp("Rigidbody2D", gravityScale=0.9, mass=1, angularDrag=0.2),
                         scale=1.0)


def plank(name, x, y, tilt):
    return obj(name, comp("SpriteRenderer", sprite=f"{SPRITES}/Water/plank.png", sortingLayerName="Midground",
                          sortingOrder=0),
               comp("BoxCollider2D", size=[5.6, 0.42], friction=0.5),
               position=[x, y, 0], rotation=[0, 0, tilt])


def template(game):
    touch = obj("TouchArea", comp("BoxCollider2D", size=[60, 10.6], isTrigger=True), layer=water.LAYER_TOUCH_AREA,
                position=[0, 0.7, 0])
    spots = obj("HintSpots", children=[obj("Left", position=[-4.6, 3.2, 0]), obj("Right", position=[4.6, 3.2, 0])])
    return obj(game.name,
               comp("RollingBalloonManager", balloonDataSO=f"{DATA}/{game.key}.data.json", balloonParent="Balloons",
                    waterSplashPrefab=f"{TEMPLATES}/WaterSplash.template.json",
                    waterSplashPrefab_New=f"{TEMPLATES}/WaterSplashDrops.template.json",
                    splashFadeDelay=1.0, splashFadeTime=0.5, balloonSelfDestroyTimeMin=15.0,
                    balloonSelfDestroyTimeMax=25.0, hitLayerMask=1 << water.LAYER_TOUCH_AREA,
                    allCharacterArray=water.characters(), characterHolder="Characters",
                    tutoHelperTransformsArray=["HintSpots/Left", "HintSpots/Right"],
                    fingerTapScript="Finger#FingerTapScript",
                    waterSplashAudioArray=water.splat_sounds(), balloonSpawnAudioArray=[f"{AUDIOS}/Water/bloop.ogg"],
                    characterReactionSoundArray=water.reaction_sounds()),
               # Walls at the sides keep every balloon in the play field.
               comp("ColliderGenerator", generateVerticalColliders=True),
               children=water.scenery(game.background, touch, obj("Balloons"),
                                      plank("PlankLeft", -4.7, 0.9, -PLANK_TILT),
                                      plank("PlankRight", 4.7, 0.9, PLANK_TILT), spots))


def templates(game):
    return {**water.shared_templates(), "RollingWaterBalloon": rolling_balloon()}


def data_sets(game):
    return {game.key: water.data_set("RollingWaterBalloon", "rolling")}
