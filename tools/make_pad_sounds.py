#!/usr/bin/env python3
"""Synthesises the program's built-in pad sounds into app/resources/sounds/.

Every sound is made here from oscillators, noise and filters: 48000 Hz, mono, 16-bit WAV,
short enough to fire from a pad during a stream. The random generator is seeded, so the
files come out the same on every run. Python's standard library only.

    tools/make_pad_sounds.py [output folder]
"""

import math
import os
import random
import struct
import sys
import wave

RATE = 48000
TAU = 2.0 * math.pi


# ---------------------------------------------------------------- building blocks

def silence(seconds):
    return [0.0] * int(seconds * RATE)


def mix_into(target, source, start_seconds=0.0, gain=1.0):
    offset = int(start_seconds * RATE)
    needed = offset + len(source)
    if needed > len(target):
        target.extend([0.0] * (needed - len(target)))
    for i, value in enumerate(source):
        target[offset + i] += gain * value
    return target


def envelope(n, attack, release, sustain_level=1.0):
    """Linear attack, flat sustain, exponential-looking release (all in seconds)."""
    a = max(1, int(attack * RATE))
    r = max(1, int(release * RATE))
    out = []
    for i in range(n):
        if i < a:
            level = i / a
        elif i > n - r:
            level = ((n - i) / r) ** 2
        else:
            level = 1.0
        out.append(level * sustain_level)
    return out


def band_limited_saw(phase_increments, harmonics_limit=RATE / 2.2):
    """A sawtooth built from its harmonics, so high notes stay free of aliasing."""
    out = []
    phase = 0.0
    for inc in phase_increments:
        frequency = inc * RATE / TAU
        count = max(1, int(harmonics_limit / max(frequency, 1.0)))
        count = min(count, 40)
        value = 0.0
        for k in range(1, count + 1):
            value += math.sin(k * phase) / k
        out.append(value * 0.55)
        phase = (phase + inc) % TAU
    return out


class Biquad:
    """Cookbook biquad filters."""

    def __init__(self, kind, frequency, q=0.707, gain_db=0.0):
        w = TAU * frequency / RATE
        alpha = math.sin(w) / (2.0 * q)
        cos_w = math.cos(w)
        if kind == "lowpass":
            b = [(1 - cos_w) / 2, 1 - cos_w, (1 - cos_w) / 2]
            a = [1 + alpha, -2 * cos_w, 1 - alpha]
        elif kind == "highpass":
            b = [(1 + cos_w) / 2, -(1 + cos_w), (1 + cos_w) / 2]
            a = [1 + alpha, -2 * cos_w, 1 - alpha]
        elif kind == "bandpass":
            b = [alpha, 0.0, -alpha]
            a = [1 + alpha, -2 * cos_w, 1 - alpha]
        elif kind == "peak":
            amp = 10 ** (gain_db / 40)
            b = [1 + alpha * amp, -2 * cos_w, 1 - alpha * amp]
            a = [1 + alpha / amp, -2 * cos_w, 1 - alpha / amp]
        else:
            raise ValueError(kind)
        self.b = [x / a[0] for x in b]
        self.a = [1.0, a[1] / a[0], a[2] / a[0]]
        self.x1 = self.x2 = self.y1 = self.y2 = 0.0

    def process(self, samples):
        b0, b1, b2 = self.b
        _, a1, a2 = self.a
        out = []
        x1, x2, y1, y2 = self.x1, self.x2, self.y1, self.y2
        for x in samples:
            y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
            x2, x1 = x1, x
            y2, y1 = y1, y
            out.append(y)
        self.x1, self.x2, self.y1, self.y2 = x1, x2, y1, y2
        return out


def formants(source, peaks):
    """Sum of band-pass resonances: a vowel out of a buzz."""
    out = [0.0] * len(source)
    for frequency, q, gain in peaks:
        filtered = Biquad("bandpass", frequency, q).process(source)
        for i, value in enumerate(filtered):
            out[i] += gain * value
    return out


def soft_clip(samples, drive):
    return [math.tanh(drive * s) / math.tanh(drive) for s in samples]


def noise(n, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(n)]


def normalise(samples, peak_db=-1.0):
    peak = max(1e-9, max(abs(s) for s in samples))
    target = 10 ** (peak_db / 20)
    return [s * target / peak for s in samples]


