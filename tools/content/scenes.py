"""Writes the app's scenes, object templates and the splash into the content folder.

The scenes are plain JSON in the engine's template format; this file only saves us from typing
anchors and sizes by hand. UI sizes are layout units of a 1920x1080 reference screen.
"""
from __future__ import annotations

import json
import sys
from pathlib import Path


from scenes_common import (AUDIOS, SPRITES, button, call, canvas, clip, comp, event, fitted_image, image, obj, panel,
                           pill_button, rect, stretch, text, track)
import games
import parent_scenes

# --- the start-up scene: the app facade and its panels --------------------------------------------

OPEN_X = -1300  # curtains parked just off a 16:9 screen; hidden between transitions anyway


def transition():
    def slide(name, length, start, end, events):
        return clip(name, length, [
            track("CurtainLeft", "RectTransform.anchoredPosition", (0, (start[0], 0)), (length, (end[0], 0))),
            track("CurtainRight", "RectTransform.anchoredPosition", (0, (start[1], 0)), (length, (end[1], 0))),
        ], events)

    shown = lambda alpha: track("", "CanvasGroup.alpha", (0, (alpha,)))  # noqa: E731
    idle = slide("Idle", 0, (OPEN_X, -OPEN_X), (OPEN_X, -OPEN_X), [event(0, "OnLoadingAnimationComplete")])
    idle["tracks"].append(shown(0))
    close = slide("Close", 0.4, (OPEN_X, -OPEN_X), (0, 0),
                  [event(0, "OnLoadingAnimationStart"), event(0, "DisableTouch"),
                   event(0.4, "OnLoadingAnimationComplete")])
    close["tracks"].append(shown(1))
    reveal = slide("Reveal", 0.4, (0, 0), (OPEN_X, -OPEN_X), [event(0.4, "EnableTouch")])
    # Hidden again once open, so parked curtains never peek in on a wider screen.
    reveal["tracks"].append(track("", "CanvasGroup.alpha", (0, (1,)), (0.39, (1,)), (0.4, (0,))))
    states = [
        # The resting state reports a finished close, so the first reveal after start-up can run; it
        # keeps the curtains hidden, so that reveal (which opens curtains never closed) shows nothing.
        {"name": "Idle", "clip": idle},
        {"name": "Close", "clip": close},
        {"name": "Reveal", "clip": reveal},
    ]
    left = obj("CurtainLeft", rect((0, 0), (0.5, 1), pivot=(0.5, 0.5), pos=(OPEN_X, 0), size=(420, 0)),
               image("Transition/curtain_left.png", raycast=False))
    right = obj("CurtainRight", rect((0.5, 0), (1, 1), pivot=(0.5, 0.5), pos=(-OPEN_X, 0), size=(420, 0)),
                image("Transition/curtain_right.png", raycast=False))
    return obj("Transition", stretch(), comp("CanvasGroup", alpha=0, blocksRaycasts=False),
               comp("Animator", controller=states, defaultState="Idle"),
               comp("SceneTransitionEventHandler"), comp("SceneTransitionAnimHandler"),
               children=[left, right])


CLOSE = dict(pos=(-20, -20), size=(130, 130), anchor=(1, 1))  # every panel's close button, in its top corner
SETTINGS = "PluginManager/CommonCanvas/Settings"
CREDITS = "PluginManager/CommonCanvas/Credits"
GATE = "PluginManager/CommonCanvas/ParentalGate"


def popup():
    return panel("PopUp", (980, 620),
                 obj("Title", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -60), size=(860, 100)), text("", 64)),
                 obj("Message", rect(pos=(0, 30), size=(860, 220)), text("", 44, "#6B5A8E", bold=False)),
                 pill_button("PositiveButton", "UI/button_green.png", (200, -200), (360, 120), "OK"),
                 pill_button("NegativeButton", "UI/button_orange.png", (-200, -200), (360, 120), "Cancel"))


