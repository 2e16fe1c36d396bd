#!/usr/bin/env python3
"""Makes the game's sound effects as 16-bit mono WAV files in content/sounds.

Every sound is synthesised from sine waves, noise and envelopes with a fixed random seed, so running
this again writes the same files. Usage: tools/make_sounds.py [output folder]
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 22050


def write(folder, name, samples):
    path = os.path.join(folder, name + ".wav")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        peak = max(1e-9, max(abs(s) for s in samples))
        gain = 0.9 / peak
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s * gain)) * 32767)) for s in samples))
    print(f"{path}: {len(samples) / RATE:.2f} s")


def seconds(t):
    return int(t * RATE)


def click():
    # A short, bright tick with a fast decay: button presses.
    n = seconds(0.04)
    return [math.sin(2 * math.pi * 2200 * i / RATE) * math.exp(-i / (RATE * 0.006)) for i in range(n)]


def tick():
    # The level clock's warning tick: a woody knock, two partials.
    n = seconds(0.12)
    out = []
    for i in range(n):
        t = i / RATE
        env = math.exp(-t / 0.02)
        out.append(env * (math.sin(2 * math.pi * 880 * t) + 0.5 * math.sin(2 * math.pi * 1320 * t)))
    return out


def slide(rng):
    # A panel sliding in: filtered noise sweeping up and fading.
    n = seconds(0.35)
    out, low = [], 0.0
    for i in range(n):
        t = i / n
        cutoff = 0.05 + 0.4 * t
        low += cutoff * (rng.uniform(-1, 1) - low)
        out.append(low * math.sin(math.pi * t))
    return out


def engine(rng):
    # A seamless one-second engine loop, played faster as the engine revs (its source's pitch): the
    # firing of the cylinders as whole cycles of 55 Hz with falling harmonics, a slight lope at
    # 11 Hz, and a little exhaust rumble whose end is blended into its start, so the loop has no
    # seam.
    n = RATE
    out = []
    for i in range(n):
        t = i / RATE
        firing = sum(math.sin(2 * math.pi * 55 * k * t + 0.7 * k) / k for k in range(1, 13))
        lope = 0.85 + 0.15 * math.sin(2 * math.pi * 11 * t)
        out.append(firing * lope)
    fade = seconds(0.1)
    noise, low = [], 0.0
    for i in range(n + fade):
        low += 0.05 * (rng.uniform(-1, 1) - low)
        noise.append(low)
    # The loop is the noise from `fade` on; its last tenth of a second turns into the noise just
    # before that start, so the end runs straight on into the beginning.
    rumble = []
    for i in range(n):
        r = noise[i + fade]
        if i >= n - fade:
            k = (i - (n - fade) + 1) / fade
            r = r * (1 - k) + noise[i + fade - n] * k
        rumble.append(r)
    return [a + 1.5 * b for a, b in zip(out, rumble)]


def crash(rng):
    # Metal on metal: a noise burst with a few ringing partials.
    n = seconds(0.8)
    out = []
    for i in range(n):
        t = i / RATE
        noise = rng.uniform(-1, 1) * math.exp(-t / 0.08)
        ring = sum(math.sin(2 * math.pi * f * t) for f in (415, 733, 1187)) * 0.3 * math.exp(-t / 0.25)
        out.append(noise + ring)
    return out


def explosion(rng):
    # A deep boom: low-passed noise with a thump that falls in pitch.
    n = seconds(1.6)
    out, low = [], 0.0
    for i in range(n):
        t = i / RATE
        low += 0.08 * (rng.uniform(-1, 1) - low)
        thump = math.sin(2 * math.pi * (70 - 30 * min(1.0, t / 0.4)) * t) * math.exp(-t / 0.3)
        out.append((low * 3.0 + thump) * math.exp(-t / 0.5))
    return out


def complete():
    # The level is won: a rising major arpeggio with a bright shimmer on the last note.
    out = []
    for f, length in ((523.25, 0.11), (659.25, 0.11), (783.99, 0.11), (1046.5, 0.55)):
        n = seconds(length)
        for i in range(n):
            t = i / RATE
            env = min(1.0, t / 0.005) * math.exp(-t / (0.25 if length > 0.2 else 0.08))
            out.append(env * (math.sin(2 * math.pi * f * t) + 0.3 * math.sin(2 * math.pi * 2 * f * t)))
    return out


def fail():
    # The level is lost: two falling notes, soft and low, the second held.
    out = []
    for f, length in ((392.0, 0.22), (311.13, 0.6)):
        n = seconds(length)
        for i in range(n):
            t = i / RATE
            env = min(1.0, t / 0.01) * math.exp(-t / 0.3)
            out.append(env * (math.sin(2 * math.pi * f * t) + 0.25 * math.sin(2 * math.pi * 3 * f * t)))
    return out


def coin():
    # Coins paid: two rising notes.
    out = []
    for f, length in ((988, 0.08), (1319, 0.25)):
        n = seconds(length)
        out += [math.sin(2 * math.pi * f * i / RATE) * math.exp(-i / (RATE * 0.1)) for i in range(n)]
    return out


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "content", "sounds")
    os.makedirs(folder, exist_ok=True)
    rng = random.Random(20261222)
    write(folder, "click", click())
    write(folder, "tick", tick())
    write(folder, "slide", slide(rng))
    write(folder, "engine", engine(random.Random(55)))
    write(folder, "crash", crash(rng))
    write(folder, "explosion", explosion(rng))
    write(folder, "coin", coin())
    write(folder, "complete", complete())
    write(folder, "fail", fail())


if __name__ == "__main__":
    main()
