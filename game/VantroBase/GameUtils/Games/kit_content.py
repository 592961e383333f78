"""Pieces the games on the drag-and-drop kit share in their templates: the drag hint hand and a
background of the game's own drawing."""

import games
from scenes_common import SPRITES, comp, obj


def hand(start: str, rub: bool):
    """The hint hand: it presses at `start`, carries the object to its end point and, with `rub`,
    rubs there."""
    tap = {"name": "HandTapAnimSR", "clip": {"name": "HandTapAnimSR", "length": 0.6, "loop": True, "tracks": [
        {"path": "Finger", "property": "uniformScale", "keys": [
            {"time": 0, "value": [1.0]}, {"time": 0.25, "value": [0.8], "interpolation": "smooth"},
            {"time": 0.45, "value": [1.0], "interpolation": "smooth"}, {"time": 0.6, "value": [1.0]}]}]}}
    held = {"name": "HandIdleAnimHolded", "clip": {"name": "HandIdleAnimHolded", "length": 0.2, "loop": False,
                                                   "tracks": [{"path": "Finger", "property": "uniformScale",
                                                               "keys": [{"time": 0, "value": [1.0]},
                                                                        {"time": 0.2, "value": [0.85]}]}]}}
    return obj("Hand",
               comp("Animator", controller=[tap, held], defaultState="HandTapAnimSR"),
               comp("FingerDragDropTutoScript", startTransform=start, anim="Hand#Animator", handMoveTime=1.2,
                    rubHandMoveTime=0.25, pauseTime=0.6, tapWaitTime=0.7, moveOffset=0.4, doRubAtEndPos=rub),
               children=[obj("Finger", comp("SpriteRenderer", sprite=f"{SPRITES}/UI/finger.png",
                                            sortingLayerName="Overlay", sortingOrder=5), position=[0.1, -0.6, 0])],
               active=False)


def background(sprite: str):
    return obj("Background", comp("SpriteRenderer", sprite=f"{SPRITES}/{sprite}", sortingLayerName="Background"),
               position=[0, 0, 10])


def bubbles(name: str, sprite: str, count: int, order: int = 8, stay: bool = False, layer: str = "Foreground"):
    """Soap bubbles that drift up and shrink: a burst of `count` (0: only what the game emits)."""
    c = games.burst(name, sprite, count, (0.8, 2.6), (0.25, 0.6), (0.9, 1.6), gravity=-0.35, order=order,
                    shape={"kind": 1, "radius": 0.5, "angle": 60}, stop_destroy=not stay)
    c["fields"]["sortingLayerName"] = layer
    return c
