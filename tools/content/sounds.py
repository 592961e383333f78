"""Every sound of the game: effects and music from the recipes in content/audio/, and the
voice-overs spoken by flite."""

from __future__ import annotations

import json
import os
import subprocess
import tempfile

import definitions
import synth
from common import AUDIO, Asset, Job, code_version, part_path, publish, read_text

CODE = code_version("sounds.py", "synth.py", "common.py")

EFFECT_PEAK_DB = -3.3  # -3 dBFS less a little for the overshoot of Vorbis encoding
MUSIC_LUFS = -16.0  # background music: under the effects and voices, the same for every track
MUSIC_PEAK_DB = -3.3


def _asset(folder: str, name: str, ext: str) -> Asset:
    return Asset(path=f"Assets/Audios/{folder}/{name}.{ext}", file=f"audio/{folder.lower()}/{name}.{ext}",
                 label="Audios", kind="audio")


def _reverb(settings) -> list[str]:
    return ["reverb", *(str(v) for v in settings)] if settings else []


# --- effects: pops, jingles, clicks --------------------------------------------------------


def render_effect(dest: str, recipe_text: str, instruments_text: str) -> None:
    recipe = json.loads(recipe_text)
    instruments = json.loads(instruments_text)
    layers = recipe.get("layers", [])
    parts = recipe.get("parts", [])
    length = 0.0
    for settings in layers:
        length = max(length, settings.get("start", 0.0) + settings["seconds"])
    scored = []
    for part in parts:
        instrument = synth.Instrument(instruments[part["instrument"]])
        notes, beats = synth.parse_notes(part["notes"])
        scored.append((instrument, notes, part))
        length = max(length, part.get("start", 0.0) + beats * 60 / part["tempo"] + instrument.ring)
    buffer = [0.0] * round((length + recipe.get("tail", 0.0)) * synth.RATE)
    for settings in layers:
        sound = synth.layer(settings, None, settings["seconds"])
        synth.mix_into(buffer, round(settings.get("start", 0.0) * synth.RATE), sound, 1.0)
    for instrument, notes, part in scored:
        synth.render_part(buffer, instrument, notes, part["tempo"], part.get("gain", 1.0), part.get("start", 0.0))

    with tempfile.TemporaryDirectory() as tmp:
        raw = os.path.join(tmp, "raw.wav")
        synth.write_wav(raw, buffer, peak=0.5)
        staged = part_path(dest)
        synth.sox(raw, *synth.encode_options(dest, 5), staged, *_reverb(recipe.get("reverb")),
                  # drop the silent end and fade the last few milliseconds, so the cut never clicks
                  # (done reversed: sox can only fade out once it knows the length)
                  "reverse", "silence", "1", "0.002", "-60d", "fade", "t", "0.008", "reverse",
                  "gain", "-n", str(EFFECT_PEAK_DB))
    publish(staged, dest)


def _effect_job(folder: str, name: str, recipe: dict, instruments: str, ext: str) -> Job:
    text = json.dumps(recipe, sort_keys=True)
    return Job(asset=_asset(folder, name, ext), group="sounds", recipe=f"{CODE}|{text}|{instruments}",
               make=render_effect, args=(text, instruments))


def effects(ext: str) -> list[Job]:
    instruments = read_text(AUDIO / "instruments.json")
    book = json.loads(read_text(AUDIO / "effects.json"))
    jobs = [_effect_job(folder, name, recipe, instruments, ext)
            for folder, sounds in book.items() if not folder.startswith("_")  # "_": notes for the reader
            for name, recipe in sounds.items()]
    # A game's own sounds, from its content hook, under Assets/Audios/<game>/.
    for game in definitions.games():
        jobs += [_effect_job(game.key, name, recipe, instruments, ext)
                 for name, recipe in game.hook_call("more_sounds", default={}).items()]
    return jobs


# --- music: seamless loops -----------------------------------------------------------------