def settings_panel():
    toggle = lambda name, on, off, pos: obj(  # noqa: E731
        name, rect(pos=pos, size=(220, 220)), image(off),
        comp("Toggle", isOn=True, graphic=f"{SETTINGS}/Box/{name}/On"),
        children=[obj("On", stretch(), image(on, raycast=False))])
    handler = lambda method: [call("PluginManager", "SettingsHandler", method)]  # noqa: E731
    return panel("Settings", (1100, 960),
                 obj("Title", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -50), size=(900, 110)), text("Settings", 72)),
                 toggle("MusicToggle", "UI/toggle_music_on.png", "UI/toggle_music_off.png", (-170, 100)),
                 toggle("SoundsToggle", "UI/toggle_sound_on.png", "UI/toggle_sound_off.png", (170, 100)),
                 obj("MusicLabel", rect(pos=(-170, -50), size=(300, 60)), text("Music", 44)),
                 obj("SoundsLabel", rect(pos=(170, -50), size=(300, 60)), text("Sounds", 44)),
                 pill_button("SupportButton", "UI/button_blue.png", (-310, -185), (280, 112), "Support",
                             calls=handler("OnSupportClicked")),
                 pill_button("RateButton", "UI/button_pink.png", (0, -185), (280, 112), "Rate us",
                             calls=handler("OnRateUsClicked")),
                 pill_button("CreditsButton", "UI/button_orange.png", (310, -185), (280, 112), "Credits",
                             calls=handler("OnCreditsClicked")),
                 pill_button("MoreAppsButton", "UI/button_green.png", (-160, -315), (280, 112), "More apps",
                             calls=handler("OnMoreAppsClicked")),
                 pill_button("ScreenshotButton", "UI/button_blue.png", (160, -315), (280, 112), "Screenshot",
                             calls=handler("OnScreenshotClicked")),
                 obj("Version", rect((0.5, 0), pivot=(0.5, 0), pos=(0, 62), size=(600, 44)),
                     text("Version: ", 30, "#9C8DB8", bold=False)),
                 button("CloseButton", "UI/button_close.png", **CLOSE))


def credits_panel():
    """The credits of the pictures and the font, in a text that scrolls under a finger."""
    # The settings panel fills the column with the credits file's headings and paragraphs.
    body = obj("Content", rect((0, 1), (1, 1), pivot=(0.5, 1), size=(-60, 0)),
               comp("VerticalLayoutGroup", spacing=16, childControlWidth=True, childControlHeight=True,
                    childForceExpandWidth=True, padding={"left": 0, "right": 0, "top": 10, "bottom": 30}),
               comp("ContentSizeFitter", verticalFit=2))
    scroll = obj("Scroll", rect(pos=(0, -40), size=(1300, 620)), image(color=[1, 1, 1, 0]), comp("RectMask2D"),
                 comp("ScrollRect", content=f"{CREDITS}/Box/Scroll/Content", horizontal=False, vertical=True),
                 children=[body])
    thumb = obj("ScrollThumb", rect((1, 1), pivot=(1, 1), pos=(0, 0), size=(14, 200)),
                image(color=[0.6, 0.52, 0.8, 0.55], raycast=False))
    track = obj("ScrollTrack", rect(pos=(680, -40), size=(14, 620)), image(color=[0.6, 0.52, 0.8, 0.15], raycast=False),
                children=[thumb])
    return panel("Credits", (1500, 900),
                 obj("Title", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -50), size=(1200, 110)), text("Credits", 72)),
                 scroll, track,
                 button("CloseButton", "UI/button_close.png", **CLOSE))


def rate_us_panel():
    stars = [obj(f"Star{i}", rect(pos=(-220 + i * 110, 0), size=(104, 120)), fitted_image("UI/star.png"))
             for i in range(5)]
    handler = lambda method: [call("PluginManager", "RateUsDialogHandler", method)]  # noqa: E731
    return panel("RateUs", (1000, 680),
                 obj("Title", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -55), size=(900, 110)),
                     text("Enjoying Tobbi Mini?", 66)),
                 obj("Stars", rect(pos=(0, 95), size=(560, 120)), children=stars),
                 obj("Message", rect(pos=(0, -35), size=(860, 100)),
                     text("Grown-ups: a kind word helps us a lot!", 40, "#6B5A8E", bold=False)),
                 pill_button("RateButton", "UI/button_green.png", (200, -185), (340, 118), "Rate us",
                             calls=handler("OnClick_RateUs")),
                 pill_button("FeedbackButton", "UI/button_blue.png", (-200, -185), (340, 118), "Feedback",
                             calls=handler("OnClick_GiveFeedback")),
                 button("CloseButton", "UI/button_close.png", **CLOSE, calls=handler("CloseRateUsDialog")))


