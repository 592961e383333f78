"""Trace to pop: nine pictures, each made from one stroke file in strokes/ (an SVG path of move,
line and cubic commands only, one subpath per stroke, in the order and direction a child writes
it; a subpath of a single move is a dot). From the same path come the pale backdrop with its dashed
centre line and start dots, the picture revealed by tracing, and the strokes' geometry in the
picture's template.

World layout (the field is 11.52 units high; 16:9 is 20.5 units wide): the picture is a 7-unit
square centred at PICTURE_AT, the pump stands at PUMP_AT with the balloon tied on above it."""

from __future__ import annotations

import math
import re

import pictures
import sounds
from common import PALETTE
from games import TEMPLATES
from scenes_common import AUDIOS, SPRITES, call, comp, obj

PICTURE_SIDE = 7.0  # world units across the 100-unit stroke drawing
PICTURE_PX = 512
PICTURE_AT = (-2.4, -0.5)
PUMP_AT = (5.6, -3.3)
KNOT_AT = (5.6, -1.75)  # the pump's outlet, where the balloon is tied
TRACE_WIDTH = 11  # stroke units; the brush (96 px of 512) is wider, so tracing reveals it all
COLOURS = ["red", "orange", "green", "blue", "purple", "pink", "teal", "red", "blue"]
MIN_SEGMENT = 1e-5  # shorter segments have no direction to trace along
BALLOON_COLOURS = ["red", "orange", "yellow", "green", "blue", "purple", "pink", "teal"]

SOUNDS = {
    # a soft airy hiss that loops without a seam while the nozzle is held
    "pump": {"layers": [
        {"wave": "pinknoise", "seconds": 0.6, "attack": 0.01, "release": 0.01, "gain": 0.6,
         "effects": ["highpass", "900", "lowpass", "5000", "tremolo", "5", "60"]}]},
    # the balloon lets go: a rising whistle over a breath of air
    "release": {"layers": [
        {"wave": "sine", "freq": 320, "to": 1250, "seconds": 0.8, "attack": 0.04, "release": 0.2, "gain": 0.7},
        {"wave": "sine", "freq": 640, "to": 2500, "seconds": 0.7, "attack": 0.04, "release": 0.2, "gain": 0.15},
        {"wave": "pinknoise", "seconds": 0.5, "attack": 0.1, "release": 0.3, "gain": 0.35,
         "effects": ["highpass", "1200"]}]},
}


def _sprite(game, name: str) -> str:
    return f"{SPRITES}/{game.key}/{name}.png"


# --- the stroke files ------------------------------------------------------------------------------


def stroke_files(game):
    files = sorted((game.folder / "strokes").glob("*.svg"), key=lambda p: int(p.name.split("_")[0]))
    if len(files) != game.variants:
        raise SystemExit(f"content: {game.where()}: {game.variants} pictures but {len(files)} stroke files")
    return files


def parse_strokes(path) -> list[list[tuple]]:
    """The strokes of a file: each a list of ("L", p0, p1), ("C", p0, c1, c2, p1) or ("D", p) pieces."""
    text = path.read_text(encoding="utf-8")
    paths = re.findall(r'\sd="([^"]*)"', text)
    if len(paths) != 1:
        raise SystemExit(f"content: {path}: needs exactly one path")
    tokens = re.findall(r"[A-Za-z]|-?\d*\.?\d+(?:e-?\d+)?", paths[0])
    strokes, at, i = [], None, 0

    def numbers(n):
        nonlocal i
        values = tokens[i:i + n]
        if len(values) != n or any(v.isalpha() for v in values):
            raise SystemExit(f"content: {path}: a command lacks its numbers")
        i += n
        return [float(v) for v in values]

    while i < len(tokens):
        command = tokens[i]
        i += 1
        if command == "M":
            at = tuple(numbers(2))
            strokes.append([("M", at)])
        elif command in ("L", "C") and strokes:
            points = [tuple(numbers(2)) for _ in range(1 if command == "L" else 3)]
            if math.dist(at, points[-1]) <= MIN_SEGMENT and (command == "L" or all(
                    math.dist(at, p) <= MIN_SEGMENT for p in points)):
                raise SystemExit(f"content: {path}: a {command} piece of no length at {at}: it could never be traced")
            strokes[-1].append((command, at, *points))
            at = points[-1]
        else:
            raise SystemExit(f"content: {path}: only M, L and C are allowed (got {command!r})")
    out = []
    for s in strokes:
        pieces = s[1:]
        out.append(pieces if pieces else [("D", s[0][1])])
    return out


