"""The balloon games: the balloon and effect templates, the data sets, one game template per
category, "Category.json", the game scene and the selection scene."""
from __future__ import annotations

from scenes_common import AUDIOS, SPRITES, button, call, canvas, comp, image, obj, rect, stretch, text

TEMPLATES = "Assets/GamePrefabs"
DATA = "Assets/Data"

COLOURS = {  # balloon sprite colour name -> the colour its pop bits take
    "red": "#FF4D5E", "orange": "#FF9F2E", "yellow": "#FFD43B", "green": "#52C66A",
    "teal": "#2EC4B6", "blue": "#3FA7FF", "purple": "#9B6BFF", "pink": "#FF77B4",
}
LETTERS = [chr(c) for c in range(ord("A"), ord("Z") + 1)]
NUMBERS = [str(n) for n in range(1, 11)]
ANIMALS = ["cat", "dog", "cow", "pig", "lion", "frog", "duck", "rabbit", "bear", "monkey", "elephant", "horse",
           "sheep", "chicken", "fish", "owl"]
SHAPES = ["circle", "square", "triangle", "star", "heart", "diamond", "oval", "rectangle"]

# The category names are the names of the game templates; "Pop Balloons" has a space, as real names do.
GAMES = [
    ("Pop Balloons", "NormalPopManager", "PlainBalloons", None, None, "meadow"),
    ("Letters", "AlphabetPopManager", "LetterBalloons", "Letters", LETTERS, "day"),
    ("Numbers", "NumbersPopManager", "NumberBalloons", "Numbers", NUMBERS, "sunset"),
    ("Animals", "AnimalPopManager", "AnimalBalloons", "Animals", ANIMALS, "meadow"),
    ("Shapes", "ShapePopManager", "ShapeBalloons", "Shapes", SHAPES, "day"),
]


def balloon_template(voice: bool, game_screen_pop: bool = True):
    """A balloon: body, string and a picture hanging from it, popped by a touch. In a game the pop
    sound is the visit's own; elsewhere (the home view) it comes from the data set."""
    return obj("Balloon",
               comp("SortingGroup", sortingLayerName="Midground"),
               comp("BalloonDataSetter", balloonSpriteRenderer="Body", threadSpriteRenderer="Thread",
                    balloonTapHandler="", balloonAttachmentSpriteRenderer="Attachment", balloonMainMovement="",
                    balloonEffectDirection=""),
               comp("BalloonTapHandler", popEffectPrefab=f"{TEMPLATES}/PopEffect.template.json",
                    attachmentGameobject="Attachment", popEffectScaleFactor=1.0,
                    isPopAudioFromGameScreenHandler=game_screen_pop,
                    isVoiceOvers=voice),
               comp("BalloonMainMovement"),
               comp("BalloonEffectDirection"),
               comp("CircleCollider2D", radius=0.82, offset=[0, 0.98], isTrigger=True),
               children=[
                   obj("Thread", comp("SpriteRenderer", sprite=f"{SPRITES}/Balloons/string.png", sortingOrder=0),
                       position=[0, 0.02, 0]),
                   obj("Body", comp("SpriteRenderer", sprite=f"{SPRITES}/Balloons/balloon_white.png", sortingOrder=2)),
                   obj("Attachment", comp("SpriteRenderer", sortingOrder=1), position=[0, -1.55, 0],
                       scale=[0.55, 0.55, 1], active=False),
               ],
               scale=[1.3, 1.3, 1])  # big enough for small fingers


