"""Join the dots: fourteen pictures, each a template of its own ("Prefs/0" to "Prefs/13"). A picture's
dots lie on the outline of a picture of the set: its silhouette is rendered small, the outer edge is
traced and walked by arc length from the top, and the last dot comes back to the first so the drawing
closes. Lines join the dots, the finished picture and its name ("It's a star!") come with it, and a
string with its end below hangs from the bottom of the picture, for the flight away as a balloon."""

import math
import struct
import subprocess
import sys
import zlib
from pathlib import Path

import art
import games
import pictures
import twemoji
from common import PALETTE
from scenes_common import AUDIOS, SPRITES, comp, obj

TEMPLATES = "Assets/GamePrefabs"
# Each picture: its name (the file and the word spoken), its code in the set, how many dots walk its
# outline before the closing one, and the article the child hears.
PICTURES = [
    ("star", "2b50", 10, "a"), ("heart", "2764", 10, "a"), ("apple", "1f34e", 9, "an"),
    ("fish", "1f41f", 12, "a"), ("car", "1f697", 12, "a"), ("house", "1f3e0", 9, "a"),
    ("tree", "1f333", 12, "a"), ("cloud", "2601", 11, "a"), ("moon", "1f319", 10, "a"),
    ("whale", "1f433", 10, "a"), ("cat", "1f431", 12, "a"), ("mushroom", "1f344", 11, "a"),
    ("bell", "1f514", 11, "a"), ("strawberry", "1f353", 9, "a"),
]
DOT_COLOURS = ("red", "orange", "green", "blue", "purple", "pink", "teal")
SIZE = 9.0          # a picture is this many units across before the game's fit scale (0.8 of it)
TRACE_PX = 200      # the silhouette is traced at this size
PICTURE_PX = 512
DOT_UNITS = 1.0     # a dot's drawing across, in picture units
DOT_RADIUS = 0.7    # the touch target around a dot: larger than the drawing, for small fingers
LINE_WIDTH = 0.22
STRING_LENGTH = 2.5
ROPE_SEG = 0.25
MIN_GAP = 1.1       # dots closer than this would overlap, and the line between them would not show


def _set_folder() -> Path:
    # The content scripts all take the output folder first; the set lives there once build.py has
    # installed it, before the templates are written.
    folder = twemoji.package_dir(Path(sys.argv[1]).resolve()) if len(sys.argv) > 1 else None
    if not folder or not folder.is_dir():
        raise SystemExit("content: join the dots needs the picture set installed (run build.py first)")
    return folder


# --- the outline ------------------------------------------------------------------------------------

def _png_alpha(data: bytes):
    """The alpha channel of an 8-bit RGBA, non-interlaced PNG (what rsvg-convert writes)."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour != 6 or interlace:
                raise ValueError("only 8-bit RGBA, non-interlaced PNGs are read")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw, stride, bpp = zlib.decompress(idat), width * 4, 4
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line[3::4]))
        prev = line
    return width, height, rows


def _silhouette_mask(svg: str):
    """The picture's largest painted shape with its holes filled, as rows of booleans."""
    result = subprocess.run(["rsvg-convert", "--width", str(TRACE_PX), "--height", str(TRACE_PX), "--format", "png"],
                            input=art.silhouette(svg).encode(), capture_output=True)
    if result.returncode != 0:
        raise SystemExit(f"content: rsvg-convert failed: {result.stderr.decode().strip()}")
    w, h, alpha = _png_alpha(result.stdout)
    painted = [[alpha[y][x] >= 128 for x in range(w)] for y in range(h)]
    label = [[-1] * w for _ in range(h)]
    sizes = []
    for y0 in range(h):
        for x0 in range(w):
            if not painted[y0][x0] or label[y0][x0] >= 0:
                continue
            n, stack, label[y0][x0] = 0, [(x0, y0)], len(sizes)
            while stack:
                x, y = stack.pop()
                n += 1
                for nx, ny in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                    if 0 <= nx < w and 0 <= ny < h and painted[ny][nx] and label[ny][nx] < 0:
                        label[ny][nx] = len(sizes)
                        stack.append((nx, ny))
            sizes.append(n)
    if not sizes:
        raise SystemExit("content: join the dots: a picture has nothing painted")
    keep = sizes.index(max(sizes))
    # Outside is what the border reaches without crossing the kept shape; the rest is inside.
    outside = [[False] * w for _ in range(h)]
    stack = [(x, y) for x in range(w) for y in (0, h - 1)] + [(x, y) for y in range(h) for x in (0, w - 1)]
    while stack:
        x, y = stack.pop()
        if not (0 <= x < w and 0 <= y < h) or outside[y][x] or label[y][x] == keep:
            continue
        outside[y][x] = True
        stack += [(x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)]
    return [[not outside[y][x] for x in range(w)] for y in range(h)]