def _local(p):
    """A drawing point (0..100, y down) in the picture's world units around its centre."""
    k = PICTURE_SIDE / 100
    return [round((p[0] - 50) * k, 4), round((50 - p[1]) * k, 4), 0]


def _stroke_d(stroke) -> str:
    if stroke[0][0] == "D":
        return ""
    first = stroke[0][1]
    parts = [f"M {first[0]} {first[1]}"]
    for kind, *points in stroke:
        parts.append(f"{kind} " + " ".join(f"{x} {y}" for x, y in points[1:]))
    return " ".join(parts)


def _start(stroke):
    return stroke[0][1]


# --- pictures --------------------------------------------------------------------------------------


def backdrop_svg(strokes) -> str:
    """Pale bands to trace in, a dashed line down their middle, and a dot where each stroke starts
    (the first one greener and larger)."""
    bands, dashes, dots = [], [], []
    for n, s in enumerate(strokes):
        x, y = _start(s)
        if s[0][0] == "D":
            bands.append(f'<circle cx="{x}" cy="{y}" r="{TRACE_WIDTH * 0.75}" fill="#ffffff" opacity="0.9"/>')
            dashes.append(f'<circle cx="{x}" cy="{y}" r="{TRACE_WIDTH * 0.75}" fill="none" stroke="#a89ad6" '
                          f'stroke-width="1.4" stroke-dasharray="3 2.4"/>')
        else:
            d = _stroke_d(s)
            bands.append(f'<path d="{d}" fill="none" stroke="#ffffff" stroke-opacity="0.9" '
                         f'stroke-width="{TRACE_WIDTH + 3}" stroke-linecap="round" stroke-linejoin="round"/>')
            dashes.append(f'<path d="{d}" fill="none" stroke="#a89ad6" stroke-width="1.6" '
                          f'stroke-dasharray="4 3.2" stroke-linecap="round"/>')
        r, colour = (4.2, "#37b24d") if n == 0 else (3.2, "#74c69d")
        dots.append(f'<circle cx="{x}" cy="{y}" r="{r}" fill="{colour}" stroke="#ffffff" stroke-width="1.2"/>')
    return ('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">'
            '<rect x="3" y="3" width="94" height="94" rx="12" fill="#ffffff" opacity="0.35"/>'
            '<g stroke="#c9bfee" stroke-width="{w}" fill="none" stroke-linecap="round" stroke-linejoin="round">'
            .replace("{w}", str(TRACE_WIDTH + 6)) +
            "".join(f'<path d="{_stroke_d(s)}"/>' for s in strokes if s[0][0] != "D") + "</g>" +
            "".join(bands) + "".join(dashes) + "".join(dots) + "</svg>")


def reveal_svg(strokes, colour: str) -> str:
    """The strokes in full colour: what tracing reveals."""
    body = []
    for s in strokes:
        if s[0][0] == "D":
            x, y = _start(s)
            body.append(f'<circle cx="{x}" cy="{y}" r="{TRACE_WIDTH * 0.62}" fill="{colour}"/>')
        else:
            body.append(f'<path d="{_stroke_d(s)}" fill="none" stroke="{colour}" stroke-width="{TRACE_WIDTH}" '
                        'stroke-linecap="round" stroke-linejoin="round"/>')
    return '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">' + "".join(body) + "</svg>"


def more_pictures(game, set_folder):
    ppu = PICTURE_PX / PICTURE_SIDE
    jobs = []
    for k, path in enumerate(stroke_files(game)):
        strokes = parse_strokes(path)
        jobs.append(pictures.picture(f"{game.key}/backdrop_{k}.png", backdrop_svg(strokes), (PICTURE_PX, PICTURE_PX), ppu))
        jobs.append(pictures.picture(f"{game.key}/reveal_{k}.png", reveal_svg(strokes, PALETTE[COLOURS[k % len(COLOURS)]]),
                                     (PICTURE_PX, PICTURE_PX), ppu))
    def own(name):
        return (game.folder / name).read_text(encoding="utf-8")

    jobs += [pictures.picture(f"{game.key}/nozzle.png", own("nozzle.svg"), (128, 128), 110.0),
             pictures.picture(f"{game.key}/brush.png", own("brush.svg"), (96, 96), ppu),
             pictures.picture(f"{game.key}/pump_body.png", own("pump_body.svg"), (200, 300), 110.0),
             pictures.picture(f"{game.key}/pump_handle.png", own("pump_handle.svg"), (200, 200), 110.0)]
    return jobs


