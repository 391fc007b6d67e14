#!/usr/bin/env python3
"""Makes Rabbit Road's music and sound effects from nothing but the synthesizer beside this file,
and encodes each of them twice into data/sounds/: as Ogg Vorbis with sox, and as MP3 with lame
for the browsers that decode no Ogg (Safari before 18.4).

    tools/sounds/make_sounds.py [OUTPUT_FOLDER]

The same script always makes the same sounds (its noise is seeded)."""

import os
import subprocess
import sys
import tempfile
import wave

from synth import (RATE, Track, fm_bell, kick, note_hz, pad, shaped_noise, sweep_lowpass,
                   tone)

# Both loops sit equally loud under the effects, and low enough that a step over the loudest
# bar of music seldom reaches full scale.
MUSIC_PEAK_DB = -6.0
MUSIC_RMS_DB = -24.0
EFFECT_PEAK_DB = -4.0
# A button's tap sits well under the other effects: it answers every press.
TAP_PEAK_DB = -14.0
# lame's variable bit rate scale (0 best, 9 smallest) for each Ogg quality used below: the long
# music loops sit near their Oggs to the ear; the short effects take a finer one, or the codec's
# noise would make their first samples click.
MP3_QUALITY = {1: 5, 3: 1}

PLUCK = ((1, 1.0), (2, 0.35), (3, 0.12))
MARIMBA = ((1, 1.0), (4, 0.22), (10, 0.04))
STAB = ((1, 1.0), (3, 0.3), (5, 0.12), (7, 0.05))


def home_music():
    """Light and bouncy: C major at 112 beats a minute, a hopping octave bass, off-beat chord
    stabs, a marimba tune, soft drums and a short echo. Eight bars, about 17 s."""
    beat = 60 / 112
    bars = [("C", "C3 E4 G4 C5"), ("G", "G2 D4 G4 B4"), ("A", "A2 C4 E4 A4"),
            ("F", "F2 C4 F4 A4"), ("C", "C3 E4 G4 C5"), ("G", "G2 D4 G4 B4"),
            ("F", "F2 C4 F4 A4"), ("G", "G2 D4 G4 B4")]
    tune = [
        [(0, "E5", .5), (.5, "G5", .5), (1, "C6", 1), (2, "G5", .5), (2.5, "E5", .5),
         (3, "G5", 1)],
        [(0, "D5", .5), (.5, "G5", .5), (1, "B5", 1), (2, "D6", 1), (3, "B5", .5),
         (3.5, "G5", .5)],
        [(0, "C6", .5), (.5, "B5", .5), (1, "A5", 1), (2, "E5", 1), (3, "A5", 1)],
        [(0, "F5", .5), (.5, "A5", .5), (1, "C6", 1.5), (2.5, "A5", .5), (3, "F5", 1)],
        [(0, "E5", .5), (.5, "G5", .5), (1, "C6", .5), (1.5, "E6", .5), (2, "D6", .5),
         (2.5, "C6", .5), (3, "G5", 1)],
        [(0, "B5", .5), (.5, "D6", .5), (1, "G5", 1), (2, "B5", 1), (3, "D6", 1)],
        [(0, "C6", .5), (.5, "A5", .5), (1, "F5", .5), (1.5, "A5", .5), (2, "C6", 1),
         (3, "D6", .5), (3.5, "C6", .5)],
        [(0, "B5", 1), (1, "G5", .5), (1.5, "A5", .5), (2, "B5", 1), (3, "D5", 1)],
    ]
    track = Track(len(bars) * 4 * beat, loop=True)
    kick_sound = kick()
    clap = shaped_noise(0.14, seed=11, low_hz=900, high_hz=5000, curve=9)
    hat = shaped_noise(0.045, seed=12, low_hz=7000, curve=10)
    for bar, (_, chord) in enumerate(bars):
        start = bar * 4 * beat
        notes = chord.split()
        root = note_hz(notes[0])
        for eighth in range(8):
            at = start + eighth * beat / 2
            freq = root * (2 if eighth % 2 else 1)
            track.add(tone(freq, 0.3, PLUCK, curve=5), at, 0.55)
            track.add(hat, at, 0.10 if eighth % 2 else 0.05)
            if eighth % 2:  # the off-beat stab is what makes it bounce
                for name in notes[1:]:
                    track.add(tone(note_hz(name), 0.11, STAB, curve=6), at, 0.07)
        for b in (0, 2, 2.5):
            track.add(kick_sound, start + b * beat, 0.4)
        for b in (1, 3):
            track.add(clap, start + b * beat, 0.22)
        for offset, name, length in tune[bar]:
            track.add(tone(note_hz(name), min(0.5, length * beat), MARIMBA, curve=5),
                      start + offset * beat, 0.42)
    # A short echo keeps the air between the staccato notes from ever falling dead silent.
    track.echo(delay=beat * 0.75, feedback=0.22, taps=2)
    return track