def burst(name, sprite, count, speed, size, life, colour="#FFFFFF", gravity=0.6, order=20, shape=None, loop=False,
          rate=0, stop_destroy=True):
    f = {"duration": 1.0, "looping": loop, "playOnAwake": True,
         "startLifetime": {"min": life[0], "max": life[1]}, "startSpeed": {"min": speed[0], "max": speed[1]},
         "startSize": {"min": size[0], "max": size[1]}, "startRotation": {"min": 0, "max": 360},
         "startColor": {"min": colour, "max": colour}, "gravityModifier": gravity, "maxParticles": 200,
         "rateOverTime": rate, "bursts": [{"time": 0, "count": count}] if count else [],
         "sizeOverLifetime": {"start": 1, "end": 0.4}, "sprite": f"{SPRITES}/{sprite}",
         "sortingLayerName": "Foreground", "sortingOrder": order, "stopAction": 1 if stop_destroy else 0}
    if shape:
        f["shape"] = shape
    return comp("ParticleSystem", **f)


def effect_templates():
    pop = obj("PopEffect", burst("bits", "Effects/dot.png", 26, (2.5, 6), (0.18, 0.42), (0.35, 0.7)),
              comp("ParticleColorHandler", _particleSystems=[""]))
    star = obj("Star", burst("star", "Effects/star.png", 1, (0, 0.2), (0.6, 1.1), (0.8, 1.2), gravity=0, order=30))
    sparkle = obj("CompletionEffect",
                  burst("sparkles", "Effects/sparkle.png", 40, (2, 7), (0.2, 0.5), (0.6, 1.1), "#FFE27A", 0.2, 30))
    confetti = obj("Confetti", children=[
        obj(f"Confetti{shape}{colour}",
            burst("c", f"Effects/confetti_{shape}_{colour}.png", 0, (0.5, 2), (0.25, 0.4), (3, 5), gravity=0.25,
                  order=25, loop=True, rate=4, stop_destroy=False,
                  shape={"kind": 3, "radius": 11, "angle": 20}),
            rotation=[0, 0, 180])
        for shape in ("rect", "circle", "squiggle") for colour in ("red", "yellow", "blue", "green")])
    return {"PopEffect": pop, "Star": star, "CompletionEffect": sparkle, "Confetti": confetti}


def data_set(game_folder, items, prefab=None, pop_audio=None):
    """The balloons of one game: every entry a colour, and for picture games a picture and its name."""
    colours = list(COLOURS.items())
    entries = []
    if items is None:
        for colour, bits in colours:
            entries.append({"overRideBalloonSprite": True, "balloonSprite": f"{SPRITES}/Balloons/balloon_{colour}.png",
                            "overRideBalloonPopEffectColor": True, "balloonPopEffectColor": bits})
    else:
        for i, item in enumerate(items):
            colour, bits = colours[i % len(colours)]
            entries.append({"overRideBalloonSprite": True, "balloonSprite": f"{SPRITES}/Balloons/balloon_{colour}.png",
                            "overRideBalloonPopEffectColor": True, "balloonPopEffectColor": bits,
                            "overRideAttachment": True,
                            "balloonAttachmentSprite": f"{SPRITES}/{game_folder}/{item}.png",
                            "overRideBalloonPopAudio": True,
                            "balloonPopAudio": f"{AUDIOS}/Voice/{game_folder}/{item}.ogg"})
    prefab = prefab or ("Balloon" if items is None else "VoiceBalloon")
    extra = {"balloonPopAudio": pop_audio} if pop_audio else {}
    return {"type": "BalloonDataSO", "fields": {**extra,
        "balloonPrefab": f"{TEMPLATES}/{prefab}.template.json",
        "canBalloonsMove": True, "balloonsMoveSpeed": 1.7, "balloonsMoveDirection": 0,
        "isShowBalloonEffect": True, "balloonEffectAmplitude": 0.35, "balloonEffectSpeed": 1.6,
        "balloonEffectType": 1, "balloonPopEffectScale": 1.0,
        "balloonData": entries}}


