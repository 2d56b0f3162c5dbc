#!/usr/bin/env python3
"""Synthesises the game's sounds into assets/sounds/ as 16-bit mono WAV files.

Every sound is made here from sine partials, envelopes and filtered noise, so the
files are ours and the output is the same byte for byte on every run (noise comes
from a fixed-seed generator, not from the random module). Standard library only.

    python3 tools/sounds/make_sounds.py [output folder]

Sounds (file name = the name the game plays it by):
    region-colored   soft pop when a region fills
    button-clicked   short muted click of a button
    color-completed  two-note bell chime when a colour is finished
    level-completed  rising arpeggio with a shimmer when a picture is done
    hint-used        airy whoosh of a booster (the find zoom)
    bomb-used        soft, low burst of the bomb booster
    coins-added      bright two-tone coin
    reward-claimed   twinkling sparkle of a claimed reward
    music            calm 24-second pad and bell bed that loops without a seam
    wrong-color      soft, low two-note nudge when a tap lands on another colour
"""

import math
import os
import struct
import sys
import wave

RATE = 48000  # what the game asks of the audio device, so usually nothing is resampled
TAU = 2.0 * math.pi


class Noise:
    """Deterministic white noise in [-1, 1] (a 32-bit xorshift)."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF or 1

    def next(self):
        x = self.state
        x ^= (x << 13) & 0xFFFFFFFF
        x ^= x >> 17
        x ^= (x << 5) & 0xFFFFFFFF
        self.state = x
        return x / 2147483648.0 - 1.0


def note(name):
    """Frequency of a note name such as 'A4' or 'F#5'."""
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semitone = names[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        semitone += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        semitone -= 1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2.0 ** ((semitone + 12 * (octave - 4)) / 12.0)


def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def add(buffer, samples, at_seconds=0.0, wrap=False):
    """Mixes samples into buffer; with wrap the tail comes round to the start (loops)."""
    start = int(round(at_seconds * RATE))
    n = len(buffer)
    for i, s in enumerate(samples):
        j = start + i
        if wrap:
            buffer[j % n] += s
        elif j < n:
            buffer[j] += s
    return buffer


def envelope(i, attack, decay_rate):
    """Smooth attack (no click) then exponential decay; times in seconds."""
    t = i / RATE
    a = 1.0 if attack <= 0 or t >= attack else 0.5 - 0.5 * math.cos(math.pi * t / attack)
    return a * math.exp(-t * decay_rate)


def bell(freq, seconds, level, attack=0.004, decay=5.0, partials=((1, 1.0), (2.0, 0.3), (3.0, 0.1))):
    """A soft mallet/bell tone: a few harmonic partials, higher ones fading faster."""
    out = []
    for i in range(int(seconds * RATE)):
        t = i / RATE
        env = envelope(i, attack, decay)
        s = 0.0
        for ratio, amp in partials:
            s += amp * math.exp(-t * decay * (ratio - 1.0) * 0.8) * math.sin(TAU * freq * ratio * t)
        out.append(level * env * s)
    return fade_out(out, 0.02)


def fade_out(samples, seconds):
    """Brings the very end to exact zero so no file ends on a click."""
    n = min(len(samples), int(seconds * RATE))
    for k in range(n):
        samples[len(samples) - n + k] *= 0.5 + 0.5 * math.cos(math.pi * (k + 1) / n)
    return samples


def lowpass(samples, cutoff_start, cutoff_end=None):
    """One-pole low-pass whose cutoff glides from start to end (Hz)."""
    if cutoff_end is None:
        cutoff_end = cutoff_start
    out, y, n = [], 0.0, max(len(samples) - 1, 1)
    for i, x in enumerate(samples):
        cutoff = cutoff_start + (cutoff_end - cutoff_start) * i / n
        a = 1.0 - math.exp(-TAU * cutoff / RATE)
        y += a * (x - y)
        out.append(y)
    return out


# --- The sounds ------------------------------------------------------------


def region_colored():
    # A pop: a sine that drops quickly in pitch, with a soft body tone after it.
    seconds = 0.16
    out, phase = [], 0.0
    for i in range(int(seconds * RATE)):
        t = i / RATE
        freq = 420.0 + 900.0 * math.exp(-t * 45.0)
        phase += TAU * freq / RATE
        out.append(0.38 * envelope(i, 0.002, 28.0) * math.sin(phase))
    add(out, bell(note("E6"), seconds, 0.06, decay=30.0))
    return fade_out(out, 0.015)


def wrong_color():
    # A gentle nudge, not a buzzer: two muted low notes falling a third, quiet and short.
    out = silence(0.32)
    tone = ((1, 1.0), (2.0, 0.12))
    add(out, bell(note("E4"), 0.2, 0.16, attack=0.006, decay=16.0, partials=tone))
    add(out, bell(note("C4"), 0.22, 0.14, attack=0.006, decay=14.0, partials=tone), 0.09)
    return fade_out(lowpass(out, 1800.0), 0.03)


def button_clicked():
    # A muted tick: a short burst of low-passed noise over a tiny woody tone.
    noise = Noise(7)
    seconds = 0.06
    burst = [noise.next() * envelope(i, 0.0005, 120.0) for i in range(int(seconds * RATE))]
    out = [0.5 * s for s in lowpass(burst, 3500.0)]
    add(out, bell(1150.0, seconds, 0.18, attack=0.001, decay=70.0, partials=((1, 1.0),)))
    return fade_out(out, 0.01)


def color_completed():
    # Two bell notes a fifth apart, the second a little later.
    out = silence(1.1)
    add(out, bell(note("G5"), 0.9, 0.22, decay=4.5))
    add(out, bell(note("D6"), 0.95, 0.2, decay=4.0), 0.12)
    return fade_out(out, 0.05)


def level_completed():
    # A rising major arpeggio that lands on a held chord, with a high shimmer.
    out = silence(2.2)
    for k, name in enumerate(["C5", "E5", "G5", "C6", "E6"]):
        add(out, bell(note(name), 1.2, 0.14, decay=3.5), 0.09 * k)
    for name in ["C5", "G5", "E6"]:
        add(out, bell(note(name), 1.7, 0.08, attack=0.03, decay=2.0), 0.5)
    for k, name in enumerate(["G6", "C7", "E7", "G7"]):
        add(out, bell(note(name), 0.5, 0.035, decay=8.0, partials=((1, 1.0),)), 0.55 + 0.07 * k)
    return fade_out(out, 0.15)


def hint_used():
    # Breath of noise whose brightness sweeps up then down, swelling in the middle.
    noise = Noise(11)
    seconds = 0.6
    n = int(seconds * RATE)
    raw = [noise.next() for _ in range(n)]
    up = lowpass(raw[: n // 2], 500.0, 4000.0)
    down = lowpass(raw[n // 2 :], 4000.0, 700.0)
    swept = up + down
    out = []
    for i, s in enumerate(swept):
        x = i / (n - 1)
        out.append(0.5 * math.sin(math.pi * x) ** 2 * s)
    return fade_out(out, 0.02)


def bomb_used():
    # A round, low thump with a dark noise tail: a burst that is not harsh.
    noise = Noise(23)
    seconds = 0.7
    out, phase = [], 0.0
    for i in range(int(seconds * RATE)):
        t = i / RATE
        freq = 55.0 + 140.0 * math.exp(-t * 18.0)
        phase += TAU * freq / RATE
        out.append(0.4 * envelope(i, 0.003, 7.0) * math.sin(phase))
    tail = lowpass([noise.next() * envelope(i, 0.002, 9.0) for i in range(len(out))], 1400.0, 300.0)
    add(out, [0.38 * s for s in tail])
    return fade_out(out, 0.05)


def coins_added():
    # The classic two-step coin: a short note then a higher, longer one.
    out = silence(0.5)
    partials = ((1, 1.0), (2.0, 0.2), (3.0, 0.05))
    add(out, bell(note("B5"), 0.09, 0.18, attack=0.002, decay=12.0, partials=partials))
    add(out, bell(note("E6"), 0.4, 0.2, attack=0.002, decay=7.0, partials=partials), 0.08)
    return fade_out(out, 0.03)


def reward_claimed():
    # Quick high twinkles over a pentatonic run, each a tiny bell.
    out = silence(1.2)
    run = ["E6", "G6", "A6", "C7", "D7", "E7", "G7"]
    for k, name in enumerate(run):
        level = 0.11 * (1.0 - 0.06 * k)
        add(out, bell(note(name), 0.5, level, attack=0.002, decay=9.0), 0.055 * k)
    add(out, bell(note("C6"), 0.9, 0.08, attack=0.02, decay=3.5), 0.0)
    return fade_out(out, 0.08)


def music():
    # Eight bars at 80 beats a minute (24 s): soft pad chords with a slow swell,
    # and a sparse bell melody. Everything is mixed round the loop, so notes that
    # ring past the end continue at the start and the seam is inaudible.
    beat = 60.0 / 80.0
    bar = 4 * beat
    length = 8 * bar
    out = [0.0] * int(round(length * RATE))
    chords = [
        ["C3", "G3", "E4", "G4"],
        ["A2", "E3", "C4", "E4"],
        ["F2", "C3", "A3", "C4"],
        ["G2", "D3", "B3", "D4"],
        ["C3", "G3", "E4", "G4"],
        ["A2", "E3", "C4", "E4"],
        ["F2", "C3", "A3", "E4"],
        ["G2", "D3", "B3", "D4"],
    ]
    pad_seconds = bar + 1.5  # rings over into the next bar
    for k, chord in enumerate(chords):
        for m, name in enumerate(chord):
            freq = note(name)
            level = 0.028 if m == 0 else 0.02
            pad = []
            for i in range(int(pad_seconds * RATE)):
                t = i / RATE
                swell = math.sin(math.pi * min(t / pad_seconds, 1.0)) ** 2
                detune = 0.5 * math.sin(TAU * freq * 1.003 * t) + 0.5 * math.sin(TAU * freq * 0.997 * t)
                pad.append(level * swell * (detune + 0.15 * math.sin(TAU * 2 * freq * t)))
            add(out, pad, k * bar, wrap=True)
    melody = [
        (0, "E5"), (1.5, "G5"), (3, "D5"),
        (4, "C5"), (6, "E5"),
        (8, "A4"), (9.5, "C5"), (11, "F5"),
        (12, "D5"), (14, "B4"),
        (16, "G5"), (17.5, "E5"), (19, "C5"),
        (20, "E5"), (22, "A5"),
        (24, "F5"), (25.5, "E5"), (27, "C5"),
        (28, "D5"), (30, "G4"),
    ]
    for at_beat, name in melody:
        add(out, bell(note(name), 2.6, 0.05, attack=0.01, decay=1.6), at_beat * beat, wrap=True)
    return out


SOUNDS = {
    "region-colored": region_colored,
    "button-clicked": button_clicked,
    "color-completed": color_completed,
    "level-completed": level_completed,
    "hint-used": hint_used,
    "bomb-used": bomb_used,
    "coins-added": coins_added,
    "reward-claimed": reward_claimed,
    "music": music,
    "wrong-color": wrong_color,
}


def write_wav(path, samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    if peak > 0.98:
        raise ValueError(f"{path}: peak {peak:.2f} would clip")
    frames = b"".join(struct.pack("<h", int(round(s * 32767.0))) for s in samples)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "assets", "sounds")
    os.makedirs(folder, exist_ok=True)
    for name, make in SOUNDS.items():
        samples = make()
        write_wav(os.path.join(folder, name + ".wav"), samples)
        print(f"{name}.wav  {len(samples) / RATE:.2f} s  peak {max(abs(s) for s in samples):.2f}")


if __name__ == "__main__":
    main()