# Neighbours clockwise on screen (y grows downwards), starting west.
_AROUND = [(-1, 0), (-1, -1), (0, -1), (1, -1), (1, 0), (1, 1), (0, 1), (-1, 1)]


def _outer_edge(mask):
    """The outer boundary pixels in order, clockwise on screen (Moore neighbour tracing)."""
    h, w = len(mask), len(mask[0])
    inside = lambda x, y: 0 <= x < w and 0 <= y < h and mask[y][x]
    start = next((x, y) for y in range(h) for x in range(w) if mask[y][x])
    edge, cur, back, seen = [start], start, 0, set()
    while True:
        for k in range(1, 9):
            d = (back + k) % 8
            nxt = (cur[0] + _AROUND[d][0], cur[1] + _AROUND[d][1])
            if inside(*nxt):
                before = _AROUND[(d - 1) % 8]
                back = _AROUND.index((cur[0] + before[0] - nxt[0], cur[1] + before[1] - nxt[1]))
                cur = nxt
                break
        else:
            return edge  # a lone pixel
        # Round once the walk comes back to a step it has taken (Jacob's stopping rule).
        if (cur, back) in seen:
            return edge
        seen.add((cur, back))
        edge.append(cur)


def _to_units(px, py):
    return ((px + 0.5) / TRACE_PX * SIZE - SIZE / 2, SIZE / 2 - (py + 0.5) / TRACE_PX * SIZE)


