"""Builds the game's pictures and sounds into OUT_DIR and writes catalog.generated.json.

Only what is missing or whose recipe changed is made again: each file's recipe hash is kept
in OUT_DIR/.stamps.json. Files this build no longer makes are removed.

Usage: build.py OUT_DIR [--audio-ext ogg|wav] [--jobs N]
"""

from __future__ import annotations

import argparse
import json
import os
import sys
from collections import Counter
from concurrent.futures import ProcessPoolExecutor, as_completed
from pathlib import Path

import pictures
import sounds
import twemoji
from common import REPO, Job

STAMPS = ".stamps.json"
CATALOG = "catalog.generated.json"
MANAGED = ("sprites", "audio")  # folders whose every file comes from a job


def load_stamps(out: Path) -> dict[str, str]:
    try:
        return json.loads((out / STAMPS).read_text())
    except (OSError, ValueError):
        return {}


def write_if_changed(path: Path, text: str) -> None:
    """Keeps the file's time when nothing changed, so whatever depends on it stays built."""
    if not path.exists() or path.read_text(encoding="utf-8") != text:
        part = path.with_name(path.name + ".part")
        part.write_text(text, encoding="utf-8")
        os.replace(part, path)


def check_unique(jobs: list[Job]) -> list[Job]:
    """The jobs, each asset once: games that share an asset may both ask for it, the same way."""
    kept: dict[str, Job] = {}
    for job in jobs:
        first = kept.setdefault(job.asset.path, job)
        if first is not job and first.key != job.key:
            raise SystemExit(f"content: catalogue path {job.asset.path} is made twice, in two ways")
    return list(kept.values())


def prune(out: Path, wanted: set[str]) -> None:
    for folder in MANAGED:
        for path in sorted((out / folder).rglob("*")) if (out / folder).exists() else []:
            if path.is_file() and path.relative_to(out).as_posix() not in wanted:
                path.unlink()


def run(jobs: list[Job], out: Path, stamps: dict[str, str], workers: int) -> list[str]:
    """Runs the jobs in parallel; returns the failures. Stamps record the ones that worked."""
    for group, count in Counter(j.group for j in jobs).items():
        verb = "speaking" if group == "voice-overs" else "composing" if group == "music tracks" else "rendering"
        print(f"content: {verb} {count} {group if count > 1 else group[:-1]}...", flush=True)
    failures = []
    with ProcessPoolExecutor(max_workers=workers) as pool:
        futures = {}
        for job in jobs:
            dest = out / job.asset.file
            dest.parent.mkdir(parents=True, exist_ok=True)
            futures[pool.submit(job.make, str(dest), *job.args)] = job
        for future in as_completed(futures):
            job = futures[future]
            try:
                future.result()
                stamps[job.asset.file] = job.key
            except Exception as error:  # report every broken asset, not just the first
                failures.append(f"content: could not make {job.asset.path}: {error}")
    return failures


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out", type=Path)
    parser.add_argument("--audio-ext", choices=("ogg", "wav"), default="ogg")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    args = parser.parse_args()
    out: Path = args.out.resolve()
    out.mkdir(parents=True, exist_ok=True)

    set_folder = twemoji.ensure(out)
    jobs = check_unique(sounds.plan(args.audio_ext) + pictures.plan(set_folder))

    stamps = load_stamps(out)
    wanted = {j.asset.file for j in jobs}
    stamps = {f: k for f, k in stamps.items() if f in wanted}
    prune(out, wanted)
    todo = [j for j in jobs if stamps.get(j.asset.file) != j.key or not (out / j.asset.file).is_file()]

    failures = run(todo, out, stamps, args.jobs) if todo else []
    write_if_changed(out / STAMPS, json.dumps(stamps, indent=1, sort_keys=True) + "\n")
    if failures:
        shown = failures[:10]
        if len(failures) > len(shown):
            shown.append(f"content: ... and {len(failures) - len(shown)} more")
        print("\n".join(shown), file=sys.stderr)
        return 1

    entries = [json.dumps(j.asset.entry()) for j in sorted(jobs, key=lambda j: j.asset.path)]
    write_if_changed(out / CATALOG, '{"assets": [\n  ' + ",\n  ".join(entries) + "\n]}\n")
    write_if_changed(out / "CREDITS.md", (REPO / "content" / "CREDITS.md").read_text(encoding="utf-8"))
    (out / "generated.stamp").touch()
    made = f"made {len(todo)}, " if todo else "up to date, "
    print(f"content: {made}{len(jobs)} assets in {out}", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
