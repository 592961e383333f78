"""Water balloons on ropes: the rope points, the hanging balloon and its data set, and the game's
template. The character, splashes and sounds are shared with the rolling balloons (water.py)."""

import water
from games import DATA, TEMPLATES
from scenes_common import comp, obj

ROPE_SWING_DEGREES = 5


def more_pictures(game, set_folder):
    return water.more_pictures(set_folder)


def more_sounds(game, ext):
    return water.more_sounds(ext)


def rope_point():
    """A hook above the screen: child 0 is its rope; a hung balloon becomes child 1. It swings the
    balloon about the hook, and the rope follows."""
    idle = {"name": "RopeIdle", "clip": {"name": "RopeIdle", "length": 0.1, "loop": False, "tracks": [
        {"path": "", "property": "rotation", "keys": [{"time": 0, "value": [0]}]}]}}
    a = ROPE_SWING_DEGREES
    swing = {"name": "RopeSwing", "clip": {"name": "RopeSwing", "length": 2.6, "loop": True, "tracks": [
        {"path": "", "property": "rotation", "keys": [
            {"time": 0, "value": [0]}, {"time": 0.65, "value": [a], "interpolation": "smooth"},
            {"time": 1.95, "value": [-a], "interpolation": "smooth"}, {"time": 2.6, "value": [0], "interpolation": "smooth"}]}]}}
    rope = obj("Rope",
               comp("LineRenderer", useWorldSpace=True, startWidth=0.1, endWidth=0.08, startColor="#A86F3C",
                    endColor="#C48A52", sortingLayerName="Midground", sortingOrder=1),
               comp("Rope", anchorPoint="", ropeSegLen=0.25, canSimulate=True))
    return obj("BalloonSpawnTransform", comp("Animator", controller=[idle, swing], defaultState="RopeIdle"),
               children=[rope])


def hanging_balloon():
    knot = obj("Knot", position=[0, 0.86, 0])  # where the rope ties on, at the top of the drawing
    return water.balloon("WaterBalloon",
                         comp("BalloonSplatHandler", popEffectPrefab=f"{TEMPLATES}/PopEffect.template.json",
                              popEffectScaleFactor=1.2),
                         comp("CircleCollider2D", radius=0.72, offset=[0, -0.08], isTrigger=True),
                         "hanging_blue",
                         # Moving by its travel, not by physics; it needs a body to meet the ground.
                         comp("Rigidbody2D", bodyType=1),
                         children=[knot], scale=1.2)


def template(game):
    return obj(game.name,
               comp("BalloonWaterSplatSpawnner", balloonDataSO=f"{DATA}/{game.key}.data.json",
                    balloonSpawnTransformsParent="Ropes",
                    balloonSpawnTransform=f"{TEMPLATES}/BalloonSpawnTransform.template.json",
                    numberOfBalloonsSpawnner=3, xRangeOffset=1.5, yRangeOffset=1.5,
                    waterSplashPrefabOld=f"{TEMPLATES}/WaterSplash.template.json",
                    waterSplashPrefab=f"{TEMPLATES}/WaterSplashDrops.template.json",
                    splashFadeDelay=1.0, splashFadeTime=0.5,
                    allCharacterArray=water.characters(), characterHolder="Characters",
                    fingerTapScript="Finger#FingerTapScript",
                    balloonFallSoundArray=water.fall_sounds(), waterSplatSoundArray=water.splat_sounds(),
                    characterReactionSoundArray=water.reaction_sounds()),
               children=water.scenery(game.background, obj("Ropes")))


def templates(game):
    return {**water.shared_templates(), "BalloonSpawnTransform": rope_point(), "WaterBalloon": hanging_balloon()}


def data_sets(game):
    return {game.key: water.data_set("WaterBalloon", "hanging")}