def render_music(dest: str, score_text: str, instruments_text: str) -> None:
    score = json.loads(score_text)
    instruments = json.loads(instruments_text)
    tempo, per_bar, bars = score["tempo"], score["beats_per_bar"], score["bars"]
    loop = bars * per_bar * 60 / tempo
    loop_samples = round(loop * synth.RATE)

    # The loop is played twice and the second pass is kept: its start then carries the ringing
    # notes and reverb of the first pass's end, exactly as when the loop plays again. The first
    # second of a third pass follows, so the compressor's look-ahead at the end sees what comes next.
    buffer = [0.0] * (2 * loop_samples + synth.RATE)
    for part in score["parts"]:
        instrument = synth.Instrument(instruments[part["instrument"]])
        notes, beats = synth.parse_notes(synth.expand(part["play"], score["patterns"]), per_bar)
        if abs(beats - bars * per_bar) > 1e-6:
            raise ValueError(f"part {part['instrument']} lasts {beats:g} beats, not {bars * per_bar:g}")
        gain = part.get("gain", 1.0)
        for offset in (0.0, loop_samples / synth.RATE):
            synth.render_part(buffer, instrument, notes, tempo, gain, offset)
        opening = [n for n in notes if n[0] * 60 / tempo < 1.0]
        synth.render_part(buffer, instrument, opening, tempo, gain, 2 * loop_samples / synth.RATE)

    with tempfile.TemporaryDirectory() as tmp:
        raw, kept = os.path.join(tmp, "raw.wav"), os.path.join(tmp, "kept.wav")
        synth.write_wav(raw, buffer, peak=0.5)
        # A gentle soft-knee compressor over -12 dB with 4 ms look-ahead, so the loudest plucks
        # do not set the level of the whole track. It runs before the trim: its delay then just
        # moves the window along the repeating music, and the loop stays seamless.
        synth.sox(raw, kept, *_reverb(score.get("reverb")),
                  "gain", "-n", "-1", "compand", "0,0.2", "6:-20,-20,-12,-12,0,-8", "0", "-90", "0.004",
                  "trim", f"{loop_samples}s", f"{loop_samples}s")
        samples = synth.read_wav(kept)
        gain = min(MUSIC_LUFS - synth.loudness(samples), MUSIC_PEAK_DB - synth.peak_db(samples))
        staged = part_path(dest)
        synth.sox(kept, *synth.encode_options(dest, 4), staged, "gain", f"{gain:.2f}")
    publish(staged, dest)


def music(ext: str) -> list[Job]:
    instruments = read_text(AUDIO / "instruments.json")
    jobs = []
    for path in sorted((AUDIO / "music").glob("*.json")):
        text = read_text(path)
        jobs.append(Job(asset=_asset("Music", path.stem, ext), group="music tracks",
                        recipe=f"{CODE}|{text}|{instruments}", make=render_music, args=(text, instruments)))
    return jobs


# --- voice-overs ---------------------------------------------------------------------------


def render_voice(dest: str, text: str, voice: dict) -> None:
    with tempfile.TemporaryDirectory() as tmp:
        spoken = os.path.join(tmp, "spoken.wav")
        cmd = ["flite", "-voice", voice["voice"]]
        for feature, value in voice.get("features", {}).items():
            cmd += ["--setf", f"{feature}={value}"]
        result = subprocess.run([*cmd, "-t", text, "-o", spoken], capture_output=True, text=True)
        if result.returncode != 0 or not os.path.exists(spoken):
            raise RuntimeError(f"flite could not say {text!r}: {result.stderr.strip()}")
        staged = part_path(dest)
        synth.sox(spoken, "-r", str(synth.RATE), *synth.encode_options(dest, 5), staged,
                  # Trim the silence at both ends. The threshold sits just over flite's noise floor:
                  # a higher one cuts soft endings such as the "f" of "F". A short fade-in keeps the
                  # first consonant, the fade-out is the longer one (done reversed: sox can only
                  # fade out once it knows the length).
                  "silence", "1", "0.02", "0.15%", "fade", "t", "0.01",
                  "reverse", "silence", "1", "0.02", "0.15%", "fade", "t", "0.05", "reverse",
                  "rate", "-v", str(synth.RATE), "gain", "-n", str(EFFECT_PEAK_DB))
    publish(staged, dest)


def voices(ext: str) -> list[Job]:
    """The shared words of voices.json, then every game's spoken item names."""
    book = json.loads(read_text(AUDIO / "voices.json"))
    said = [(folder, {}, words) for folder, words in book.get("words", {}).items()]
    said += [(game.key, game.voice, {item.name: item.say for item in game.items}) for game in definitions.games()]
    jobs = []
    for folder, features, words in said:
        voice = {**book["voice"], "features": {**book["voice"].get("features", {}), **features}}
        settings = json.dumps(voice, sort_keys=True)
        for name, text in words.items():
            jobs.append(Job(asset=_asset(f"Voice/{folder}", name, ext), group="voice-overs",
                            recipe=f"{CODE}|{settings}|{text}", make=render_voice, args=(text, voice)))
    return jobs


def plan(ext: str) -> list[Job]:
    # Music first: it takes longest, so it starts while the short jobs fill the other workers.
    return music(ext) + effects(ext) + voices(ext)
