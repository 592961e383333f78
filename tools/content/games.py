"""The balloon games and the two scenes around them: the balloon and effect templates, each game's
template and data set from its definition (definitions.py), "Category.json" with one row per tile,
the game scene and the selection scene."""
from __future__ import annotations

import definitions
from common import PALETTE
from scenes_common import (AUDIOS, SPRITES, button, call, canvas, comp, cover_backgrounds, image, obj, rect,
                           safe_area, stretch, text)

TEMPLATES = "Assets/GamePrefabs"
DATA = "Assets/Data"
# Every balloon data set names a pop clip of its own. In a game the balloon swaps it for the visit's
# chosen pop; without any clip a balloon would pop in silence.
SET_POP = f"{AUDIOS}/Pop/pop_1.ogg"
# The grid's tiles, in layout units of the 1920x1080 reference screen. The view shrinks them (to no
# less than three quarters) when that lets every tile fit without scrolling.
GRID_CELL = 380
GRID_GAP = 56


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


def _entry(colour: str) -> dict:
    return {"overRideBalloonSprite": True, "balloonSprite": f"{SPRITES}/Balloons/balloon_{colour}.png",
            "overRideBalloonPopEffectColor": True, "balloonPopEffectColor": PALETTE[colour]}


def data_set(entries: list[dict], prefab: str, pop_audio: str = SET_POP) -> dict:
    return {"type": "BalloonDataSO", "fields": {
        "balloonPrefab": f"{TEMPLATES}/{prefab}.template.json", "balloonPopAudio": pop_audio,
        "canBalloonsMove": True, "balloonsMoveSpeed": 1.7, "balloonsMoveDirection": 0,
        "isShowBalloonEffect": True, "balloonEffectAmplitude": 0.35, "balloonEffectSpeed": 1.6,
        "balloonEffectType": 1, "balloonPopEffectScale": 1.0,
        "balloonData": entries}}


def game_data_set(game: definitions.Game) -> dict:
    """One entry per item, each with its picture and its spoken name; a game without items has one
    plain balloon per colour."""
    if not game.items:
        return data_set([_entry(c) for c in game.balloon_colours], "Balloon")
    entries = [{**_entry(item.balloon), "overRideAttachment": True,
                "balloonAttachmentSprite": f"{SPRITES}/{game.key}/{item.name}.png",
                "overRideBalloonPopAudio": True, "balloonPopAudio": f"{AUDIOS}/Voice/{game.key}/{item.name}.ogg"}
               for item in game.items]
    return data_set(entries, "VoiceBalloon")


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


def balloons_template(game: definitions.Game) -> dict:
    """A plain balloon game: its manager, the shared spawner over its data set, walls, its background."""
    return obj(game.name,
               comp(game.manager),
               comp("BalloonSpawnner", balloonDataSO=f"{DATA}/{game.key}.data.json", balloonParent="Balloons",
                    balloonSpawnInterval=1.6, _initialYPos=-7.6, balloonDestroyTime=14.0,
                    isContinousBalloonData=game.continuous, isAttachTuto=True,
                    fingerTapScript="Finger#FingerTapScript", isDoSortOrderThing=True),
               comp("BalloonFrequencyController", balloonSpawnner="#BalloonSpawnner"),
               comp("ColliderGenerator", generateVerticalColliders=True),
               children=[
                   obj("Background", comp("SpriteRenderer", sprite=f"{SPRITES}/Backgrounds/{game.background}.png",
                                          sortingLayerName="Background"), position=[0, 0, 10]),
                   obj("Balloons"),
                   finger(),
               ])


def tile_row(tile) -> dict:
    """A tile's row of "Category.json": what it opens, and its picture, colour and label."""
    row = {"categoryName": tile.key if isinstance(tile, definitions.CrossPromotion) else tile.name,
           "label": tile.label, "tileSprite": f"{SPRITES}/UI/tile_{tile.tile_colour}.png",
           "iconSprite": f"{SPRITES}/Icons/{tile.key}.png"}
    if isinstance(tile, definitions.CrossPromotion):
        row.update(categoryType=tile.link, moreAppName=tile.moreAppName)
    return row


