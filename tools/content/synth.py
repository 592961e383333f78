"""A tiny synthesiser: sox makes the raw tones, we shape, sequence and mix them.

Scores are plain note lists, e.g. "C5:1 E5:0.5 r:0.5 | C4+E4+G4:2 ...": a pitch (or chord
of pitches joined by "+", "r" for a rest, "x"/"X" for a soft/loud percussion hit) and its
length in beats. A "|" checks that the bar so far is exactly full, which catches typos.
"""

from __future__ import annotations

import array
import functools
import math
import subprocess
import wave

RATE = 48000

_SEMITONES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def frequency(pitch: str) -> float:
    """Scientific pitch name (C4 is middle C, A4 is 440 Hz) to hertz."""
    name, rest = pitch[0].upper(), pitch[1:]
    if name not in _SEMITONES or not rest:
        raise ValueError(f"bad pitch {pitch!r}")
    semitone = _SEMITONES[name]
    while rest and rest[0] in "#b":
        semitone += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    midi = 12 * (int(rest) + 1) + semitone
    return 440.0 * 2 ** ((midi - 69) / 12)


# --- tones --------------------------------------------------------------------------------


@functools.lru_cache(maxsize=None)
def oscillator(wave_name: str, seconds: float, freq: float | None = None, freq_to: float | None = None,
               effects: tuple[str, ...] = ()) -> tuple[float, ...]:
    """A raw tone from sox's synth (sine, triangle, square, pluck, whitenoise, pinknoise...),
    with optional sox effects, as samples in [-1, 1]. -R keeps noise the same on every run."""
    tone = [wave_name]
    if freq is not None:
        tone.append(f"{freq:.4f}" if freq_to is None else f"{freq:.4f}:{freq_to:.4f}")
    cmd = ["sox", "-R", "-n", "-r", str(RATE), "-c", "1", "-b", "16", "-e", "signed-integer", "-t", "raw", "-",
           "synth", f"{seconds:.5f}", *tone, *effects]
    raw = subprocess.run(cmd, capture_output=True, check=True).stdout
    samples = array.array("h")
    samples.frombytes(raw[: len(raw) // 2 * 2])
    count = round(seconds * RATE)
    out = [s / 32768.0 for s in samples[:count]]
    return tuple(out + [0.0] * (count - len(out)))


def envelope(count: int, attack: float, decay: float | None, release: float) -> list[float]:
    """Linear attack, exponential decay (time constant `decay` seconds), linear release at the end."""
    a = max(1, round(attack * RATE))
    r = max(1, min(count, round(release * RATE)))
    step = math.exp(-1.0 / (decay * RATE)) if decay else 1.0
    out = []
    level = 1.0
    for i in range(count):
        g = level
        if i < a:
            g *= i / a
        if i >= count - r:
            g *= (count - i) / r
        out.append(g)
        level *= step
    return out


def layer(settings: dict, freq: float | None, seconds: float, defaults: dict | None = None) -> list[float]:
    """One oscillator shaped by its envelope. `settings` keys: wave, ratio (of the note's
    frequency), freq / to (fixed or swept frequency), gain, attack, decay, release, effects."""
    d = {**(defaults or {}), **settings}
    f = d.get("freq", freq * d.get("ratio", 1.0) if freq else None)
    to = d.get("to")
    count = round(seconds * RATE)
    tone = oscillator(d["wave"], seconds, f, to, tuple(str(e) for e in d.get("effects", ())))
    env = envelope(count, d.get("attack", 0.005), d.get("decay"), d.get("release", 0.02))
    gain = d.get("gain", 1.0)
    return [gain * t * e for t, e in zip(tone, env)]


class Instrument:
    """A voice made of layers; each note rings on for `ring` seconds after its written length."""

    def __init__(self, settings: dict):
        self.layers = settings["layers"]
        self.ring = settings.get("ring", 0.2)
        self.defaults = {k: settings[k] for k in ("attack", "decay", "release", "effects") if k in settings}
        self._notes: dict[tuple, list[float]] = {}

    def note(self, freq: float | None, seconds: float) -> list[float]:
        length = round((seconds + self.ring) * RATE) / RATE
        key = (freq, length)
        if key not in self._notes:
            parts = [layer(settings, freq, length, self.defaults) for settings in self.layers]
            self._notes[key] = [sum(values) for values in zip(*parts)]
        return self._notes[key]


# --- scores -------------------------------------------------------------------------------


def parse_notes(text: str, beats_per_bar: float | None = None) -> tuple[list[tuple[float, float, list, float]], float]:
    """Note list to (start beat, beats, pitches, velocity) events and the total beats."""
    events = []
    beat = 0.0
    bar_start = 0.0
    bar = 1
    for token in text.split():
        if token == "|":
            if beat == bar_start:  # "| |": nothing since the last bar line
                continue
            if beats_per_bar and abs(beat - bar_start - beats_per_bar) > 1e-6:
                raise ValueError(f"bar {bar} holds {beat - bar_start:g} beats, not {beats_per_bar:g}")
            bar_start = beat
            bar += 1
            continue
        what, _, length = token.partition(":")
        if not length:
            raise ValueError(f"note {token!r} has no length")
        beats = float(length)
        if what in ("x", "X"):
            events.append((beat, beats, [None], 1.0 if what == "X" else 0.6))
        elif what != "r":
            events.append((beat, beats, [frequency(p) for p in what.split("+")], 1.0))
        beat += beats
    return events, beat


def expand(play: str, patterns: dict[str, str]) -> str:
    """'A A*2 B' -> the note lists of those patterns, one after another."""
    out = []
    for word in play.split():
        name, _, times = word.partition("*")
        if name not in patterns:
            raise ValueError(f"unknown pattern {name!r}")
        out.extend([patterns[name], "|"] * int(times or 1))
    return " ".join(out)


def mix_into(buffer: list[float], start: int, samples: list[float], gain: float) -> None:
    end = min(len(buffer), start + len(samples))
    if end > start:
        buffer[start:end] = [a + gain * b for a, b in zip(buffer[start:end], samples)]


def render_part(buffer: list[float], instrument: Instrument, notes: list, tempo: float, gain: float,
                offset: float = 0.0) -> None:
    beat_seconds = 60.0 / tempo
    for start, beats, pitches, velocity in notes:
        # Chords are spread a little quieter per note so they do not jump out.
        share = gain * velocity / math.sqrt(len(pitches))
        for freq in pitches:
            sound = instrument.note(freq, beats * beat_seconds)
            mix_into(buffer, round((offset + start * beat_seconds) * RATE), sound, share)


# --- files --------------------------------------------------------------------------------


def write_wav(path: str, samples: list[float], peak: float = 0.7) -> None:
    """16-bit mono WAV, scaled so the loudest sample sits at `peak` (headroom for sox effects)."""
    top = max((abs(s) for s in samples), default=0.0) or 1.0
    scale = peak * 32767 / top
    data = array.array("h", (round(s * scale) for s in samples))
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(data.tobytes())


def read_wav(path: str) -> list[float]:
    with wave.open(path, "rb") as src:
        if src.getsampwidth() != 2 or src.getnchannels() != 1:
            raise ValueError(f"{path}: expected 16-bit mono")
        data = array.array("h")
        data.frombytes(src.readframes(src.getnframes()))
    return [s / 32768.0 for s in data]


def sox(*args: str) -> None:
    result = subprocess.run(["sox", *args], capture_output=True, text=True)
    if result.returncode != 0:
        raise RuntimeError(f"sox {' '.join(args)} failed: {result.stderr.strip()}")


def encode_options(path: str, quality: int) -> list[str]:
    """Compression for Ogg Vorbis outputs (quality 0-10); nothing for WAV."""
    return ["-C", str(quality)] if path.endswith(".ogg") else []


# --- loudness -----------------------------------------------------------------------------


def _biquad(x: list[float], b: tuple[float, float, float], a: tuple[float, float]) -> list[float]:
    b0, b1, b2 = b
    a1, a2 = a
    y = []
    x1 = x2 = y1 = y2 = 0.0
    for s in x:
        v = b0 * s + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, s, y1, v
        y.append(v)
    return y


def loudness(samples: list[float]) -> float:
    """Integrated loudness in LUFS of a mono 48 kHz signal (K-weighting, 400 ms gated blocks)."""
    k = _biquad(samples, (1.53512485958697, -2.69169618940638, 1.19839281085285),
                (-1.69065929318241, 0.73248077421585))
    k = _biquad(k, (1.0, -2.0, 1.0), (-1.99004745483398, 0.99007225036621))
    squares = [v * v for v in k]
    block, step = round(0.4 * RATE), round(0.1 * RATE)
    powers = [sum(squares[i:i + block]) / block for i in range(0, max(1, len(squares) - block + 1), step)]

    def lufs(p: float) -> float:
        return -0.691 + 10 * math.log10(p) if p > 0 else -120.0

    gated = [p for p in powers if lufs(p) > -70]
    if not gated:
        return -120.0
    relative = lufs(sum(gated) / len(gated)) - 10
    gated = [p for p in gated if lufs(p) > relative]
    return lufs(sum(gated) / len(gated))


def peak_db(samples: list[float]) -> float:
    top = max((abs(s) for s in samples), default=0.0)
    return 20 * math.log10(top) if top > 0 else -120.0
