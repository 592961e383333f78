"""The games, read from their folders: every `game.json` under game/ defines one game, and an optional
`content.py` beside it adds what only that game has. The cross-promotion tiles are defined in
content/cross_promotion.json. Everything else in the content build asks this module about games.

A definition (see game/README.md for a walk-through):

    {"name": "Fruits",                      category name; the folder is its plain form, "fruits"
     "order": 60,                           place on the grid, smallest first
     "manager": "FruitsPopManager",         the game template's first component
     "template": "balloons",                how its template is built ("balloons", or the hook's own)
     "tile": {"picture": {...}, "colour": "red", "label": "Fruits"},   label defaults to the name
     "background": "meadow",                one of content/art/backgrounds/
     "voice": {"duration_stretch": 1.3},    optional: how its words are spoken
     "balloons": {"continuous": false, "colours": ["red", ...]},      optional
     "variants": 0,                         optional: variant templates the hook's templates() makes
     "items": [{"name": "apple", "picture": {"twemoji": "1f34e"}, "say": "apple", "balloon": "red"}]}

A picture is one of {"twemoji": "1f34e"} (the picture set), {"svg": "tile.svg"} (a drawing in the
game's own folder), {"art": "shapes/oval.svg"} (our shared drawings in content/art/) or
{"glyph": "A"} (a letter or number in the app's font; "colour" optional).
"""

from __future__ import annotations

import functools
import json
import re
import sys
from dataclasses import dataclass, field
from pathlib import Path
from types import ModuleType

from common import ART, PALETTE, REPO

GAMES_ROOT = REPO / "game"
DEFINITION = "game.json"
HOOK = "content.py"
CROSS_PROMOTION = REPO / "content" / "cross_promotion.json"
BUILT_IN_TEMPLATES = ("balloons",)

_GAME_KEYS = {"name", "order", "manager", "template", "tile", "background", "voice", "balloons", "variants", "items",
              "_about"}
_ITEM_KEYS = {"name", "picture", "say", "balloon"}
_PICTURE_KINDS = {"twemoji", "svg", "art", "glyph"}
_FILE_NAME = re.compile(r"^[A-Za-z0-9_-]+$")


class DefinitionError(SystemExit):
    pass


def plain_name(name: str) -> str:
    """The folder form of a category name: "Pop Balloons" -> "pop_balloons"."""
    return re.sub(r"[^a-z0-9]+", "_", name.lower()).strip("_")


@dataclass(frozen=True)
class Item:
    name: str
    picture: dict
    say: str
    balloon: str  # the colour of the balloon it hangs from


@dataclass(frozen=True)
class Game:
    name: str
    folder: Path
    order: float
    manager: str
    template: str
    tile_picture: dict
    tile_colour: str
    label: str
    background: str
    items: tuple[Item, ...]
    balloon_colours: tuple[str, ...]
    continuous: bool
    voice: dict
    variants: int
    hook: ModuleType | None = field(default=None, compare=False)

    @property
    def key(self) -> str:
        """The name in catalogue paths and in analytics: the category name without its spaces."""
        return self.name.replace(" ", "")

    def where(self) -> str:
        return str((self.folder / DEFINITION).relative_to(REPO))

    def hook_call(self, function: str, *args, default=None):
        """Calls the game's own content hook, when it has that function."""
        fn = getattr(self.hook, function, None) if self.hook else None
        return fn(self, *args) if fn else default


def _fail(where: str, problem: str) -> DefinitionError:
    return DefinitionError(f"content: {where}: {problem}")


def _picture(where: str, what: str, value) -> dict:
    if not isinstance(value, dict) or len(set(value) & _PICTURE_KINDS) != 1:
        raise _fail(where, f"{what} must name one of {sorted(_PICTURE_KINDS)}, e.g. {{\"twemoji\": \"1f34e\"}}")
    return dict(value)


def _colour(where: str, what: str, value) -> str:
    if value not in PALETTE:
        raise _fail(where, f"{what} {value!r} is not one of the palette's colours {sorted(PALETTE)}")
    return value


def _read(path: Path) -> dict:
    where = str(path.relative_to(REPO))
    try:
        data = json.loads(path.read_text(encoding="utf-8"))
    except (OSError, ValueError) as error:
        raise _fail(where, f"cannot be read ({error})")
    if not isinstance(data, dict):
        raise _fail(where, "must hold one JSON object")
    return data


def load_hook(folder: Path) -> ModuleType | None:
    """The hook of the game folder `folder`, run once however many games use it."""
    path = folder / HOOK
    if not path.is_file():
        return None
    if (loaded := sys.modules.get(f"game_hook_{folder.name}")) is not None:
        return loaded
    # The folder's hook runs as a module of its own, named after the folder.
    module = ModuleType(f"game_hook_{folder.name}")
    module.__file__ = str(path)
    sys.modules[module.__name__] = module
    exec(compile(path.read_text(encoding="utf-8"), str(path), "exec"), module.__dict__)
    return module


