"""Lays out the browser build's folder of static files.

Usage: pack-content.py CONTENT FONT PROGRAM_DIR SHELL_DIR ICON_DIR OUT

CONTENT is the generated content, FONT the bundled font file, PROGRAM_DIR holds tobbi-mini.js and
.wasm, SHELL_DIR the page, ICON_DIR the rendered icons. The content goes into two packages (one file
each, plus where each file sits in it): "first" holds what web/first-screens.txt names, "rest" the
others. Package names carry a hash of their bytes, so that a browser's cache never mixes builds.
Prints the sizes of what the page fetches before the home view is shown.
"""

import fnmatch
import gzip
import hashlib
import json
import shutil
import sys
from pathlib import Path

SKIP = ("npm/", ".stamps.json", "generated.stamp")
FONT_PATH = "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf"  # where the engine opens it


def patterns(path: Path) -> list[str]:
    lines = [line.strip() for line in path.read_text(encoding="utf-8").splitlines()]
    return [line for line in lines if line and not line.startswith("#")]


def content_files(root: Path) -> list[str]:
    files = []
    for p in sorted(root.rglob("*")):
        rel = p.relative_to(root).as_posix()
        if p.is_file() and not rel.startswith(SKIP) and not rel.endswith(".part"):
            files.append(rel)
    return files


def write_pack(name: str, entries: list[tuple[str, Path]], out: Path) -> dict:
    blob = bytearray()
    files = []
    for target, source in entries:
        data = source.read_bytes()
        files.append([target, len(blob), len(data)])
        blob += data
    digest = hashlib.sha256(blob).hexdigest()[:12]
    url = f"content/{name}-{digest}.bin"
    (out / url).write_bytes(blob)
    return {"url": url, "files": files, "bytes": len(blob)}


def main(argv: list[str]) -> int:
    if len(argv) != 7:
        print(__doc__, file=sys.stderr)
        return 2
    content, font, program, shell, icons, out = (Path(a) for a in argv[1:])
    if not (content / "catalog.json").is_file():
        print(f"pack-content: no catalog.json in {content}", file=sys.stderr)
        return 1
    here = Path(__file__).resolve().parent
    first_patterns = patterns(here / "first-screens.txt")

    if out.exists():
        shutil.rmtree(out)
    (out / "content").mkdir(parents=True)
    first, rest = [(FONT_PATH, font)], []
    for rel in content_files(content):
        entry = ("/content/" + rel, content / rel)
        (first if any(fnmatch.fnmatchcase(rel, p) for p in first_patterns) else rest).append(entry)
    packs = {"first": write_pack("first", first, out), "rest": write_pack("rest", rest, out)}

    for name in ("tobbi-mini.js", "tobbi-mini.wasm"):
        shutil.copy2(program / name, out / name)
    shutil.copytree(icons, out / "icons")
    shutil.copy2(shell / "manifest.webmanifest", out / "manifest.webmanifest")
    page = (shell / "index.html").read_text(encoding="utf-8")
    listing = {k: {"url": v["url"], "files": v["files"]} for k, v in packs.items()}
    page = page.replace("/*PACKS*/null", json.dumps(listing, separators=(",", ":")))
    (out / "index.html").write_text(page, encoding="utf-8")

    # The offline cache: every file of the folder, under a name that changes with any of them.
    static = sorted(p.relative_to(out).as_posix() for p in out.rglob("*") if p.is_file())
    version = hashlib.sha256()
    for rel in static:
        version.update(rel.encode() + b"\0" + (out / rel).read_bytes())
    worker = (shell / "sw.js").read_text(encoding="utf-8")
    worker = worker.replace("/*VERSION*/", version.hexdigest()[:12]).replace("/*FILES*/[]", json.dumps(["./"] + static))
    (out / "sw.js").write_text(worker, encoding="utf-8")

    first_screens = ["index.html", "tobbi-mini.js", "tobbi-mini.wasm", packs["first"]["url"]]
    before_home = sum((out / n).stat().st_size for n in first_screens)
    # What a server that compresses its answers (most do) sends for the same files.
    before_home_gzip = sum(len(gzip.compress((out / n).read_bytes(), 6)) for n in first_screens)
    report = {
        "page_bytes": (out / "index.html").stat().st_size,
        "script_bytes": (out / "tobbi-mini.js").stat().st_size,
        "wasm_bytes": (out / "tobbi-mini.wasm").stat().st_size,
        "first_content_bytes": packs["first"]["bytes"],
        "first_content_files": len(packs["first"]["files"]),
        "rest_content_bytes": packs["rest"]["bytes"],
        "rest_content_files": len(packs["rest"]["files"]),
        "bytes_before_home": before_home,
        "bytes_before_home_gzip": before_home_gzip,
    }
    (out / "sizes.json").write_text(json.dumps(report, indent=2) + "\n", encoding="utf-8")
    print("web: " + ", ".join(f"{k} {v}" for k, v in report.items()))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
