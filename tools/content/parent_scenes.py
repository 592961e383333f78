"""The grown-ups' side scenes: the home screen (build index 5) with its play button, settings and
links to the maker's other apps, and the more-apps screen (build index 8) with the scrolling list.
UI sizes are layout units of a 1920x1080 reference screen."""
from __future__ import annotations

from scenes_common import (AUDIOS, SPRITES, button, call, canvas, comp, cover_backgrounds, image, obj, rect, safe_area,
                           stretch, text)

DATA = "Assets/Data"
APP_TILE = 190  # an app's icon tile: as big as a category tile's picture


def _camera(colour):
    return obj("Main Camera", comp("Camera", orthographicSize=5.76, backgroundColor=colour),
               comp("FitCameraToPlayField"), tag="MainCamera", position=[0, 0, -10])


def _app_tile(name, size):
    """One app of the list: its icon inside a white rounded tile; the list gives it the icon and the tap."""
    return obj(name, rect(size=(size, size)), image("UI/tile_blue.png"), comp("Button"),
               children=[obj("Icon", rect((0.16, 0.16), (0.84, 0.84), size=(0, 0)),
                             image("UI/heart.png", raycast=False))],
               active=False)


def home_scene():
    home = "Home"
    canvas_path = f"{home}/HomeCanvas"
    # The links are for grown-ups (each opens behind the gate): small, in the top corner away from play.
    links = [obj(f"AppLink{i + 1}", rect((0, 1), pivot=(0, 1), pos=(40 + i * 150, -40), size=(130, 130)),
                 image("UI/tile_pink.png"),
                 comp("Button", onClick=[call(home, "MainScreenHandler", "OpenMoreAppLink", "int", **{"int": i})]),
                 children=[obj("Icon", rect((0.2, 0.2), (0.8, 0.8), size=(0, 0)), image("UI/heart.png", raycast=False))])
             for i in range(4)]
    # The maker's apps float along the foot of the screen, below the play button; a long list scrolls.
    view = f"{canvas_path}/SafeArea/MoreAppsStrip/Viewport"
    content = obj("Content", rect(size=(0, 160)),
                  comp("HorizontalLayoutGroup", spacing=24, childControlWidth=False, childControlHeight=False,
                       childForceExpandWidth=False, childForceExpandHeight=False, childAlignment=4),
                  comp("ContentSizeFitter", horizontalFit=2))
    strip = obj("MoreAppsStrip", rect((0, 0), (1, 0), pivot=(0.5, 0), pos=(0, 24), size=(-240, 170)),
                comp("ScrollRect", content=f"{view}/Content", viewport=view, horizontal=True, vertical=False),
                children=[obj("Viewport", stretch(), image(color=[1, 1, 1, 0]), comp("RectMask2D"),
                              children=[content])],
                active=False)
    return {"objects": [
        _camera("#8CCBFF"),
        obj(home,
            comp("MainScreenHandler", playButtonClip=f"{AUDIOS}/Common/play_click.ogg",
                 appLinkButtons=[f"{canvas_path}/AppLinks/AppLink{i + 1}" for i in range(4)]),
            comp("FloatingMoreAppsHandler", moreAppPanel=f"{canvas_path}/SafeArea/MoreAppsStrip",
                 moreAppPrefab=f"{canvas_path}/AppTileTemplate",
                 contentTransform=f"{view}/Content"),
            children=[
                obj("Sky", comp("SpriteRenderer", sprite=f"{SPRITES}/Backgrounds/meadow.png",
                                sortingLayerName="Background"), position=[0, 0, 10]),
                obj("Logo", comp("SpriteRenderer", sprite=f"{SPRITES}/UI/logo.png", sortingLayerName="Midground"),
                    position=[0, 3.1, 0], scale=[0.85, 0.85, 1]),
                obj("PlayButton", comp("SpriteRenderer", sprite=f"{SPRITES}/UI/button_play.png",
                                       sortingLayerName="Foreground", sortingOrder=10),
                    comp("CircleCollider2D", radius=1.1),
                    comp("HomescreenPlayBtn", _playButtonClip=f"{AUDIOS}/Common/play_click.ogg"),
                    tag="Player", position=[0, -1.2, 0], scale=[1.3, 1.3, 1]),
                obj("HomeBalloons",
                    comp("BalloonSpawnner", balloonDataSO=f"{DATA}/HomeBalloons.data.json",
                         balloonParent=f"{home}/HomeBalloons/Balloons", balloonSpawnInterval=2.2, _initialYPos=-7.6,
                         balloonDestroyTime=14.0, spawnOnStart=True, noMiddleSpawn=True),
                    children=[obj("Balloons")]),
                canvas("HomeCanvas", 10,
                       safe_area(button("SettingsButton", "UI/button_settings.png", (-40, -40), (150, 150), anchor=(1, 1),
                                        calls=[call(home, "MainScreenHandler", "OnClickSettingsButton")]),
                                 strip),
                       obj("AppLinks", stretch(), comp("SafeArea"), children=links),
                       _app_tile("AppTileTemplate", 150)),
            ]),
    ]}


