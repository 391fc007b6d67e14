"""A tiny synthesizer for Rabbit Road's music and effects: oscillators, envelopes, noise,
one-pole filters and a loop buffer whose note tails wrap round to its start, so a loop joins
itself without a seam. Mono floats in -1..1 at one sample rate; Python's standard library only."""

import math
import random

RATE = 44100


def note_hz(name):
    """'A4' -> 440.0; sharps as 'C#5'."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = steps[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        semis += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        semis -= 1
        rest = rest[1:]
    return 440.0 * 2 ** ((semis + 12 * (int(rest) - 4)) / 12)


def seconds(count):
    return int(round(count * RATE))


def envelope(length, attack, release, curve=4.0):
    """Fast rise over `attack` s, then an exponential fall that reaches silence at the end."""
    a = max(1, seconds(attack))
    out = []
    for i in range(length):
        if i < a:
            level = i / a
        else:
            t = (i - a) / max(1, length - a)
            level = math.exp(-curve * t) * (1 - t)
        out.append(level)
    r = min(length, seconds(release))
    for i in range(r):  # a linear last stretch: the sound always ends on zero
        out[length - 1 - i] *= i / r
    return out


def pad_envelope(length, attack, release):
    """Slow swell, hold, slow fade: for pads."""
    a, r = seconds(attack), seconds(release)
    out = []
    for i in range(length):
        level = 1.0
        if i < a:
            level = 0.5 - 0.5 * math.cos(math.pi * i / a)
        if i > length - r:
            level *= 0.5 - 0.5 * math.cos(math.pi * (length - i) / r)
        out.append(level)
    return out


def tone(freq, duration, partials=((1, 1.0),), attack=0.004, release=0.02, curve=4.0,
         glide=0.0, vibrato=0.0):
    """Additive tone: partials as (multiple, weight); `glide` bends the pitch from
    freq*(1+glide) to freq over the note's first fifth."""
    length = seconds(duration)
    env = envelope(length, attack, release, curve)
    out = [0.0] * length
    phase = 0.0
    bend_len = max(1, length // 5)
    for i in range(length):
        bend = 1 + glide * max(0.0, 1 - i / bend_len)
        wobble = 1 + vibrato * math.sin(2 * math.pi * 5.5 * i / RATE)
        phase += 2 * math.pi * freq * bend * wobble / RATE
        s = 0.0
        for mult, weight in partials:
            s += weight * math.sin(mult * phase)
        out[i] = s * env[i]
    return out


def fm_bell(freq, duration, index=1.6, ratio=3.5, curve=5.0):
    """A soft bell: a sine carrier whose brightness fades with the note."""
    length = seconds(duration)
    env = envelope(length, 0.002, 0.03, curve)
    out = [0.0] * length
    for i in range(length):
        t = i / RATE
        mod = index * env[i] * math.sin(2 * math.pi * freq * ratio * t)
        out[i] = math.sin(2 * math.pi * freq * t + mod) * env[i]
    return out


def pad(freq, duration, attack, release, detune=0.004):
    """Three slightly detuned soft triangles: a warm, still chord voice."""
    length = seconds(duration)
    env = pad_envelope(length, attack, release)
    out = [0.0] * length
    for d in (-detune, 0.0, detune):
        f = freq * (1 + d)
        for i in range(length):
            p = (f * i / RATE) % 1.0
            tri = 4 * abs(p - 0.5) - 1
            out[i] += tri * env[i] / 3
    return lowpass(out, 1800)


def kick(duration=0.22):
    length = seconds(duration)
    env = envelope(length, 0.001, 0.02, 6.0)
    out = [0.0] * length
    phase = 0.0
    for i in range(length):
        f = 55 + 90 * math.exp(-i / (0.03 * RATE))
        phase += 2 * math.pi * f / RATE
        out[i] = math.sin(phase) * env[i]
    return out


def noise(duration, seed):
    rng = random.Random(seed)
    return [rng.uniform(-1, 1) for _ in range(seconds(duration))]


def shaped_noise(duration, seed, low_hz=None, high_hz=None, attack=0.001, release=0.01,
                 curve=8.0):
    out = noise(duration, seed)
    if low_hz:
        out = highpass(out, low_hz)
    if high_hz:
        out = lowpass(out, high_hz)
    env = envelope(len(out), attack, release, curve)
    return [s * e for s, e in zip(out, env)]


def lowpass(samples, cutoff):
    a = 1 - math.exp(-2 * math.pi * cutoff / RATE)
    y = 0.0
    out = []
    for s in samples:
        y += a * (s - y)
        out.append(y)
    return out


def sweep_lowpass(samples, start_hz, end_hz):
    """A low-pass whose cutoff glides exponentially across the sound."""
    y = 0.0
    out = []
    n = max(1, len(samples) - 1)
    for i, s in enumerate(samples):
        cutoff = start_hz * (end_hz / start_hz) ** (i / n)
        y += (1 - math.exp(-2 * math.pi * cutoff / RATE)) * (s - y)
        out.append(y)
    return out


def highpass(samples, cutoff):
    low = lowpass(samples, cutoff)
    return [s - l for s, l in zip(samples, low)]


class Track:
    """A mix buffer. As a loop, whatever runs past the end comes back in at the start."""

    def __init__(self, duration, loop=False):
        self.samples = [0.0] * seconds(duration)
        self.loop = loop

    def add(self, sound, at, gain=1.0):
        start = seconds(at)
        n = len(self.samples)
        for i, s in enumerate(sound):
            j = start + i
            if j >= n:
                if not self.loop:
                    break
                j %= n
            self.samples[j] += s * gain

    def echo(self, delay, feedback, taps=4):
        """Quiet repeats after each sound; on a loop they wrap round like the notes do."""
        d = seconds(delay)
        n = len(self.samples)
        dry = list(self.samples)
        for k in range(1, taps + 1):
            g = feedback ** k
            for i in range(n):
                j = i - k * d
                if j < 0:
                    if not self.loop:
                        continue
                    j %= n
                self.samples[i] += dry[j] * g

    def normalise(self, peak_db, rms_db=None):
        """Scales the mix to the loudness `rms_db` dBFS, or as near as it gets with its highest
        sample no higher than `peak_db` dBFS; without `rms_db`, to that peak."""
        top = max(abs(s) for s in self.samples) or 1.0
        gain = 10 ** (peak_db / 20) / top
        if rms_db is not None:
            rms = math.sqrt(sum(s * s for s in self.samples) / len(self.samples)) or 1.0
            gain = min(gain, 10 ** (rms_db / 20) / rms)
        self.samples = [s * gain for s in self.samples]
        return self