def more_sounds(game, ext):
    return [sounds.effect_job(game.key, name, recipe, ext) for name, recipe in SOUNDS.items()]


# --- templates -------------------------------------------------------------------------------------


def _geometry_objects(strokes):
    objects, refs = [], []
    for n, stroke in enumerate(strokes):
        for j, piece in enumerate(stroke):
            kind, *points = piece
            name = f"Stroke{n}_{j}"
            common = {"Name": f"stroke {n + 1}" + (f" part {j + 1}" if j else ""), "ShouldContinue": j > 0}
            if kind == "D":
                c = comp("Dot", **common, Start=_local(points[0]), End=_local(points[0]))
                type_ = "Dot"
            elif kind == "L":
                c = comp("Line", **common, Start=_local(points[0]), End=_local(points[1]))
                type_ = "Line"
            else:
                c = comp("Curve", **common, Start=_local(points[0]), End=_local(points[3]),
                         StartTangent=_local(points[1]), EndTangent=_local(points[2]))
                type_ = "Curve"
            objects.append(obj(name, c))
            refs.append(f"Trace/{name}#{type_}")
    return objects, refs


def _pump_states():
    idle = {"name": "AirPumpIdle", "clip": {"name": "AirPumpIdle", "length": 0.1, "loop": False, "tracks": [
        {"path": "Handle", "property": "positionY", "keys": [{"time": 0, "value": [0.55]}]}]}}
    pumping = {"name": "AirPumping", "clip": {"name": "AirPumping", "length": 0.5, "loop": True, "tracks": [
        {"path": "Handle", "property": "positionY", "keys": [
            {"time": 0, "value": [0.55]}, {"time": 0.25, "value": [0.1], "interpolation": "smooth"},
            {"time": 0.5, "value": [0.55], "interpolation": "smooth"}]}]}}
    return [idle, pumping]


def picture_template(game, k: int, strokes) -> dict:
    cx, cy = PICTURE_AT
    geometry, refs = _geometry_objects(strokes)
    trace = obj("Trace",
                comp("GeometryContainer", Objects=refs),
                comp("TracePainter", RenderTextureQuality=2, TraceObject="Reveal", BrushObject="Nozzle",
                     BrushTexture=_sprite(game, "brush"), BrushScale=[1, 1], BrushExtraBounds=[1.2, 1.2]),
                comp("TraceBrushMover", Speed=1.5),
                comp("TraceInput", TracePainter="Trace#TracePainter", GeometryContainer="Trace#GeometryContainer",
                     BrushMover="Trace#TraceBrushMover", ConnectRadius=0.3, BreakRange=1, rotateBrush=False),
                children=geometry, position=[cx, cy, 0])
    kx, ky = KNOT_AT
    balloon = obj("Balloon",
                  comp("BalloonDataSetter", balloonSpriteRenderer="Balloon/Anchor/Body", balloonTapHandler="Balloon",
                       balloonMainMovement="Balloon", balloonEffectDirection="Balloon"),
                  comp("TraceBalloonTapHandler", popEffectPrefab=f"{TEMPLATES}/PopEffect.template.json",
                       popEffectScaleFactor=2.0),
                  comp("BalloonMainMovement", balloonSpeed=1.6, balloonMoveDirection=0),
                  comp("BalloonEffectDirection", balloonEffectType=1, balloonEffectSpeed=1.6, balloonEffectAmplitude=0.35),
                  # Sized for the released balloon (anchor at 1.2): big enough for a small finger.
                  comp("CircleCollider2D", radius=1.5, offset=[0, 1.9], isTrigger=True),
                  children=[obj("Anchor", children=[
                      obj("Body", comp("SpriteRenderer", sprite=f"{SPRITES}/Balloons/balloon_red.png",
                                       sortingLayerName="Midground", sortingOrder=6), scale=[1.5, 1.5, 1])],
                      scale=[0.4, 0.4, 0.4]),
                      obj("Knot")],
                  position=[kx, ky, 0])
    rope = obj("Rope",
               comp("LineRenderer", useWorldSpace=True, startWidth=0.07, endWidth=0.05, startColor="#6b5b95",
                    endColor="#8e7cc3", sortingLayerName="Midground", sortingOrder=5),
               comp("Rope", anchorPoint="Balloon/Knot", ropeSegLen=0.4, canSimulate=False),
               comp("RopeEndTraceBalloon", traceBalloonTapHandlerScript="Balloon#TraceBalloonTapHandler"))
    px, py = PUMP_AT
    pump = obj("Pump", comp("Animator", controller=_pump_states(), defaultState="AirPumpIdle"),
               children=[obj("Handle", comp("SpriteRenderer", sprite=_sprite(game, "pump_handle"),
                                            sortingLayerName="Midground", sortingOrder=3), position=[0, 0.55, 0]),
                         obj("Body", comp("SpriteRenderer", sprite=_sprite(game, "pump_body"),
                                          sortingLayerName="Midground", sortingOrder=4))],
               position=[px, py, 0])
    return obj(f"Trace_{k}",
               comp("TraceObjScript", _traceInput="Trace#TraceInput", _balloonAnchor="Balloon/Anchor",
                    brushObject="Nozzle", ropeObject="Rope", brushSR="Nozzle#SpriteRenderer", balloon="Balloon",
                    traceObject="Reveal", backObject="Backdrop", pump="Pump", pumpAnimator="Pump#Animator"),
               comp("TracingGameManager", _traceInput="Trace#TraceInput", _showLogs=True,
                    OnTraceComplete=[call("", "TraceObjScript", "OnTracingComplete")]),
               children=[
                   obj("Backdrop", comp("SpriteRenderer", sprite=_sprite(game, f"backdrop_{k}"),
                                        sortingLayerName="Midground", sortingOrder=0), position=[cx, cy, 0]),
                   obj("Reveal", comp("SpriteRenderer", sprite=_sprite(game, f"reveal_{k}"),
                                      sortingLayerName="Midground", sortingOrder=1), position=[cx, cy, 0]),
                   trace,
                   pump,
                   balloon,
                   rope,
                   obj("Nozzle", comp("SpriteRenderer", sprite=_sprite(game, "nozzle"), sortingLayerName="Foreground",
                                      sortingOrder=10)),
               ])


