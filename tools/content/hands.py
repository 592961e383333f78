"""The drag hint hand the drag games share: a finger that taps (HandTapAnimSR) and holds while it
carries (HandIdleAnimHolded), driven by FingerDragDropTutoScript."""

from scenes_common import SPRITES, comp, obj


def _keys(*pairs):
    return [{"time": t, "value": [v], **({"interpolation": "smooth"} if i else {})} for i, (t, v) in enumerate(pairs)]


def drag_hand(prefix="", move_time=1.2):
    """The hand, hidden until a game shows it; `prefix` is the path from the template's root to the
    hand's parent."""
    tap = {"name": "HandTapAnimSR", "clip": {"name": "HandTapAnimSR", "length": 0.6, "loop": True, "tracks": [
        {"path": "Finger", "property": "uniformScale", "keys": _keys((0, 1.0), (0.25, 0.8), (0.45, 1.0), (0.6, 1.0))}]}}
    held = {"name": "HandIdleAnimHolded", "clip": {"name": "HandIdleAnimHolded", "length": 0.2, "loop": False,
                                                   "tracks": [{"path": "Finger", "property": "uniformScale",
                                                               "keys": _keys((0, 1.0), (0.2, 0.85))}]}}
    return obj("Hand",
               comp("Animator", controller=[tap, held], defaultState="HandTapAnimSR"),
               comp("FingerDragDropTutoScript", anim=f"{prefix}Hand#Animator", handMoveTime=move_time,
                    rubHandMoveTime=0.2, pauseTime=0.6, tapWaitTime=0.6, moveOffset=0.3, doRubAtEndPos=False),
               children=[obj("Finger", comp("SpriteRenderer", sprite=f"{SPRITES}/UI/finger.png",
                                            sortingLayerName="Overlay", sortingOrder=5))],
               active=False)
