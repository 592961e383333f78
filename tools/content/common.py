"""Shared pieces of the content build: where things live, what an asset and a job are."""

from __future__ import annotations

import hashlib
import os
from dataclasses import dataclass, field
from pathlib import Path
from typing import Callable

TOOLS = Path(__file__).resolve().parent
REPO = TOOLS.parents[1]
ART = REPO / "content" / "art"
AUDIO = REPO / "content" / "audio"

# One bright palette for balloons, their pop bits, letters, confetti and tiles.
PALETTE = {
    "red": "#ff5a5f",
    "orange": "#ffa53f",
    "yellow": "#ffd23f",
    "green": "#5bd16b",
    "blue": "#3fa9f5",
    "purple": "#9b6bff",
    "pink": "#ff7eb6",
    "teal": "#2ec4b6",
}


@dataclass(frozen=True)
class Asset:
    """One line of the generated catalogue."""

    path: str  # catalogue path the game asks for, e.g. Assets/Sprites/Balloons/balloon_red.png
    file: str  # where the file is, relative to the output folder
    label: str  # "Sprites" or "Audios"
    kind: str  # "sprite" or "audio"
    ppu: float | None = None
    pivot: tuple[float, float] | None = None

    def entry(self) -> dict:
        out = {"path": self.path, "file": self.file, "label": self.label, "kind": self.kind}
        if self.ppu is not None:
            out["ppu"] = round(self.ppu, 4)
        if self.pivot is not None:
            out["pivot"] = [round(self.pivot[0], 4), round(self.pivot[1], 4)]
        return out


@dataclass(frozen=True)
class Job:
    """Makes one asset's file. `recipe` holds everything the file depends on, as text:
    when its hash matches the stamp of the last run, the file is left alone."""

    asset: Asset
    group: str  # for the progress line, e.g. "pictures"
    recipe: str
    make: Callable[..., None] = field(compare=False)  # make(dest_path, *args); module-level, so it pickles
    args: tuple = ()

    @property
    def key(self) -> str:
        return hashlib.sha256(self.recipe.encode()).hexdigest()


def code_version(*names: str) -> str:
    """Hash of some of our own scripts, so that changing how a thing is made remakes it."""
    digest = hashlib.sha256()
    for name in names:
        digest.update((TOOLS / name).read_bytes())
    return digest.hexdigest()[:16]


def read_text(path: Path) -> str:
    return path.read_text(encoding="utf-8")


def part_path(dest: str) -> str:
    """Files are written beside their final name first, so a broken run never leaves a half file."""
    return dest + ".part" + os.path.splitext(dest)[1]


def publish(part: str, dest: str) -> None:
    os.replace(part, dest)
