"""The content both cluster games share: the cluster template (balloons on strings meeting at one
picture), the cluster data set and the game template around the spawner. Imported by the games'
content.py hooks."""

from __future__ import annotations

import games
from common import PALETTE
from scenes_common import AUDIOS, SPRITES, comp, obj

TEMPLATES = games.TEMPLATES
DATA = games.DATA

# A balloon of a cluster hangs from the top of the picture: its string runs up its own up axis to
# the knot, the body sits above the knot (the balloon sprite's pivot is its knot).
KNOT = 1.9
STRING_SPRITE_LENGTH = 200 / 140  # Balloons/string.png, as pictures.py renders it
PICTURE_TOP = 0.7
BODY_CENTRE = KNOT + 0.95
BALLOON_RADIUS = 0.9  # the touch circle: a little larger than the body, for small fingers
PICTURE_SCALE = 0.75


def balloon(name: str, side: str, angle: float, tap_handler: str):
    """One balloon, leaning `angle` degrees (positive: to the left) with its string from `side`."""
    kind = {"left": 0, "center": 1, "right": 2}[side]
    return obj(name,
               comp(tap_handler, multiBalloonInitialiser="#MultiBalloonInitializer", balloonStringType=kind),
               comp("CircleCollider2D", radius=BALLOON_RADIUS, offset=[0, BODY_CENTRE], isTrigger=True),
               children=[
                   obj("String", comp("SpriteRenderer", sprite=f"{SPRITES}/Balloons/string.png", sortingOrder=0),
                       position=[0, KNOT + 0.05, 0], scale=[1, (KNOT + 0.05) / STRING_SPRITE_LENGTH, 1]),
                   obj("Body", comp("SpriteRenderer", sprite=f"{SPRITES}/Balloons/balloon_white.png", sortingOrder=2),
                       position=[0, KNOT, 0]),
               ],
               position=[0, PICTURE_TOP, 0], rotation=[0, 0, angle])


def cluster_template(sides: list[tuple[str, str, float]], tap_handler: str, eat_effect: str | None = None,
                     scale: float = 1.0):
    """A cluster: balloons (name, string side, lean) over one picture that carries an AttachmentScript."""
    food = {"visualSR": "Attachment"}  # references start at the template's root
    if eat_effect:
        food["eatEffectPrefab"] = f"{TEMPLATES}/{eat_effect}.template.json"
    return obj("Cluster",
               comp("SortingGroup", sortingLayerName="Midground"),
               comp("MultiBalloonInitializer",
                    multiBalloonsData=[{"visualsTransform": f"Balloons/{n}", "visualSR": f"Balloons/{n}/Body"}
                                       for n, _, _ in sides],
                    randomAttachmentSR="Attachment", balloonMainMovement=".", balloonEffectDirection=".",
                    popEffectPrefab=f"{TEMPLATES}/PopEffect.template.json", attachmentGameobject="Attachment",
                    BalloonsHolderParent="Balloons", attachmentRotationTime=0.5, attachmentSelfDestroyTime=6.0),
               comp("BalloonMainMovement"),
               comp("BalloonEffectDirection"),
               children=[
                   obj("Balloons", children=[balloon(n, side, angle, tap_handler) for n, side, angle in sides]),
                   # Drawn on its own once it falls, out of the cluster's sorting group.
                   obj("Attachment", comp("SpriteRenderer", sortingLayerName="Midground", sortingOrder=1),
                       comp("AttachmentScript", **food),
                       comp("CircleCollider2D", radius=0.8, isTrigger=True),
                       scale=[PICTURE_SCALE, PICTURE_SCALE, 1]),
               ],
               scale=[scale, scale, 1])


def data_set(cluster: str, pictures: list[tuple[str, str]], folder: str, sway=(0.15, 1.8)) -> dict:
    """Every balloon colour of the palette with its pop colour, and the pictures (name, colour)."""
    return {"type": "MultiBalloonDataSO", "fields": {
        "multiBalloonPrefab": f"{TEMPLATES}/{cluster}.template.json",
        "balloonsSpriteArray": [f"{SPRITES}/Balloons/balloon_{c}.png" for c in PALETTE],
        "popEffectColorArray": list(PALETTE.values()),
        "randomAttachmentSpriteArray": [f"{SPRITES}/{folder}/{name}.png" for name, _ in pictures],
        "randomAttachmentColorArray": [colour for _, colour in pictures],
        "balloonPopAudio": f"{AUDIOS}/Pop/pop_1.ogg",
        "balloonPopEffectScale": 1.0,
        "isShowBalloonEffect": True, "canShowEffect": True,
        "balloonEffectAmplitude": sway[0], "balloonEffectSpeed": sway[1], "balloonEffectType": 0}}


def spawner(game, points: list[tuple[float, float]], *extra_components, children=()):
    """The game template: its manager, the cluster spawner over its data set, the spawn points, the
    tutorial finger, its background and whatever else the game adds."""
    return obj(game.name,
               comp(game.manager),
               comp("MultiBalloonSpawnner", spawnTransformParent="SpawnPoints",
                    multiBalloonDataSO=f"{DATA}/{game.key}.data.json", fingerTapScript="Finger#FingerTapScript"),
               *extra_components,
               children=[
                   obj("Background", comp("SpriteRenderer", sprite=f"{SPRITES}/Backgrounds/{game.background}.png",
                                          sortingLayerName="Background"), position=[0, 0, 10]),
                   obj("SpawnPoints", children=[obj(f"Point{i}", position=[x, y, 0]) for i, (x, y) in enumerate(points)]),
                   *children,
                   games.finger(),
               ])
