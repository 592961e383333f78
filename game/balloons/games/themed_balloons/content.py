"""Themed balloons: the game's template (board, spotlight, watching face, spawner), its balloon (the
plain one with a touch that only pops the theme), its data set (each item a theme: the hanging picture
is also the board's picture), the face's three moods and the spoken prompts."""

import games
import pictures
from common import PALETTE
from scenes_common import AUDIOS, SPRITES, comp, obj

BOARD_POS = [0, 3.2, 0]
FACES = {"idle": "1f642", "happy": "1f604", "sad": "1f61f"}
WORDS = {
    "right_1": "Yay! You found it!",
    "right_2": "Well done!",
    "right_3": "Great job!",
    "wrong_1": "Oops! Not that one.",
    "wrong_2": "Try another one!",
    "new_1": "A new picture! Can you find it?",
    "new_2": "Look! Find this one!",
}


def _clips(game, prefix):
    return [f"{AUDIOS}/Voice/{game.key}/{name}.ogg" for name in WORDS if name.startswith(prefix)]


def more_pictures(game, set_folder):
    jobs = [pictures.picture(f"{game.key}/face_{mood}.png", pictures.picture_svg({"twemoji": code}, game.folder,
                                                                                 set_folder), (256, 256),
                             pictures.PPU_PICTURE) for mood, code in FACES.items()]
    jobs.append(pictures.picture(f"{game.key}/board.png", (game.folder / "board.svg").read_text(), (320, 320),
                                 pictures.PPU_PICTURE))
    return jobs


def more_voices(game):
    return dict(WORDS)


def data_sets(game):
    entries = [{"overRideBalloonSprite": True, "balloonSprite": f"{SPRITES}/Balloons/balloon_{item.balloon}.png",
                "overRideBalloonPopEffectColor": True, "balloonPopEffectColor": PALETTE[item.balloon],
                "overRideAttachment": True, "balloonAttachmentSprite": f"{SPRITES}/{game.key}/{item.name}.png",
                "overRideSeparateBalloonForAnyPurpose": True,
                "separateBalloonSprite": f"{SPRITES}/{game.key}/{item.name}.png"}
               for item in game.items]
    return {game.key: games.data_set(entries, "ThemedBalloon")}


def _balloon():
    balloon = games.balloon_template(False)
    for c in balloon["components"]:
        if c["type"] == "BalloonTapHandler":
            c["type"] = "ThemedBalloonTapHandler"
    # The picture hangs bigger than in the plain games: it is what the child compares with the board.
    for child in balloon["children"]:
        if child["name"] == "Attachment":
            child.update(position=[0, -1.75, 0], scale=[0.72, 0.72, 1])
    return balloon


def templates(game):
    return {"ThemedBalloon": _balloon()}


def _face(game):
    """The watching face: one picture per mood, the state shows its own and hides the others."""
    def moods(shown):
        return [{"path": f"Face/{mood}", "property": "active", "keys": [{"time": 0, "value": [1 if mood == shown else 0]}]}
                for mood in FACES]

    states = [
        {"name": "Idle", "clip": {"name": "Idle", "length": 2.0, "loop": True, "tracks": moods("idle") + [
            {"path": "Face", "property": "rotation", "keys": [{"time": 0, "value": [0]}]},
            {"path": "Face", "property": "uniformScale", "keys": [
                {"time": 0, "value": [1.0]}, {"time": 1.0, "value": [1.05], "interpolation": "smooth"},
                {"time": 2.0, "value": [1.0], "interpolation": "smooth"}]}]}},
        {"name": "Happy", "next": "Idle", "clip": {"name": "Happy", "length": 1.2, "loop": False, "tracks": moods("happy") + [
            {"path": "Face", "property": "rotation", "keys": [{"time": 0, "value": [0]}]},
            {"path": "Face", "property": "positionY", "keys": [
                {"time": 0, "value": [0]}, {"time": 0.25, "value": [0.6], "interpolation": "smooth"},
                {"time": 0.5, "value": [0], "interpolation": "smooth"},
                {"time": 0.75, "value": [0.35], "interpolation": "smooth"},
                {"time": 1.0, "value": [0], "interpolation": "smooth"}]}]}},
        {"name": "Sad", "next": "Idle", "clip": {"name": "Sad", "length": 1.4, "loop": False, "tracks": moods("sad") + [
            {"path": "Face", "property": "rotation", "keys": [
                {"time": 0, "value": [0]}, {"time": 0.3, "value": [12], "interpolation": "smooth"},
                {"time": 0.7, "value": [-12], "interpolation": "smooth"},
                {"time": 1.1, "value": [0], "interpolation": "smooth"}]}]}},
    ]
    faces = [obj(mood, comp("SpriteRenderer", sprite=f"{SPRITES}/{game.key}/face_{mood}.png",
                            sortingLayerName="Foreground", sortingOrder=2), active=mood == "idle") for mood in FACES]
    return obj("Character", comp("Animator", controller=states, defaultState="Idle"),
               children=[obj("Face", children=faces)], position=[-7.6, -4.0, 0], scale=[1.25, 1.25, 1])


def template(game):
    light = {"innerRaius": 2.4, "outerRaius": 3.8, "intensity": 0.72}
    open_light = {"innerRaius": 28.0, "outerRaius": 32.0, "intensity": 0.0}
    return obj(game.name,
               comp("ThemeBalloonManager", characterAnimator="Character#Animator",
                    characterIdleAnimConstant="Idle", characterHappyAnimConstant="Happy",
                    characterSadAnimConstant="Sad", correctSoundArray=_clips(game, "right"),
                    wrongSoundArray=_clips(game, "wrong"), newBalloonSpawnSoundArray=_clips(game, "new"),
                    spotLight="Spotlight#Light2D", spotLight_supporter="SpotlightShade#Light2D",
                    focusLightData=light, notFocusLightData=open_light),
               comp("ThemedBalloonSpawnner", balloonDataSO=f"Assets/Data/{game.key}.data.json",
                    balloonParent="Balloons", balloonSpawnInterval=2.2, _initialYPos=-7.6, balloonDestroyTime=14.0,
                    themedSpriteRenderer="Board/Picture#SpriteRenderer",
                    themedAppearEffectPrefab="Assets/GamePrefabs/CompletionEffect.template.json",
                    fingerTapScript="Finger#FingerTapScript", isDoSortOrderThing=True),
               comp("ColliderGenerator", generateVerticalColliders=True),
               children=[
                   obj("Background", comp("SpriteRenderer", sprite=f"{SPRITES}/Backgrounds/{game.background}.png",
                                          sortingLayerName="Background"), position=[0, 0, 10]),
                   # Behind the balloons, so a balloon rising past it can still be seen and touched.
                   obj("Board", comp("SpriteRenderer", sprite=f"{SPRITES}/{game.key}/board.png",
                                     sortingLayerName="Background", sortingOrder=5),
                       children=[obj("Picture", comp("SpriteRenderer", sortingLayerName="Background",
                                                     sortingOrder=6), scale=[0.95, 0.95, 1])],
                       position=BOARD_POS, scale=[1.3, 1.3, 1]),
                   _face(game),
                   obj("Balloons"),
                   obj("Spotlight", comp("Light2D", intensity=0.0, innerRadius=28.0, outerRadius=32.0,
                                         sortingOrder=1), position=BOARD_POS),
                   obj("SpotlightShade", comp("Light2D", intensity=0.0, innerRadius=5.0, outerRadius=14.0,
                                              sortingOrder=0), position=BOARD_POS),
                   games.finger(),
               ])