def finger():
    tap = {"name": "HandTapAnimSR", "clip": {"name": "HandTapAnimSR", "length": 0.8, "loop": True, "tracks": [
        {"path": "Hand", "property": "uniformScale", "keys": [
            {"time": 0, "value": [1.0]}, {"time": 0.3, "value": [0.82], "interpolation": "smooth"},
            {"time": 0.5, "value": [1.0], "interpolation": "smooth"}, {"time": 0.8, "value": [1.0]}]}]}}
    rub = {"name": "HandRub", "clip": {"name": "HandRub", "length": 1.0, "loop": True, "tracks": [
        {"path": "Hand", "property": "positionX", "keys": [
            {"time": 0, "value": [-0.2]}, {"time": 0.5, "value": [0.2], "interpolation": "smooth"},
            {"time": 1.0, "value": [-0.2], "interpolation": "smooth"}]}]}}
    return obj("Finger", comp("Animator", controller=[tap, rub], defaultState="HandTapAnimSR"),
               comp("FingerTapScript", anim="Finger#Animator", isTap=True),
               # The fingertip rests on the balloon's body, the hand below it.
               children=[obj("Hand", comp("SpriteRenderer", sprite=f"{SPRITES}/UI/finger.png",
                                          sortingLayerName="Overlay", sortingOrder=5), position=[0.1, 0.8, 0])],
               active=False)


def game_template(name, manager, data_name, background):
    return obj(name,
               comp(manager),
               comp("BalloonSpawnner", balloonDataSO=f"{DATA}/{data_name}.data.json", balloonParent=f"Balloons",
                    balloonSpawnInterval=1.6, _initialYPos=-7.6, balloonDestroyTime=14.0,
                    isContinousBalloonData=name in ("Letters", "Numbers"), isAttachTuto=True,
                    fingerTapScript="Finger#FingerTapScript", isDoSortOrderThing=True),
               comp("BalloonFrequencyController", balloonSpawnner="#BalloonSpawnner"),
               comp("ColliderGenerator", generateVerticalColliders=True),
               children=[
                   obj("Background", comp("SpriteRenderer", sprite=f"{SPRITES}/Backgrounds/{background}.png",
                                          sortingLayerName="Background"), position=[0, 0, 10]),
                   obj("Balloons"),
                   finger(),
               ])


def category_json():
    rows = [{"categoryName": g[0]} for g in GAMES]
    rows.append({"categoryName": "CrossPromotion_Colours", "categoryType": "https://tobbi-mini.example/apps/colours",
                 "moreAppName": "Tobbi Colours"})
    return {"categoryButtons": rows}


def game_scene():
    camera = obj("Main Camera", comp("Camera", orthographicSize=5.76, backgroundColor="#8CCBFF"), tag="MainCamera",
                 position=[0, 0, -10])
    handler = comp("GameScreenHandler",
                   starPrefab=f"{TEMPLATES}/Star.template.json", confettiPrefab=f"{TEMPLATES}/Confetti.template.json",
                   completionEffectPrefab=f"{TEMPLATES}/CompletionEffect.template.json",
                   _upperPanelImage="GameCanvas/TopBar#Image", zendleTransform="Stage", backButton="GameCanvas/TopBar/BackButton",
                   bgMusicArray=[f"{AUDIOS}/Music/game_{i}.ogg" for i in (1, 2, 3)],
                   popSoundArray=[f"{AUDIOS}/Pop/pop_{i}.ogg" for i in (1, 2, 3, 4)],
                   victorySoundArray=[f"{AUDIOS}/Victory/victory_{i}.ogg" for i in (1, 2, 3)])
    screen = obj("GameScreen", handler)
    stage = obj("Stage")
    ui = canvas("GameCanvas", 20,
                obj("TopBar", rect((0, 1), (1, 1), pivot=(0.5, 1), size=(0, 170)), image(color=[1, 1, 1, 0], raycast=False),
                    children=[button("BackButton", "UI/button_back.png", (40, -20), (140, 140), anchor=(0, 1),
                                     calls=[call("GameScreen", "GameScreenHandler", "OnBackButtonClick")])]))
    return {"objects": [camera, screen, stage, ui]}