def _game(path: Path) -> Game:
    data = _read(path)
    where = str(path.relative_to(REPO))
    unknown = set(data) - _GAME_KEYS
    if unknown:
        raise _fail(where, f"unknown keys {sorted(unknown)}")
    for key in ("name", "order", "manager", "template", "tile", "background"):
        if key not in data:
            raise _fail(where, f"needs \"{key}\"")
    name = data["name"]
    if not isinstance(name, str) or not name.strip() or "CrossPromotion_" in name:
        raise _fail(where, "\"name\" must be a category name")
    if path.parent.name != plain_name(name):
        raise _fail(where, f"the folder of \"{name}\" must be called {plain_name(name)!r}")
    hook = load_hook(path.parent)
    if data["template"] not in BUILT_IN_TEMPLATES and not hasattr(hook, "template"):
        raise _fail(where, f"template {data['template']!r} is none of {list(BUILT_IN_TEMPLATES)} and the folder's "
                           f"{HOOK} has no template()")
    background = data["background"]
    if not (ART / "backgrounds" / f"{background}.svg").is_file():
        raise _fail(where, f"no background content/art/backgrounds/{background}.svg")
    tile = data["tile"]
    if not isinstance(tile, dict) or "picture" not in tile or "colour" not in tile:
        raise _fail(where, "\"tile\" needs a \"picture\" and a \"colour\"")

    balloons = data.get("balloons", {})
    colours = tuple(_colour(where, "balloon colour", c) for c in balloons.get("colours", list(PALETTE)))
    if not colours:
        raise _fail(where, "\"balloons\".\"colours\" is empty")
    items = []
    for i, raw in enumerate(data.get("items", [])):
        what = f"item {i}"
        if not isinstance(raw, dict) or set(raw) - _ITEM_KEYS or "name" not in raw or "picture" not in raw:
            raise _fail(where, f"{what} needs \"name\" and \"picture\" (and may have \"say\", \"balloon\")")
        if not _FILE_NAME.match(str(raw["name"])):
            raise _fail(where, f"{what}: name {raw['name']!r} must be letters, digits, _ or -")
        items.append(Item(name=str(raw["name"]), picture=_picture(where, what, raw["picture"]),
                          say=str(raw.get("say", raw["name"])),
                          balloon=_colour(where, what, raw.get("balloon", colours[i % len(colours)]))))
    if len({item.name for item in items}) != len(items):
        raise _fail(where, "two items share a name")
    return Game(name=name, folder=path.parent, order=float(data["order"]), manager=str(data["manager"]),
                template=data["template"], tile_picture=_picture(where, "tile picture", tile["picture"]),
                tile_colour=_colour(where, "tile colour", tile["colour"]), label=str(tile.get("label", name)),
                background=background, items=tuple(items), balloon_colours=colours,
                continuous=bool(balloons.get("continuous", False)), voice=dict(data.get("voice", {})),
                variants=int(data.get("variants", 0)), hook=hook)


@functools.cache
def games() -> tuple[Game, ...]:
    """Every game under game/, in grid order."""
    found = [_game(path) for path in sorted(GAMES_ROOT.rglob(DEFINITION))]
    names: dict[str, str] = {}
    for g in found:
        if g.key in names:
            raise _fail(g.where(), f"\"{g.name}\" has the same name as {names[g.key]}")
        names[g.key] = g.where()
    return tuple(sorted(found, key=lambda g: (g.order, g.name)))


@dataclass(frozen=True)
class CrossPromotion:
    """A tile for another app: the row says where it leads, the parental gate guards the way."""
    categoryName: str
    order: float
    link: str
    moreAppName: str
    tile_picture: dict
    tile_colour: str
    label: str

    @property
    def key(self) -> str:
        return self.categoryName


@functools.cache
def cross_promotions() -> tuple[CrossPromotion, ...]:
    where = str(CROSS_PROMOTION.relative_to(REPO))
    tiles = []
    for i, raw in enumerate(_read(CROSS_PROMOTION).get("tiles", [])):
        try:
            name, link, app, tile = raw["categoryName"], raw["link"], raw["moreAppName"], raw["tile"]
        except (KeyError, TypeError):
            raise _fail(where, f"tile {i} needs categoryName, link, moreAppName and tile")
        if "CrossPromotion_" not in name or not _FILE_NAME.match(name):
            raise _fail(where, f"tile {i}: categoryName {name!r} must contain \"CrossPromotion_\"")
        if not link.startswith("https://"):
            raise _fail(where, f"tile {i}: link must be an https: address")
        tiles.append(CrossPromotion(categoryName=name, order=float(raw.get("order", 1000)), link=link,
                                    moreAppName=app, tile_picture=_picture(where, f"tile {i}", tile.get("picture")),
                                    tile_colour=_colour(where, f"tile {i} colour", tile.get("colour")),
                                    label=str(tile.get("label", ""))))
    return tuple(tiles)


def tiles() -> list[Game | CrossPromotion]:
    """Everything on the grid, in order."""
    return sorted([*games(), *cross_promotions()], key=lambda t: t.order)


def svg_folder(tile: Game | CrossPromotion) -> Path:
    """Where a picture's {"svg": ...} is looked up."""
    return tile.folder if isinstance(tile, Game) else CROSS_PROMOTION.parent