def fade_edges(samples, seconds=0.004):
    n = min(len(samples) // 2, int(seconds * RATE))
    for i in range(n):
        samples[i] *= i / n
        samples[-1 - i] *= i / n
    return samples


# ---------------------------------------------------------------- the sounds

def airhorn(rng):
    """Three blasts of a buzzy, slightly detuned horn chord: short, short, long."""
    out = []
    for start, length in ((0.0, 0.28), (0.36, 0.28), (0.72, 1.1)):
        n = int(length * RATE)
        blast = [0.0] * n
        for base, level in ((415.0, 1.0), (421.0, 0.8), (523.0, 0.7), (311.0, 0.5)):
            increments = []
            for i in range(n):
                t = i / RATE
                bend = 1.0 - 0.06 * math.exp(-t / 0.03)  # the reed catching its pitch
                wobble = 1.0 + 0.004 * math.sin(TAU * 6.0 * t)
                increments.append(TAU * base * bend * wobble / RATE)
            saw = band_limited_saw(increments)
            for i in range(n):
                blast[i] += level * saw[i]
        blast = soft_clip(blast, 2.5)
        blast = Biquad("peak", 1800.0, 1.0, 6.0).process(blast)
        env = envelope(n, 0.012, 0.06)
        mix_into(out, [b * e for b, e in zip(blast, env)], start)
    return out


def scream(rng):
    """A high voice: a buzz with vibrato through an open "ah" vowel, rising then falling."""
    length = 1.6
    n = int(length * RATE)
    increments = []
    for i in range(n):
        t = i / RATE
        contour = 820.0 + 380.0 * math.sin(math.pi * min(t / length, 1.0)) - 120.0 * t
        vibrato = 1.0 + 0.03 * math.sin(TAU * 7.5 * t) + 0.01 * rng.uniform(-1, 1)
        increments.append(TAU * contour * vibrato / RATE)
    buzz = band_limited_saw(increments)
    breath = [0.25 * x for x in noise(n, rng)]
    source = [b + h for b, h in zip(buzz, breath)]
    voice = formants(source, ((950.0, 6.0, 1.0), (1500.0, 7.0, 0.7), (2900.0, 8.0, 0.45)))
    voice = soft_clip(voice, 3.0)
    env = envelope(n, 0.08, 0.35)
    return [v * e for v, e in zip(voice, env)]


def clap(rng):
    """One hand clap: a bright noise burst with a fast decay."""
    n = int(0.06 * RATE)
    centre = rng.uniform(900.0, 2600.0)
    burst = Biquad("bandpass", centre, 1.4).process(noise(n, rng))
    decay = rng.uniform(0.008, 0.02)
    return [b * math.exp(-(i / RATE) / decay) for i, b in enumerate(burst)]


def applause(rng):
    """A crowd clapping: many claps at random, swelling and dying away."""
    length = 3.2
    out = silence(length + 0.1)
    t = 0.0
    while t < length:
        swell = math.sin(math.pi * t / length) ** 0.6
        rate = 20.0 + 260.0 * swell  # claps per second
        mix_into(out, clap(rng), t, rng.uniform(0.3, 1.0) * (0.2 + 0.8 * swell))
        t += rng.expovariate(rate)
    return Biquad("highpass", 300.0).process(out)


def laughter(rng):
    """"Ha-ha-ha-ha": voiced bursts at about five a second, pitch and level falling."""
    out = []
    count = 9
    for k in range(count):
        n = int(0.13 * RATE)
        pitch = 290.0 - 9.0 * k + rng.uniform(-8, 8)
        increments = [TAU * pitch * (1.0 - 0.15 * i / n) / RATE for i in range(n)]
        buzz = band_limited_saw(increments)
        breath = [0.5 * x for x in noise(n, rng)]
        aspirated = [0.35 * b + (0.8 if i < n * 0.25 else 0.2) * h
                     for i, (b, h) in enumerate(zip(buzz, breath))]
        vowel = formants(aspirated, ((760.0, 5.0, 1.0), (1250.0, 6.0, 0.6), (2600.0, 8.0, 0.3)))
        env = envelope(n, 0.012, 0.07)
        level = 1.0 - 0.06 * k
        mix_into(out, [v * e * level for v, e in zip(vowel, env)], k * 0.19)
    return out


def trombone(rng):
    """The sad trombone: four falling notes, the last one long with a wide vibrato."""
    notes = ((293.66, 0.45), (277.18, 0.45), (261.63, 0.45), (246.94, 1.5))
    out = []
    start = 0.0
    for index, (frequency, length) in enumerate(notes):
        n = int(length * RATE)
        last = index == len(notes) - 1
        increments = []
        for i in range(n):
            t = i / RATE
            depth = 0.025 * min(1.0, t / 0.4) if last else 0.004
            increments.append(TAU * frequency * (1.0 + depth * math.sin(TAU * 5.5 * t)) / RATE)
        tone = band_limited_saw(increments)
        # The "wah": a low-pass that opens over each note, as a plunger mute lifts.
        filtered = []
        lowpass = None
        for chunk_start in range(0, n, 480):
            t = chunk_start / RATE
            cutoff = 500.0 + 1800.0 * min(1.0, t / (0.25 if not last else 0.6))
            lowpass = Biquad("lowpass", cutoff, 2.0) if lowpass is None else _retune(lowpass, cutoff, 2.0)
            filtered.extend(lowpass.process(tone[chunk_start:chunk_start + 480]))
        env = envelope(n, 0.03, 0.12 if not last else 0.5)
        mix_into(out, [f * e for f, e in zip(filtered, env)], start)
        start += length + 0.05
    return out


def _retune(filt, frequency, q):
    """A new low-pass keeping the old one's state, for a sweep without clicks."""
    fresh = Biquad("lowpass", frequency, q)
    fresh.x1, fresh.x2, fresh.y1, fresh.y2 = filt.x1, filt.x2, filt.y1, filt.y2
    return fresh


def crickets(rng):
    """A summer night: chirps of three or four pulses near 4.5 kHz over a quiet hiss."""
    length = 3.0
    out = silence(length)
    t = 0.05
    while t < length - 0.2:
        carrier = rng.uniform(4300.0, 4700.0)
        pulses = rng.choice((3, 4))
        for p in range(pulses):
            n = int(0.022 * RATE)
            pulse = [math.sin(TAU * carrier * i / RATE) * math.sin(math.pi * i / n) for i in range(n)]
            mix_into(out, pulse, t + p * 0.034, 0.5)
        t += rng.uniform(0.42, 0.6)
    hiss = Biquad("lowpass", 2500.0).process(noise(len(out), rng))
    return [o + 0.02 * h for o, h in zip(out, hiss)]


def theme(rng):
    """"After Dark", a short jingle of our own: a warm pad under a bell melody in A minor."""
    beat = 0.3
    chords = ((220.0, 261.63, 329.63), (174.61, 220.0, 261.63), (196.0, 246.94, 293.66), (220.0, 277.18, 329.63))
    melody = ((659.25, 1), (587.33, 1), (523.25, 1), (659.25, 1), (698.46, 2), (659.25, 1), (587.33, 1),
              (783.99, 2), (698.46, 1), (659.25, 1), (554.37, 4))
    total = 16 * beat + 0.8
    out = silence(total)
    for index, chord in enumerate(chords):
        n = int(4 * beat * RATE)
        pad = [0.0] * n
        for frequency in chord:
            for detune in (0.997, 1.003):
                increments = [TAU * frequency * detune / RATE] * n
                saw = band_limited_saw(increments)
                for i in range(n):
                    pad[i] += 0.18 * saw[i]
        pad = Biquad("lowpass", 1400.0, 0.8).process(pad)
        env = envelope(n, 0.15, 0.3)
        mix_into(out, [p * e for p, e in zip(pad, env)], index * 4 * beat)
    position = 0.0
    for frequency, beats in melody:
        n = int((beats * beat + 0.5) * RATE)
        bell = []
        for i in range(n):
            t = i / RATE
            bell.append(math.exp(-t / 0.35) * (math.sin(TAU * frequency * t)
                                                + 0.35 * math.sin(TAU * 2.0 * frequency * t) * math.exp(-t / 0.1)
                                                + 0.15 * math.sin(TAU * 3.01 * frequency * t) * math.exp(-t / 0.05)))
        mix_into(out, bell, position, 0.55)
        position += beats * beat
    return out


def bleep_1k(rng):
    """The bleep pad's tone: 1 kHz for one second, a whole number of cycles so it loops cleanly."""
    return [0.5 * math.sin(TAU * 1000.0 * i / RATE) for i in range(RATE)]


SOUNDS = (
    ("airhorn.wav", airhorn, -1.0),
    ("scream.wav", scream, -1.5),
    ("applause.wav", applause, -2.0),
    ("laughter.wav", laughter, -2.0),
    ("trombone.wav", trombone, -1.5),
    ("crickets.wav", crickets, -4.0),
    ("tovalo_theme.wav", theme, -1.5),
    ("bleep_1k.wav", bleep_1k, None),
)


def write_wav(path, samples):
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(s * 32767))))) for s in samples)
        out.writeframes(frames)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "app", "resources", "sounds")
    os.makedirs(folder, exist_ok=True)
    for index, (name, make, peak_db) in enumerate(SOUNDS):
        rng = random.Random(1000 + index)
        samples = make(rng)
        if peak_db is not None:
            samples = fade_edges(normalise(samples, peak_db))
        write_wav(os.path.join(folder, name), samples)
        print(f"{name}: {len(samples) / RATE:.2f} s")


if __name__ == "__main__":
    main()