def parental_gate():
    # The year slots keep the shape of their picture (3:4), the keys theirs (square).
    slots = [obj(f"Slot{i}", rect(pos=(-255 + i * 170, 110), size=(132, 176)), image("UI/year_slot.png", raycast=False),
                 children=[obj("Digit", stretch(), text("-", 84))]) for i in range(4)]
    keys = []
    for i in range(10):
        row, col = divmod(i, 5)
        keys.append(obj(f"Key{i + 1}", rect(pos=(-340 + col * 170, -90 - row * 160), size=(148, 148)),
                        image("UI/key.png"), comp("Button"),
                        children=[obj("Label", stretch(), text("", 72))]))
    # While the gate rests, this covers the year slots and counts down.
    rest = obj("RestNotice", rect(pos=(0, 110), size=(780, 190)),
               image("UI/year_slot.png", sliced=True, raycast=False),
               children=[obj("Text", stretch(), text("", 46, "#D9534F"))], active=False)
    return panel("ParentalGate", (1100, 820),
                 obj("Question", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -40), size=(1000, 100)),
                     text("Grown-ups only", 66)),
                 obj("Hint", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -135), size=(1000, 60)),
                     text("Please enter your year of birth", 40, "#6B5A8E", bold=False)),
                 obj("Slots", rect(size=(0, 0)), children=slots),
                 rest,
                 obj("Keypad", rect(size=(0, 0)), comp("CanvasGroup"), children=keys),
                 button("CloseButton", "UI/button_close.png", **CLOSE))


def startup_scene():
    common = [(0, "Music/home.ogg"), (1, "Common/play_click.ogg"), (2, "Common/button_click.ogg"),
              (3, "Common/right.ogg"), (4, "Common/wrong.ogg"), (5, "Common/item_pick.ogg"),
              (6, "Music/game_1.ogg"), (7, "Common/error.ogg")]
    gate = GATE
    facade = obj(
        "PluginManager",
        comp("PluginManager", showLog=True),
        comp("SceneHandler", transitionObj="PluginManager/TransitionCanvas/Transition",
             transitionAnimator="PluginManager/TransitionCanvas/Transition#Animator", closeAnimLabel="Close",
             revealAnimLabel="Reveal"),
        comp("LoadingSceneHandler", transitionObj="PluginManager/TransitionCanvas/Transition", closeAnimLabel="Close",
             revealAnimLabel="Reveal"),
        comp("AudioHandler", commonSounds=[{"name": n, "audioClip": f"{AUDIOS}/{p}"} for n, p in common]),
        comp("AudioSource", loop=True, playOnAwake=False),
        comp("AudioSource", playOnAwake=False),
        comp("CommonCanvasHandler", commonCanvas="PluginManager/CommonCanvas#Canvas", commonCanvas_2="PluginManager/TransitionCanvas#Canvas",
             backgroundPanel="PluginManager/CommonCanvas/Backdrop"),
        comp("TouchBlockHandler", touchBlockPanel="PluginManager/TouchBlockCanvas/TouchBlocker"),
        comp("PopUpDialogHandler", popUpDailog="PluginManager/CommonCanvas/PopUp", titleField="PluginManager/CommonCanvas/PopUp/Box/Title",
             messageField="PluginManager/CommonCanvas/PopUp/Box/Message",
             positiveBtn="PluginManager/CommonCanvas/PopUp/Box/PositiveButton",
             negativeBtn="PluginManager/CommonCanvas/PopUp/Box/NegativeButton"),
        comp("SettingsHandler", settings=SETTINGS, musicToggleBtn=f"{SETTINGS}/Box/MusicToggle",
             soundsToggleBtn=f"{SETTINGS}/Box/SoundsToggle", versionInfoTMP=f"{SETTINGS}/Box/Version",
             credits=CREDITS, creditsContent=f"{CREDITS}/Box/Scroll/Content", creditsScroll=f"{CREDITS}/Box/Scroll",
             creditsScrollThumb=f"{CREDITS}/Box/ScrollTrack/ScrollThumb"),
        comp("RateUsDialogHandler", rateUsDialog="PluginManager/CommonCanvas/RateUs"),
        comp("ParentalGateHandler", parentalGate=gate,
             inputTexts=[f"{gate}/Box/Slots/Slot{i}/Digit" for i in range(4)],
             inputButtons=[f"{gate}/Box/Keypad/Key{i + 1}" for i in range(10)],
             questionText=f"{gate}/Box/Hint", keypad=f"{gate}/Box/Keypad", restNotice=f"{gate}/Box/RestNotice"),
        comp("InAppReview"),
        comp("MoreAppsHandler"),
        comp("NewScreenshotManager", screenshotAudio=f"{AUDIOS}/Common/shutter.ogg"),
        children=[
            canvas("CommonCanvas", 40,
                   obj("Backdrop", stretch(), image(color=[0, 0, 0, 0]), active=False),
                   popup(), settings_panel(), credits_panel(), rate_us_panel(), parental_gate()),
            canvas("TransitionCanvas", 50, transition()),
            canvas("TouchBlockCanvas", 60,
                   obj("TouchBlocker", stretch(), image(color=[0, 0, 0, 0], raycast=True))),
        ])
    camera = obj("Main Camera",
                 comp("Camera", orthographicSize=5.76, backgroundColor="#FFF6E9"), comp("FitCameraToPlayField"),
                 comp("SplashVideoPlayer", playOnAwake=False),
                 comp("SplashScreenHandler", mainCamera="Main Camera#Camera", homeScreenMusic=f"{AUDIOS}/Music/home.ogg"),
                 tag="MainCamera", position=[0, 0, -10])
    sound_manager = obj("SoundManager", comp("SoundManager"), comp("AudioSource", loop=True, playOnAwake=False))
    return {"objects": [camera, facade, sound_manager]}


