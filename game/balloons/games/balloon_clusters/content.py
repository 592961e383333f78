"""Balloon clusters: three balloons on strings hold one picture; each pop turns the cluster, the
last one lets the picture fall, and a new cluster comes."""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "clusters"))

import cluster_content  # noqa: E402
import pictures  # noqa: E402

# The pictures the clusters carry (Twemoji code points) and a colour that goes with each.
PICTURES = {
    "teddy_bear": ("1f9f8", "#c68642"), "gift": ("1f381", "#ff5a5f"), "star": ("2b50", "#ffd23f"),
    "heart": ("2764", "#ff5a5f"), "cat": ("1f431", "#ffa53f"), "duck": ("1f986", "#ffd23f"),
    "apple": ("1f34e", "#ff5a5f"), "car": ("1f697", "#3fa9f5"), "ball": ("26bd", "#ffffff"),
    "rocket": ("1f680", "#9b6bff"), "fish": ("1f41f", "#3fa9f5"), "sun": ("1f31e", "#ffd23f"),
}
FOLDER = "BalloonClusters"
CLUSTER = "BalloonCluster"
# Left, centre and right, leaning out so the three bodies stand side by side.
SIDES = [("Left", "left", 30.0), ("Center", "center", 0.0), ("Right", "right", -30.0)]
SPAWN_POINTS = [(-6.0, -1.4), (0.0, -1.4), (6.0, -1.4)]


def more_pictures(game, set_folder):
    return [pictures.picture(f"{FOLDER}/{name}.png", pictures.twemoji.svg(set_folder, code), (256, 256),
                             pictures.PPU_PICTURE)
            for name, (code, _) in PICTURES.items()]


def template(game):
    return cluster_content.spawner(game, SPAWN_POINTS)


def templates(game):
    return {CLUSTER: cluster_content.cluster_template(SIDES, "MultiBalloonTapHandler", scale=1.2)}


def data_sets(game):
    return {game.key: cluster_content.data_set(CLUSTER, [(n, c) for n, (_, c) in PICTURES.items()], FOLDER)}
