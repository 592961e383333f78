"""What the slide puzzle and the jigsaw share: the picture card a puzzle is cut from (a drawing of the
picture set on a soft coloured card), the sparkle of a finished picture, and the mini-game sequence's
content module (game/templates/sequence/sequence.py)."""

from __future__ import annotations

import re
import sys
from pathlib import Path

import games
from scenes_common import SPRITES, comp, obj

CARD_COLOURS = ["#bfe6ff", "#ffe0a3", "#d7f5c4", "#ffd1dc", "#e4d4ff", "#c8f3ee", "#fff2b3"]
GLOW_COLOURS = ["#e6f6ff", "#fff3d6", "#f0fce8", "#fff0f4", "#f5eeff", "#ecfbf8", "#fffbe0"]


GAME = Path(__file__).resolve().parents[2]

# The sequence's shared content lives beside the sequence's code (the maze imports it the same way).
if str(GAME / "templates" / "sequence") not in sys.path:
    sys.path.insert(0, str(GAME / "templates" / "sequence"))
import sequence  # noqa: E402


def category_template(game, groups):
    """The category's template: the game's background and a mini-game sequence over `groups`."""
    background = obj("Background", comp("SpriteRenderer", sprite=f"{SPRITES}/Backgrounds/{game.background}.png",
                                        sortingLayerName="Background"), position=[0, 0, 10])
    return sequence.sequence_template(game, groups, children=[background])


def level_templates(game, make, count: int, prefix: str, extra=None) -> dict:
    """The victory effect, `count` levels named `prefix`_1 .. made by `make(i)`, and `extra` templates."""
    out = dict(sequence.templates())
    out.update({f"{prefix}_{i + 1}": make(i) for i in range(count)})
    out.update(extra or {})
    return out


def card_body(index: int, drawing: str, width: float, height: float, art: float) -> str:
    """SVG elements of the whole card, `width` x `height` units, with the drawing `art` units across
    in its middle on a soft glow."""
    x, y = (width - art) / 2, (height - art) / 2
    inner = re.sub(r"^<svg [^>]*>", f'<svg x="{x:g}" y="{y:g}" width="{art:g}" height="{art:g}" viewBox="0 0 36 36">',
                   drawing.strip(), count=1)
    colour, glow = CARD_COLOURS[index % len(CARD_COLOURS)], GLOW_COLOURS[index % len(GLOW_COLOURS)]
    return (f'<rect width="{width:g}" height="{height:g}" fill="{colour}"/>'
            f'<circle cx="{width / 2:g}" cy="{height / 2:g}" r="{art * 0.55:g}" fill="{glow}"/>{inner}')


def sparkle(order: int = 30) -> dict:
    """A burst of sparkles over the picture when its object is switched on."""
    return games.burst("sparkles", "Effects/sparkle.png", 60, (3, 8), (0.3, 0.6), (0.6, 1.2), "#FFE27A", 0.25, order,
                       shape={"kind": 1, "radius": 3.0, "angle": 180}, stop_destroy=False)