def selection_scene():
    camera = obj("Main Camera", comp("Camera", orthographicSize=5.76, backgroundColor="#8CCBFF"), tag="MainCamera",
                 position=[0, 0, -10])
    # Home view: world sprites that zoom and fade, balloons floating over it, a play button to tap.
    home = obj("HomeView",
               comp("HomeScreenAnimController", zoomTransform="HomeView/Zoom", mainParent="HomeView", zoomTime=1.0,
                    endZoomVal=2.0, fadeOutStartPercentage=0.7, endFadeVal=0.0),
               comp("UiButtonClickHandler"),
               children=[
                   obj("Zoom", children=[
                       obj("Sky", comp("SpriteRenderer", sprite=f"{SPRITES}/Backgrounds/meadow.png",
                                       sortingLayerName="Background"), position=[0, 0, 10]),
                       obj("Logo", comp("SpriteRenderer", sprite=f"{SPRITES}/UI/logo.png", sortingLayerName="Midground"),
                           position=[0, 3.1, 0], scale=[0.85, 0.85, 1]),
                       obj("PlayButton", comp("SpriteRenderer", sprite=f"{SPRITES}/UI/button_play.png",
                                              sortingLayerName="Foreground", sortingOrder=10),
                           comp("CircleCollider2D", radius=1.1), comp("SelectionScreenPlayButton"),
                           tag="Player", position=[0, -1.2, 0], scale=[1.3, 1.3, 1]),
                   ]),
                   obj("HomeBalloons",
                       comp("BalloonSpawnner", balloonDataSO=f"{DATA}/HomeBalloons.data.json",
                            balloonParent="HomeView/HomeBalloons/Balloons", balloonSpawnInterval=2.2, _initialYPos=-7.6,
                            balloonDestroyTime=14.0, spawnOnStart=True, noMiddleSpawn=False),
                       children=[obj("Balloons")]),
                   canvas("HomeCanvas", 10,
                          button("SettingsButton", "UI/button_settings.png", (-40, -40), (150, 150), anchor=(1, 1),
                                 calls=[call("HomeView", "UiButtonClickHandler", "OnClickSettingsButton")]),
                          obj("MoreApps", rect((0, 1), pivot=(0, 1), pos=(40, -40), size=(150, 150)),
                              image("UI/heart.png"), active=False)),
               ])
    # Selection view: a scrolling grid of category tiles, a back button.
    tiles = []
    tile_colours = ["pink", "blue", "orange", "green", "purple", "yellow"]
    icons = ["balloons", "letters", "numbers", "animals", "shapes", "colours"]
    for i, (icon, colour) in enumerate(zip(icons, tile_colours)):
        label = GAMES[i][0] if i < len(GAMES) else "More fun!"
        tiles.append(obj(f"Tile{i}", rect(size=(380, 380)), image(f"UI/tile_{colour}.png"), comp("Button"),
                         children=[obj("Icon", rect(pos=(0, 25), size=(230, 230)), image(f"Icons/{icon}.png", raycast=False)),
                                   obj("Label", rect((0.5, 0), pivot=(0.5, 0), pos=(0, 22), size=(360, 70)),
                                       text(label, 46, "#5A3E8C"))]))
    grid = obj("Content", rect((0, 0.5), pivot=(0, 0.5), size=(0, 820)),
               comp("GridLayoutGroup", cellSize=[380, 380], spacing=[60, 50], padding={"left": 120, "right": 120,
                    "top": 10, "bottom": 10}, constraint=2, constraintCount=2, startAxis=1, childAlignment=3),
               comp("ContentSizeFitter", horizontalFit=2), children=tiles)
    viewport = obj("Viewport", stretch(), image(color=[1, 1, 1, 0]), comp("RectMask2D"), children=[grid])
    scroll = obj("ScrollView", rect((0, 0), (1, 1), size=(0, -200), pos=(0, -60)),
                 comp("ScrollRect", content="SelectionView/SelectionCanvas/ScrollView/Viewport/Content",
                      viewport="SelectionView/SelectionCanvas/ScrollView/Viewport", horizontal=True, vertical=False),
                 children=[viewport])
    buttons = [f"SelectionView/SelectionCanvas/ScrollView/Viewport/Content/Tile{i}" for i in range(len(tiles))]
    # The entry clip pops the tiles in and lets the faded home view go.
    enter = {"name": "Enter", "clip": {"name": "Enter", "length": 1.2, "loop": False, "tracks": [], "events": [
        {"time": 0.0, "function": "StartMidContentChildAnim"}, {"time": 1.2, "function": "DisableHomeScreen"}]}}
    selection = obj("SelectionView",
                    comp("SelectionScreenHandler", buttons=buttons),
                    comp("Animator", controller=[enter], defaultState="Enter"),
                    comp("PirrowSelectionScreenAnimController",
                         iconEnterSound_Pop=f"{AUDIOS}/Common/item_pick.ogg",
                         iconEnterSound_Shake=f"{AUDIOS}/Common/right.ogg",
                         midContentParent="SelectionView/SelectionCanvas/ScrollView/Viewport/Content",
                         scrollViewGameobject="SelectionView/SelectionCanvas/ScrollView",
                         midViewPortParent="SelectionView/SelectionCanvas/ScrollView/Viewport"),
                    children=[
                        obj("Sky", comp("SpriteRenderer", sprite=f"{SPRITES}/Backgrounds/day.png",
                                        sortingLayerName="Background"), position=[0, 0, 10]),
                        canvas("SelectionCanvas", 10, scroll,
                               button("BackButton", "UI/button_back.png", (40, -40), (140, 140), anchor=(0, 1),
                                      calls=[call("SelectionView", "SelectionScreenHandler", "OnBackButtonPress")])),
                    ], active=False)
    toggle = obj("ScreenToggle",
                 comp("HomeSelectionToggleController", homeScreenGameobject="HomeView", selScreenGameobject="SelectionView",
                      homeScreenAnimControllerScript="HomeView#HomeScreenAnimController",
                      selectionScreenAnimControllerScript="SelectionView#PirrowSelectionScreenAnimController",
                      selScreenBalloonMethodGameobject="HomeView/HomeBalloons",
                      selScreenBalloonSpawnnerScript="HomeView/HomeBalloons#BalloonSpawnner",
                      moreAppsGo="HomeView/HomeCanvas/MoreApps"))
    return {"objects": [camera, home, selection, toggle]}