def more_apps_scene():
    root = "MoreAppsScreen"
    ui = f"{root}/Canvas"
    safe = f"{ui}/SafeArea"  # the panel and the button share out the safe part of the screen
    view = f"{safe}/Panel/Scroll/Viewport"
    grid = obj("Content", rect((0, 1), (1, 1), pivot=(0.5, 1), size=(0, 0)),
               comp("GridLayoutGroup", cellSize=[APP_TILE, APP_TILE], spacing=[40, 40],
                    padding={"left": 20, "right": 20, "top": 20, "bottom": 20}, childAlignment=1),
               comp("ContentSizeFitter", verticalFit=2))
    scroll = obj("Scroll", rect((0, 0), (1, 1), pos=(0, -50), size=(-80, -240)),
                 comp("ScrollRect", content=f"{view}/Content", viewport=view, horizontal=False, vertical=True),
                 children=[obj("Viewport", stretch(), image(color=[1, 1, 1, 0]), comp("RectMask2D"), children=[grid])],
                 active=False)
    panel = obj("Panel", rect((0, 0.5), pivot=(0, 0.5), pos=(60, 0), size=(1120, 940)),
                image("UI/panel.png", sliced=True, border={"left": 60, "right": 60, "top": 60, "bottom": 60}),
                children=[
                    obj("Title", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -50), size=(1000, 110)),
                        text("More apps for little ones", 64)),
                    # Seen until the list is here (offline, or no list at all), under the scroll view.
                    obj("Waiting", rect(pos=(0, -40), size=(900, 300)),
                        text("Our other apps show here once they have been fetched.", 44, "#6B5A8E", bold=False)),
                    scroll,
                ])
    return {"objects": [
        _camera("#FFE7A8"),
        obj(root,
            comp("MoreAppsScreenHandler", canvas=f"{safe}#RectTransform", moreAppsPanel=f"{safe}/Panel#RectTransform",
                 playButton=f"{safe}/HomeButton#RectTransform"),
            comp("MoreAppsScrollHandler", moreAppPanel=f"{safe}/Panel/Scroll", moreAppPrefab=f"{ui}/AppTileTemplate",
                 contentTransform=f"{view}/Content", waitingNotice=f"{safe}/Panel/Waiting"),
            children=[
                obj("Sky", comp("SpriteRenderer", sprite=f"{SPRITES}/Backgrounds/day.png",
                                sortingLayerName="Background"), position=[0, 0, 10]),
                # The list and the button stand side by side: this screen keeps the full width.
                canvas("Canvas", 10,
                       safe_area(panel, button("HomeButton", "UI/button_play.png", (0, 0), (400, 400),
                                               calls=[call(root, "MoreAppsScreenHandler", "GoToHomeScreen")])),
                       _app_tile("AppTileTemplate", APP_TILE), turn=False),
            ]),
    ]}


def files():
    home, more = home_scene(), more_apps_scene()
    cover_backgrounds(home["objects"])
    cover_backgrounds(more["objects"])
    return {"scenes/Home.scene.json": home, "scenes/MoreApps.scene.json": more}