def category_json() -> dict:
    return {"categoryButtons": [tile_row(t) for t in definitions.tiles()]}


def game_scene():
    camera = obj("Main Camera", comp("Camera", orthographicSize=5.76, backgroundColor="#8CCBFF"),
                 comp("FitCameraToPlayField"), tag="MainCamera", position=[0, 0, -10])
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
                # The bar spans the safe width and grows by the top inset; the back button hangs from
                # its foot, so it stays clear of a notch while the bar still reaches the top edge.
                obj("TopBar", rect((0, 1), (1, 1), pivot=(0.5, 1), size=(0, 170)), image(color=[1, 1, 1, 0], raycast=False),
                    comp("SafeWidthArea"), comp("DirectionalSafeArea", type=0),
                    children=[button("BackButton", "UI/button_back.png", (40, 10), (140, 140), anchor=(0, 0),
                                     calls=[call("GameScreen", "GameScreenHandler", "OnBackButtonClick")])]))
    return {"objects": [camera, screen, stage, ui]}


def selection_scene():
    camera = obj("Main Camera", comp("Camera", orthographicSize=5.76, backgroundColor="#8CCBFF"),
                 comp("FitCameraToPlayField"), tag="MainCamera", position=[0, 0, -10])
    # Home view: world sprites that zoom and fade, balloons floating over it, a play button to tap.
    home = obj("HomeView",
               comp("HomeScreenAnimController", zoomTransform="HomeView/Zoom", mainParent="HomeView", zoomTime=1.0,
                    endZoomVal=2.0, fadeOutStartPercentage=0.7, endFadeVal=0.0),
               comp("UiButtonClickHandler"),
               children=[
                   # Narrow screens show a taller field: the logo and play button grow into it.
                   obj("Zoom", comp("ScaleControllerResolutionBased", minScale=1, maxScale=1.6), children=[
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
                   canvas("HomeCanvas", 10, safe_area(
                          button("SettingsButton", "UI/button_settings.png", (-40, -40), (150, 150), anchor=(1, 1),
                                 calls=[call("HomeView", "UiButtonClickHandler", "OnClickSettingsButton")]),
                          obj("MoreApps", rect((0, 1), pivot=(0, 1), pos=(40, -40), size=(150, 150)),
                              image("UI/heart.png"), active=False))),
               ])
    # Selection view: a grid of category tiles that scrolls up and down below the back button. The
    # scene holds one tile; the view repeats it for every row of "Category.json" and fits the grid.
    label = text("", 48, "#5A3E8C")
    label["fields"].update(bestFit=True, minFontSize=26, wrap=False)
    # Picture and label sit inside the tile's light inner square (x 13-87 %, y 14-89 % of the tile).
    tile = obj("TileTemplate", rect(size=(GRID_CELL, GRID_CELL)), image("UI/tile_blue.png"), comp("Button"),
               children=[obj("Icon", rect((0.235, 0.325), (0.765, 0.855), size=(0, 0)), image(raycast=False)),
                         obj("Label", rect((0.17, 0.155), (0.83, 0.325), size=(0, 0)), label)],
               active=False)
    view = "SelectionView/SelectionCanvas/GridArea/ScrollView/Viewport"
    grid = obj("Content", rect((0, 1), (1, 1), pivot=(0.5, 1), size=(0, 0)),
               comp("GridLayoutGroup", cellSize=[GRID_CELL, GRID_CELL], spacing=[GRID_GAP, GRID_GAP],
                    padding={"left": 60, "right": 60, "top": 20, "bottom": 20}, childAlignment=4))
    viewport = obj("Viewport", stretch(), image(color=[1, 1, 1, 0]), comp("RectMask2D"), children=[grid])
    scroll = obj("ScrollView", stretch(),
                 comp("ScrollRect", content=f"{view}/Content", viewport=view, horizontal=False, vertical=True),
                 children=[viewport])
    # The grid keeps below the back button's row (it hangs 40..180 units from the top) and reaches
    # the foot of the screen. The scroll view inside slides in from below and comes to rest at 0.
    top, bottom = 205, 15
    area = obj("GridArea", rect((0, 0), (1, 1), size=(0, -(top + bottom)), pos=(0, (bottom - top) / 2)),
               comp("SafeArea"), children=[scroll])
    # The entry clip pops the tiles in and lets the faded home view go.
    enter = {"name": "Enter", "clip": {"name": "Enter", "length": 1.2, "loop": False, "tracks": [], "events": [
        {"time": 0.0, "function": "StartMidContentChildAnim"}, {"time": 1.2, "function": "DisableHomeScreen"}]}}
    selection = obj("SelectionView",
                    comp("SelectionScreenHandler", tileTemplate="SelectionView/SelectionCanvas/TileTemplate",
                         tileParent=f"{view}/Content"),
                    comp("Animator", controller=[enter], defaultState="Enter"),
                    comp("PirrowSelectionScreenAnimController",
                         iconEnterSound_Pop=f"{AUDIOS}/Common/item_pick.ogg",
                         iconEnterSound_Shake=f"{AUDIOS}/Common/right.ogg",
                         midContentParent=f"{view}/Content",
                         scrollViewGameobject="SelectionView/SelectionCanvas/GridArea/ScrollView",
                         midViewPortParent=view),
                    children=[
                        obj("Sky", comp("SpriteRenderer", sprite=f"{SPRITES}/Backgrounds/day.png",
                                        sortingLayerName="Background"), position=[0, 0, 10]),
                        canvas("SelectionCanvas", 10, area, tile, safe_area(
                               button("BackButton", "UI/button_back.png", (40, -40), (140, 140), anchor=(0, 1),
                                      calls=[call("SelectionView", "SelectionScreenHandler", "OnBackButtonPress")]))),
                    ], active=False)
    toggle = obj("ScreenToggle",
                 comp("HomeSelectionToggleController", homeScreenGameobject="HomeView", selScreenGameobject="SelectionView",
                      homeScreenAnimControllerScript="HomeView#HomeScreenAnimController",
                      selectionScreenAnimControllerScript="SelectionView#PirrowSelectionScreenAnimController",
                      selScreenBalloonMethodGameobject="HomeView/HomeBalloons",
                      selScreenBalloonSpawnnerScript="HomeView/HomeBalloons#BalloonSpawnner",
                      moreAppsGo="HomeView/HomeCanvas/SafeArea/MoreApps"))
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
    data = [("HomeBalloons", data_set([_entry(c) for c in PALETTE], "HomeBalloon", f"{AUDIOS}/Pop/pop_2.ogg"))]
    for game in definitions.games():
        if game.template == "balloons":
            data.append((game.key, game_data_set(game)))
            template = balloons_template(game)
        else:
            template = game.hook_call("template")
        # A game's further templates (its variants, say) and data sets come from its own hook. Games
        # that share a piece each name it; it is made once.
        for name, t in {game.name: template, **game.hook_call("templates", default={})}.items():
            cover_backgrounds(t)
            file = f"templates/{name}.template.json"
            if file in out:
                if out[file] != t:
                    raise SystemExit(f"content: {game.where()}: template {name} differs from another game's")
                continue
            out[file] = t
            cat.append((name, file))
        data += [(n, d) for n, d in game.hook_call("data_sets", default={}).items() if (n, d) not in data]
    entries = [{"path": f"{TEMPLATES}/{n}.template.json", "file": f, "label": "GamePrefabs", "kind": "template"}
               for n, f in cat]
    for name, d in data:
        out[f"data/{name}.data.json"] = d
        entries.append({"path": f"{DATA}/{name}.data.json", "file": f"data/{name}.data.json", "label": "Json",
                        "kind": "data"})
    out["data/Category.json"] = category_json()
    entries.append({"path": "Assets/Json/Category.json", "file": "data/Category.json", "label": "Json", "kind": "text"})
    out["scenes/Game.scene.json"] = game_scene()
    selection = selection_scene()
    cover_backgrounds(selection["objects"])
    out["scenes/Selection.scene.json"] = selection
    return out, entries