def files():
    out = {}
    cat = []
    out["templates/Balloon.template.json"] = balloon_template(False)
    out["templates/VoiceBalloon.template.json"] = balloon_template(True)
    out["templates/HomeBalloon.template.json"] = balloon_template(False, game_screen_pop=False)
    cat += [("Balloon", "templates/Balloon.template.json"), ("VoiceBalloon", "templates/VoiceBalloon.template.json"),
            ("HomeBalloon", "templates/HomeBalloon.template.json")]
    for name, t in effect_templates().items():
        out[f"templates/{name}.template.json"] = t
        cat.append((name, f"templates/{name}.template.json"))
    data = [("HomeBalloons", data_set(None, None, "HomeBalloon", f"{AUDIOS}/Pop/pop_2.ogg"))]
    for name, manager, data_name, folder, items, background in GAMES:
        data.append((data_name, data_set(folder, items)))
        out[f"templates/{name}.template.json"] = game_template(name, manager, data_name, background)
        cat.append((name, f"templates/{name}.template.json"))
    entries = [{"path": f"{TEMPLATES}/{n}.template.json", "file": f, "label": "GamePrefabs", "kind": "template"}
               for n, f in cat]
    for name, d in data:
        out[f"data/{name}.data.json"] = d
        entries.append({"path": f"{DATA}/{name}.data.json", "file": f"data/{name}.data.json", "label": "Json",
                        "kind": "data"})
    out["data/Category.json"] = category_json()
    entries.append({"path": "Assets/Json/Category.json", "file": "data/Category.json", "label": "Json", "kind": "text"})
    out["scenes/Game.scene.json"] = game_scene()
    out["scenes/Selection.scene.json"] = selection_scene()
    return out, entries