def story_music():
    """Calmer: F major at 84 beats a minute, slow pads, a bell arpeggio with a soft echo and a
    round bass on the half notes. Eight bars, about 23 s."""
    beat = 60 / 84
    bars = ["F2 F3 A3 C4 E4", "C2 E3 G3 C4 E4", "D2 D3 F3 A3 C4", "Bb1 D3 F3 A3 Bb3",
            "F2 F3 A3 C4 F4", "C2 C3 E3 G3 C4", "Bb1 D3 F3 Bb3 D4", "C2 E3 G3 Bb3 C4"]
    arpeggio_order = [1, 2, 3, 4, 3, 2, 1, 2]
    track = Track(len(bars) * 4 * beat, loop=True)
    for bar, chord in enumerate(bars):
        start = bar * 4 * beat
        notes = chord.split()
        for name in notes[1:]:
            track.add(pad(note_hz(name), 4 * beat + 0.9, attack=0.7, release=1.0), start - 0.2,
                      0.11)
        root = note_hz(notes[0])
        for half in range(2):
            track.add(tone(root, 2 * beat, ((1, 1.0), (2, 0.2)), attack=0.03, release=0.3,
                           curve=2.5), start + half * 2 * beat, 0.45)
        for eighth, index in enumerate(arpeggio_order):
            name = notes[index]
            freq = note_hz(name) * 2  # an octave above the pad
            accent = 1.0 if eighth % 4 == 0 else 0.7
            track.add(fm_bell(freq, 0.9, index=1.2, ratio=2.0, curve=4), start + eighth * beat / 2,
                      0.16 * accent)
    track.echo(delay=beat * 0.75, feedback=0.3, taps=3)
    return track


def step(freq):
    """One hop: a short rising 'boop' with the tap of a foot under it; the four directions are
    the same sound at four pitches of one chord."""
    track = Track(0.16)
    track.add(tone(freq, 0.15, ((1, 1.0), (2, 0.18)), attack=0.003, release=0.03, curve=5,
                   glide=-0.35), 0)
    track.add(shaped_noise(0.02, seed=21, high_hz=3000, release=0.008), 0, 0.25)
    return track


def win_jingle():
    """A bright bell run up the C major chord, landing on a shimmering top chord."""
    track = Track(1.25)
    for k, name in enumerate(["C5", "E5", "G5"]):
        track.add(fm_bell(note_hz(name), 0.5, index=1.4, ratio=3.0), k * 0.09, 0.5)
    for name in ["G5", "C6", "E6"]:
        track.add(fm_bell(note_hz(name), 0.95, index=1.0, ratio=2.0, curve=3.5), 0.28, 0.36)
    for k, name in enumerate(["G6", "C7", "E7"]):
        track.add(fm_bell(note_hz(name), 0.35, index=0.6, ratio=2.0), 0.36 + k * 0.07, 0.12)
    return track