def outline(svg: str, count: int):
    """`count` points walked evenly along the picture's outline from its top, clockwise, then the
    first again; and the knot below it where the string ties on. Picture units, y up."""
    edge = _outer_edge(_silhouette_mask(svg))
    edge = list(dict.fromkeys(edge))  # a pixel met twice (a one-pixel neck) counts once
    if len(edge) < count * 2:
        raise SystemExit("content: join the dots: an outline is too short for its dots")
    # A light smoothing takes the pixel steps out of the line.
    n = len(edge)
    smooth = [(sum(edge[(i + k) % n][0] for k in range(-2, 3)) / 5, sum(edge[(i + k) % n][1] for k in range(-2, 3)) / 5)
              for i in range(n)]
    top = min(range(n), key=lambda i: (smooth[i][1], abs(smooth[i][0] - TRACE_PX / 2)))
    ring = smooth[top:] + smooth[:top]
    lengths = [0.0]
    for a, b in zip(ring, ring[1:] + ring[:1]):
        lengths.append(lengths[-1] + math.dist(a, b))
    # How sharply the outline turns at each point: a corner (a star's tip, a roof) draws a dot to it.
    w = 4
    turn = []
    for i in range(n):
        (ax, ay), (bx, by), (cx, cy) = ring[i - w], ring[i], ring[(i + w) % n]
        a1, a2 = math.atan2(by - ay, bx - ax), math.atan2(cy - by, cx - bx)
        turn.append(abs((a2 - a1 + math.pi) % (2 * math.pi) - math.pi))
    total, points, j, last = lengths[-1], [], 0, ring[0]
    reach = total / count * 0.35
    for i in range(count):
        want = total * i / count
        while lengths[j + 1] < want:
            j += 1
        near = [k for k in range(j - n // count, j + n // count + 1) if abs(lengths[k % n] - want) <= reach]
        best = max(near, key=lambda k: turn[k % n]) if i and near else j
        if i and turn[best % n] > math.radians(35) and math.dist(ring[best % n], last) > total / count / 2:
            last = ring[best % n]
            points.append(_to_units(*last))
            continue
        a, b = ring[j], ring[(j + 1) % n]
        t = (want - lengths[j]) / max(lengths[j + 1] - lengths[j], 1e-9)
        last = (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)
        points.append(_to_units(*last))
    points.append(points[0])
    # Only the closing dot may lie on another (the first); any other two would overlap.
    for i, a in enumerate(points[:-1]):
        for b in points[i + 1:-1]:
            if math.dist(a, b) < MIN_GAP:
                raise SystemExit("content: join the dots: two dots of a picture are too close; use fewer dots")
    lowest = max(p[1] for p in smooth)
    foot = min((p for p in smooth if p[1] >= lowest - 3), key=lambda p: abs(p[0] - TRACE_PX / 2))
    return points, _to_units(*foot)


# --- content ----------------------------------------------------------------------------------------

def _dot_sprite(game, colour):
    return f"{SPRITES}/{game.key}/dot_{colour}.png"


def more_pictures(game, set_folder):
    jobs = [pictures.picture(f"{game.key}/{name}.png", twemoji.svg(set_folder, code), (PICTURE_PX, PICTURE_PX),
                             PICTURE_PX / SIZE) for name, code, _, _ in PICTURES]
    dot = (game.folder / "dot.svg").read_text()
    for colour in DOT_COLOURS:
        jobs.append(pictures.picture(f"{game.key}/dot_{colour}.png", art.recolour(dot, {"#ff5a5f": PALETTE[colour]}),
                                     (100, 100), 100 / DOT_UNITS))
    jobs.append(pictures.picture(f"{game.key}/start_ring.png", (game.folder / "start_ring.svg").read_text(),
                                 (100, 100), 100 / 1.25))
    jobs.append(pictures.picture(f"{game.key}/segment.png", (game.folder / "segment.svg").read_text(), (128, 32), 128.0))
    jobs.append(pictures.picture(f"{game.key}/probe.png", (game.folder / "probe.svg").read_text(), (100, 100), 100.0))
    return jobs


def more_voices(game):
    return {name: f"It's {article} {name}!" for name, _, _, article in PICTURES}


def _picture(game, name, code, count, set_folder):
    dots, knot = outline(twemoji.svg(set_folder, code), count)
    sprite = lambda n: f"{SPRITES}/{game.key}/{n}.png"
    dot_objs = [obj(f"Dot{i}", comp("SpriteRenderer", sortingLayerName="Midground", sortingOrder=4),
                    comp("CircleCollider2D", radius=DOT_RADIUS, isTrigger=True), position=[x, y, 0])
                for i, (x, y) in enumerate(dots)]
    lines = []
    for i, ((x0, y0), (x1, y1)) in enumerate(zip(dots, dots[1:])):
        angle = math.degrees(math.atan2(y1 - y0, x1 - x0))
        lines.append(obj(f"Line{i}", comp("SpriteRenderer", sprite=sprite("segment"), sortingLayerName="Midground",
                                          sortingOrder=2),
                         position=[(x0 + x1) / 2, (y0 + y1) / 2, 0], rotation=[0, 0, round(angle, 3)],
                         scale=[round(math.dist((x0, y0), (x1, y1)), 4), LINE_WIDTH / 0.25, 1]))
    kx, ky = knot
    end = [kx, ky - STRING_LENGTH, 0]
    thread = obj("Thread",
                 comp("LineRenderer", useWorldSpace=True, startWidth=0.1, endWidth=0.07, startColor="#6f5a8c",
                      endColor="#9a88b3", sortingLayerName="Midground", sortingOrder=0),
                 comp("Rope", anchorPoint="Knot", ropeSegLen=ROPE_SEG, canSimulate=False),
                 comp("DotsThreadUnroll", knot="Knot", end="Thread/RopeEnd", rope="Thread#Rope",
                      pointCount=int(STRING_LENGTH / ROPE_SEG) + 1, unrollTime=0.6),
                 children=[obj("RopeEnd", comp("RopeEndConnectTheDots",
                                               dotsBalloonTapHandlerScript="#DotsBalloonTapHandler"),
                               comp("CircleCollider2D", radius=0.3, isTrigger=True),
                               # Moved by the balloon, not by physics; a body lets it meet the detector.
                               comp("Rigidbody2D", bodyType=1), position=end)])
    return obj(f"JoinTheDots_{name}",
               comp("JoinTheDotsObject", targetSR="Picture#SpriteRenderer", sprite=sprite(name), patternObj="Dots",
                    myAudioClip=f"{AUDIOS}/Voice/{game.key}/{name}.ogg", myThread="Thread"),
               # Off until the finished picture flies: nothing pops a picture that is still being joined.
               {**comp("DotsBalloonTapHandler", popEffectPrefab=f"{TEMPLATES}/PopEffect.template.json",
                       popEffectColor=[1, 1, 1, 1], popEffectScale=2.0), "enabled": False},
               comp("BalloonMainMovement", balloonSpeed=1.9, balloonMoveDirection=0),
               comp("BalloonEffectDirection", balloonEffectType=1, balloonEffectSpeed=1.4),
               # The whole picture takes the touch that pops it once it flies.
               comp("CircleCollider2D", radius=SIZE * 0.42, isTrigger=True),
               children=[
                   obj("Dots", children=dot_objs),
                   obj("Lines", children=lines),
                   obj("FirstConnection", comp("SpriteRenderer", sprite=sprite("start_ring"), sortingLayerName="Midground",
                                               sortingOrder=3), position=[dots[0][0], dots[0][1], 0]),
                   obj("Picture", comp("SpriteRenderer", sortingLayerName="Midground", sortingOrder=1)),
                   obj("Knot", position=[kx, ky, 0]),
                   thread,
               ],
               scale=[1.3, 1.3, 1])


def templates(game):
    folder = _set_folder()
    made = {f"{game.key}/Prefs/{i}": _picture(game, name, code, count, folder)
            for i, (name, code, count, _) in enumerate(PICTURES)}
    made["JoinTheDotsProbe"] = obj("JoinTheDotsProbe",
                                   comp("SpriteRenderer", sprite=f"{SPRITES}/{game.key}/probe.png",
                                        sortingLayerName="Foreground", sortingOrder=10),
                                   comp("CircleCollider2D", radius=0.42, isTrigger=True), scale=[0.9, 0.9, 1])
    return made


def template(game):
    return obj(game.name,
               comp("JoinTheDotsManager", TOTAL=len(PICTURES), parent="Pictures",
                    touchTemplate=f"{TEMPLATES}/JoinTheDotsProbe.template.json",
                    allDotBalloonsArray=[_dot_sprite(game, c) for c in DOT_COLOURS],
                    allPopEffectColorsArray=[PALETTE[c] for c in DOT_COLOURS], gameParent="Pictures",
                    popEffectTemplate=f"{TEMPLATES}/PopEffect.template.json", popeffectScale=0.5,
                    fingerTapScript="Finger#FingerTapScript"),
               children=[
                   obj("Background", comp("SpriteRenderer", sprite=f"{SPRITES}/Backgrounds/{game.background}.png",
                                          sortingLayerName="Background"), position=[0, 0, 10]),
                   obj("Pictures", position=[0, -0.2, 0]),
                   # The string's end meets it when the balloon is mostly out of sight: the next picture.
                   obj("Detector", comp("BoxCollider2D", size=[80, 0.4], isTrigger=True), tag="Detector",
                       position=[0, 1.6, 0]),
                   games.finger(),
               ])