def splash_template():
    bounce = clip("Bounce", 2.4, [
        track("Logo", "uniformScale", (0, (0.2,)), (0.5, (1.15,)), (0.8, (1.0,)), (2.0, (1.0,)), (2.4, (1.05,))),
    ])
    return obj("Splash", comp("Animator", controller=[{"name": "Bounce", "clip": bounce}], defaultState="Bounce"),
               children=[
                   obj("Logo", comp("SpriteRenderer", sprite=f"{SPRITES}/UI/logo.png", sortingLayerName="UI"),
                       scale=[3, 3, 1]),
                   obj("Tagline", comp("WorldText", text="Pop, play and learn!", fontSize=0.6, color="#8A6BC9",
                                        sortingLayerName="UI"), position=[0, -2.6, 0]),
               ])


def main(out_dir: str) -> None:
    out = Path(out_dir)
    files = {
        "scenes/Startup.scene.json": startup_scene(),
        "templates/Splash.template.json": splash_template(),
        "raw/WuzzoSplashScreenPortrait.splash.json": {"duration": 2.5, "template": "Assets/Splash/Splash.template.json"},
    }
    # Confetti pieces travel together in one atlas.
    confetti = {f"{shape}_{colour}": f"../sprites/effects/confetti_{shape}_{colour}.png"
                for shape in ("circle", "rect", "squiggle")
                for colour in ("blue", "green", "orange", "purple", "red", "yellow")}
    files["atlases/Confetti.atlas.json"] = {"images": confetti}
    catalog = {"assets": [
        {"path": "Assets/Splash/Splash.template.json", "file": "templates/Splash.template.json",
         "label": "GamePrefabs", "kind": "template"},
        # The content build copies the credits beside the catalogue; the settings panel shows them.
        {"path": "Assets/Json/CREDITS.md", "file": "CREDITS.md", "label": "Json", "kind": "text"},
        {"path": "Assets/SpriteAtlas/Confetti.atlas.json", "file": "atlases/Confetti.atlas.json",
         "label": "SpriteAtlas", "kind": "atlas"},
    ]}
    files.update(parent_scenes.files())
    game_files, game_entries = games.files()
    files.update(game_files)
    catalog["assets"] += game_entries
    files["catalog.json"] = catalog
    for rel, data in files.items():
        path = out / rel
        path.parent.mkdir(parents=True, exist_ok=True)
        new = json.dumps(data, indent=1) + "\n"
        if not path.exists() or path.read_text(encoding="utf-8") != new:
            path.write_text(new, encoding="utf-8")
    print(f"content: wrote {len(files)} scene and template files")


if __name__ == "__main__":
    main(sys.argv[1])