def win_or_loose():
    """The moment of truth, neither glad nor sad: two quick tom taps and a suspended chord
    that does not resolve."""
    track = Track(0.75)
    for k, freq in enumerate((196.0, 262.0)):
        track.add(tone(freq, 0.16, ((1, 1.0), (1.5, 0.25)), attack=0.002, release=0.03,
                       curve=7, glide=0.4), k * 0.1, 0.7)
    for name in ["C5", "F5", "G5"]:
        track.add(tone(note_hz(name), 0.52, MARIMBA, attack=0.004, release=0.06, curve=3.5),
                  0.2, 0.33)
    return track


def water_splash():
    """The rabbit hits the water: a burst of noise that darkens as it falls, then bubbles."""
    track = Track(0.95)
    burst = shaped_noise(0.8, seed=31, attack=0.006, release=0.05, curve=5)
    track.add(sweep_lowpass(burst, 7000, 350), 0, 1.0)
    track.add(shaped_noise(0.12, seed=32, low_hz=2500, attack=0.002, curve=6), 0, 0.35)
    for k, (at, freq) in enumerate([(0.12, 520), (0.2, 700), (0.27, 430), (0.36, 820),
                                    (0.45, 610), (0.55, 900)]):
        track.add(tone(freq, 0.07, attack=0.003, release=0.015, curve=3, glide=-0.5), at,
                  0.22 - 0.02 * k)
    return track


def button_tap():
    """A soft wooden 'tok' under the finger: a short, falling marimba note with a breath of
    noise, over in a few hundredths of a second."""
    track = Track(0.07)
    track.add(tone(note_hz("A5"), 0.06, MARIMBA, attack=0.002, release=0.02, curve=7,
                   glide=-0.2), 0)
    track.add(shaped_noise(0.012, seed=41, low_hz=1500, high_hz=6000, release=0.006), 0, 0.2)
    return track


SOUNDS = {
    "music_home": (home_music, (MUSIC_PEAK_DB, MUSIC_RMS_DB), 1),
    "music_story": (story_music, (MUSIC_PEAK_DB, MUSIC_RMS_DB), 1),
    "step_up": (lambda: step(note_hz("G5")), (EFFECT_PEAK_DB,), 3),
    "step_right": (lambda: step(note_hz("E5")), (EFFECT_PEAK_DB,), 3),
    "step_left": (lambda: step(note_hz("D5")), (EFFECT_PEAK_DB,), 3),
    "step_down": (lambda: step(note_hz("C5")), (EFFECT_PEAK_DB,), 3),
    "win": (win_jingle, (EFFECT_PEAK_DB,), 3),
    "win_or_loose": (win_or_loose, (EFFECT_PEAK_DB,), 3),
    "water_splash": (water_splash, (EFFECT_PEAK_DB,), 3),
    "button_tap": (button_tap, (TAP_PEAK_DB,), 3),
}


def write_wav(path, samples):
    frames = bytearray()
    for s in samples:
        value = int(round(max(-1.0, min(1.0, s)) * 32767))
        frames += value.to_bytes(2, "little", signed=True)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(bytes(frames))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data", "sounds")
    os.makedirs(folder, exist_ok=True)
    with tempfile.TemporaryDirectory() as scratch:
        for name, (make, loudness, quality) in SOUNDS.items():
            wav = os.path.join(scratch, name + ".wav")
            write_wav(wav, make().normalise(*loudness).samples)
            ogg = os.path.join(folder, name + ".ogg")
            subprocess.run(["sox", wav, "-C", str(quality), ogg], check=True)
            # Variable bit rate near the Ogg's quality; lame's header tells a decoder how many
            # samples of its own it put at both ends, so a loop still meets itself.
            mp3 = os.path.join(folder, name + ".mp3")
            subprocess.run(["lame", "--quiet", "-V", str(MP3_QUALITY.get(quality, 1)), wav, mp3], check=True)
            for encoded in (ogg, mp3):
                print(f"{encoded}: {os.path.getsize(encoded)} bytes")


if __name__ == "__main__":
    main()