def templates(game):
    return {f"Trace_{k}": picture_template(game, k, parse_strokes(path)) for k, path in enumerate(stroke_files(game))}


def _finger():
    tap = {"name": "HandTapAnimSR", "clip": {"name": "HandTapAnimSR", "length": 0.8, "loop": True, "tracks": [
        {"path": "Hand", "property": "uniformScale", "keys": [
            {"time": 0, "value": [1.0]}, {"time": 0.3, "value": [0.82], "interpolation": "smooth"},
            {"time": 0.5, "value": [1.0], "interpolation": "smooth"}, {"time": 0.8, "value": [1.0]}]}]}}
    held = {"name": "HandIdleAnimHolded", "clip": {"name": "HandIdleAnimHolded", "length": 0.1, "loop": False,
                                                   "tracks": [{"path": "Hand", "property": "uniformScale",
                                                               "keys": [{"time": 0, "value": [0.85]}]}]}}
    return obj("Finger", comp("Animator", controller=[tap, held], defaultState="HandTapAnimSR"),
               comp("FingerTraceTutoScript", anim="Finger#Animator"),
               children=[obj("Hand", comp("SpriteRenderer", sprite=f"{SPRITES}/UI/finger.png",
                                          sortingLayerName="Overlay", sortingOrder=5))],
               active=False)


def template(game):
    return obj(game.name,
               comp("TraceToPopManager", traceObjectParent="Pictures", totalPrefabs=game.variants,
                    balloonSpriteArray=[f"{SPRITES}/Balloons/balloon_{c}.png" for c in BALLOON_COLOURS],
                    balloonPopEffectColorArray=[PALETTE[c] for c in BALLOON_COLOURS],
                    fingerTraceTutoScript="Finger#FingerTraceTutoScript",
                    balloonReleaseAudioArray=[f"{AUDIOS}/{game.key}/release.ogg"],
                    pumpAudioArray=[f"{AUDIOS}/{game.key}/pump.ogg"]),
               children=[
                   obj("Background", comp("SpriteRenderer", sprite=f"{SPRITES}/Backgrounds/{game.background}.png",
                                          sortingLayerName="Background"), position=[0, 0, 10]),
                   obj("Pictures"),
                   _finger(),
               ])
