"""Building blocks of scenes and templates in the engine's JSON format. UI sizes are layout units of
a 1920x1080 reference screen."""
from __future__ import annotations

SPRITES = "Assets/Sprites"
AUDIOS = "Assets/Audios"

# --- building blocks -----------------------------------------------------------------------------


def obj(name, *components, children=(), **extra):
    o = {"name": name}
    o.update(extra)
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def comp(type_, **fields):
    return {"type": type_, "fields": fields} if fields else {"type": type_}


def rect(anchor_min=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5), pos=(0, 0), size=(100, 100)):
    anchor_max = anchor_max or anchor_min
    return comp("RectTransform", anchorMin=list(anchor_min), anchorMax=list(anchor_max), pivot=list(pivot),
                anchoredPosition=list(pos), sizeDelta=list(size))


def stretch():
    return rect((0, 0), (1, 1), size=(0, 0))


def image(sprite=None, color=None, raycast=True, sliced=False, border=None):
    f = {"raycastTarget": raycast}
    if sprite:
        f["sprite"] = f"{SPRITES}/{sprite}"
    if color:
        f["color"] = color
    if sliced:
        f["type"] = 1
        f["border"] = border or {"left": 40, "right": 40, "top": 40, "bottom": 40}
    return comp("Image", **f)


def text(value, size=56, color="#5A3E8C", align=4, bold=True, raycast=False):
    return comp("Text", text=value, fontSize=size, color=color, alignment=align, fontStyle=1 if bold else 0,
                raycastTarget=raycast)


def call(target, component, method, arg_kind="", **arg):
    c = {"target": target, "component": component, "method": method}
    if arg_kind:
        c["argKind"] = arg_kind
        c.update(arg)
    return c


def button(name, sprite, pos, size, label=None, label_size=52, calls=(), anchor=(0.5, 0.5), label_color="#FFFFFF",
           sliced=False):
    children = []
    if label is not None:
        children.append(obj("Label", stretch(), text(label, label_size, label_color)))
    # A button in a corner hangs from that corner.
    return obj(name, rect(anchor, pivot=anchor, pos=pos, size=size), image(sprite, sliced=sliced),
               comp("Button", onClick=list(calls)), children=children)


def canvas(name, order, *children, turn=True, **extra):
    """A screen canvas in layout units of a 1920x1080 screen, all of which stays on screen at any
    shape (the scaler expands). Held upright, the reference turns too (1080x1920), so buttons keep
    their size for small fingers; `turn=False` is for layouts that need the full 1920 width."""
    return obj(name, comp("Canvas", renderMode=0, sortingOrder=order),
               comp("CanvasScaler", referenceResolution=[1920, 1080], screenMatchMode=1, matchWidthOrHeight=1,
                    turnReferenceWithScreen=turn),
               stretch(), children=children, **extra)


def safe_area(*children, name="SafeArea"):
    """A full-screen panel shrunk to the screen's safe area: buttons inside it clear notches and bars."""
    return obj(name, stretch(), comp("SafeArea"), children=children)


def cover_backgrounds(tree):
    """Every full-screen background picture in `tree` (a sprite from Backgrounds/ on the Background
    layer) grows to cover the camera's view, so no screen shape shows a bare edge beside it."""
    for o in tree if isinstance(tree, list) else [tree]:
        comps = o.get("components", [])
        if any(c["type"] == "SpriteRenderer" and c.get("fields", {}).get("sortingLayerName") == "Background"
               and "/Backgrounds/" in c.get("fields", {}).get("sprite", "") for c in comps) \
                and not any(c["type"] == "CoverCameraView" for c in comps):
            comps.append(comp("CoverCameraView"))
        cover_backgrounds(o.get("children", []))
    return tree


def panel(name, box_size, *content):
    """A modal panel: a transparent full-screen root (the part that slides) holding a dialog box."""
    box = obj("Box", rect(size=box_size), image("UI/panel.png", sliced=True, border={"left": 60, "right": 60,
                                                                                      "top": 60, "bottom": 60}),
              comp("FitInParent"), children=content)
    # The sliding root keeps to the safe area, so no box or close button hides under a notch.
    return obj(name, stretch(), image(color=[1, 1, 1, 0], raycast=True), comp("SafeArea"), children=[box],
               active=False)


def clip(name, length, tracks=(), events=(), loop=False):
    return {"name": name, "length": length, "loop": loop, "tracks": list(tracks), "events": list(events)}


def track(path, prop, *keys):
    return {"path": path, "property": prop,
            "keys": [{"time": t, "value": list(v), "interpolation": "smooth"} for t, v in keys]}


def event(t, function):
    return {"time": t, "function": function}




# --- pictures that keep their shape ----------------------------------------------------------------

PILL_PICTURE_HEIGHT = 176  # UI/button_<colour>.png, as pictures.py renders it (480x176)


def fitted_image(sprite, raycast=False, color=None):
    """A picture that keeps its own shape inside whatever rectangle the layout gives it."""
    c = image(sprite, color=color, raycast=raycast)
    c["fields"]["preserveAspect"] = True
    return c


def pill_button(name, sprite, pos, size, label, label_size=50, calls=(), anchor=(0.5, 0.5), label_color="#FFFFFF"):
    """A pill-shaped button of any width: its round caps stay half circles at the button's height.

    The 9-slice border is half the picture's height on every side and the picture is scaled so its
    height is the button's: the caps are drawn whole and only the straight middle stretches."""
    b = button(name, sprite, pos, size, label, label_size, calls, anchor, label_color, sliced=True)
    half = PILL_PICTURE_HEIGHT / 2
    fields = next(c for c in b["components"] if c["type"] == "Image")["fields"]
    fields["border"] = {"left": half, "right": half, "top": half, "bottom": half}
    fields["pixelsPerUnitMultiplier"] = PILL_PICTURE_HEIGHT / size[1]
    return b
