"""The picture set: the pinned npm package @twemoji/svg, installed into the output folder."""

from __future__ import annotations

import json
import subprocess
from pathlib import Path

PACKAGE = "@twemoji/svg"
VERSION = "15.0.0"


def package_dir(out: Path) -> Path:
    return out / "npm" / "node_modules" / "@twemoji" / "svg"


def installed_version(out: Path) -> str | None:
    try:
        return json.loads((package_dir(out) / "package.json").read_text())["version"]
    except (OSError, ValueError, KeyError):
        return None


def ensure(out: Path) -> Path:
    """Installs the pinned version unless it is already there, so a second run needs no network."""
    if installed_version(out) != VERSION:
        prefix = out / "npm"
        prefix.mkdir(parents=True, exist_ok=True)
        print(f"content: installing {PACKAGE}@{VERSION} with npm...", flush=True)
        result = subprocess.run(
            ["npm", "install", "--no-audit", "--no-fund", "--no-save", "--prefer-offline",
             "--loglevel=error", "--prefix", str(prefix), f"{PACKAGE}@{VERSION}"],
            capture_output=True, text=True)
        if result.returncode != 0 or installed_version(out) != VERSION:
            raise SystemExit(f"content: npm could not install {PACKAGE}@{VERSION} "
                             f"(is the npm registry reachable?)\n{result.stderr.strip()}")
    return package_dir(out)


def svg(folder: Path, code: str) -> str:
    path = folder / f"{code}.svg"
    if not path.is_file():
        raise SystemExit(f"content: {PACKAGE}@{VERSION} has no picture {code}.svg")
    return path.read_text(encoding="utf-8")
