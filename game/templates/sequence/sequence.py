"""Content shared by the games the mini-game sequence hosts: the sequence template of a category
(three positions, each drawing from its own group of level templates, starting again after the
last), the victory effect "Confetti_1" that celebrates between levels, and the MiniGame record every
level template carries. A game's content.py runs this file once as a module of its own (see
game/templates/maze/content.py, `_load_sequence`) and builds its category template with
`sequence_template` and its levels with `mini_game`; `templates()` adds the victory effect."""

from __future__ import annotations

from games import TEMPLATES, burst
from scenes_common import AUDIOS, call, comp, obj

VICTORY = "Confetti_1"
VICTORY_SECONDS = 5.0  # the sequence celebrates for 5 s before it closes the loading screen
CONFETTI = [(shape, colour) for shape in ("rect", "circle", "squiggle") for colour in ("red", "yellow", "blue", "green")]


def address(name: str) -> str:
    """A level's full catalogue address: "Maze_1" must never match "Maze_10"."""
    return f"{TEMPLATES}/{name}.template.json"


def victory_template() -> dict:
    """Confetti raining from the top of the screen while the "victory" state plays."""
    pieces = [obj(f"Confetti{shape}{colour}",
                  burst("c", f"Effects/confetti_{shape}_{colour}.png", 6, (0.5, 2.5), (0.3, 0.45), (3, 5),
                        gravity=0.3, order=40, loop=True, rate=5, stop_destroy=False,
                        shape={"kind": 3, "radius": 11, "angle": 20}),
                  rotation=[0, 0, 180])
              for shape, colour in CONFETTI]
    states = [
        {"name": "Idle", "clip": {"name": "Idle", "length": 0.1, "loop": False, "tracks": [
            {"path": "Burst", "property": "active", "keys": [{"time": 0, "value": [0]}]}]}},
        {"name": "victory", "next": "Idle", "clip": {"name": "victory", "length": VICTORY_SECONDS, "loop": False,
                                                      "tracks": [
            {"path": "Burst", "property": "active",
             "keys": [{"time": 0, "value": [1]}, {"time": VICTORY_SECONDS - 0.05, "value": [0]}]}]}},
    ]
    return obj(VICTORY, comp("Animator", controller=states, defaultState="Idle"),
               children=[obj("Burst", children=pieces, position=[0, 6.6, 0], active=False)],
               position=[0, 0, 0])


def mini_game(**fields) -> dict:
    """The MiniGame record on a level template's root; `fields` are its authored values and events."""
    return comp("MiniGame", **fields)


def end_game_call(root: str = "") -> dict:
    """An authored call that ends the level's mini-game."""
    return call(root, "MiniGame", "EndGame")


def sequence_template(game, groups: list[list[str]], children=()) -> dict:
    """The category's template: one position per group, each drawing one level of its group at random;
    after the last position the sequence starts again from the first."""
    return obj(game.name,
               comp("GameSequenceHandler", haveRandomGame=True, VictoryTemplateName=address(VICTORY),
                    victorySoundClip=f"{AUDIOS}/Victory/victory_1.ogg",
                    miniGameTemplateAddresses=[address(g[0]) for g in groups],
                    _miniGameGroupTemplateAddresses=[{"miniGamesGroup": [address(n) for n in g]} for g in groups],
                    startAgainWhenOver=True),
               children=list(children))


def templates() -> dict:
    return {VICTORY: victory_template()}
