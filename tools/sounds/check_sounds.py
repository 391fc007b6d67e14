#!/usr/bin/env python3
"""Checks the game's sounds as they will be heard: each sound's Ogg file (decoded by sox) and its
MP3 file (decoded by lame, which drops the samples its encoder added at both ends, as browsers
do) are measured. Prints length, peak and loudness per file and fails when a file is missing,
either set is too large, a peak comes within 1 dB of full scale, an effect starts or ends on a
click, a music loop jumps where its end meets its start, or the two forms of a sound differ in
length.

    tools/sounds/check_sounds.py [SOUNDS_FOLDER]"""

import math
import os
import subprocess
import sys
import tempfile

MUSIC = ["music_home", "music_story"]
EFFECTS = ["step_up", "step_down", "step_left", "step_right", "win", "win_or_loose",
           "water_splash", "button_tap"]
MAX_TOTAL_BYTES = 400 * 1024
MAX_PEAK_DB = -1.0
MUSIC_SECONDS = (15.0, 30.0)
# A loop that drops to digital silence between its notes sounds like a hole in the music.
MUSIC_LONGEST_SILENCE = 0.005
# An effect must rise from silence rather than jump: its first sample below -40 dBFS and its first
# half millisecond below -15 dBFS; and it must have died away (below -50 dBFS) over its last 2 ms.
FIRST_SAMPLE_DB = -40.0
ONSET_DB, ONSET_SECONDS = -15.0, 0.0005
TAIL_DB, TAIL_SECONDS = -50.0, 0.002


FORMS = ["ogg", "mp3"]


def decode(path):
    """The file's samples as floats, mono, at the file's own rate."""
    with tempfile.TemporaryDirectory() as scratch:
        if path.endswith(".mp3"):
            wav = os.path.join(scratch, "decoded.wav")
            subprocess.run(["lame", "--quiet", "--decode", path, wav], check=True)
            path = wav
        raw = subprocess.run(["sox", path, "-t", "raw", "-e", "signed", "-b", "16", "-c", "1",
                              "-"], check=True, capture_output=True).stdout
        rate = int(subprocess.run(["soxi", "-r", path], check=True, capture_output=True,
                                  text=True).stdout)
    count = len(raw) // 2
    values = memoryview(raw).cast("h")
    return [values[i] / 32768 for i in range(count)], rate


def db(value):
    return 20 * math.log10(value) if value > 0 else -math.inf


def seam_jump(samples):
    """How much the loop's turn from its last sample to its first stands out: the bend (second
    difference) across the seam over the largest bend in the 10 ms on either side. A cut that
    breaks the wave bends far more sharply than the music around it."""
    window = 441
    around = samples[-window:] + samples[:window]
    bends = [abs(around[i + 2] - 2 * around[i + 1] + around[i]) for i in range(len(around) - 2)]
    seam = (window - 2, window - 1)  # the bends that span the seam
    usual = max(b for i, b in enumerate(bends) if i not in seam)
    return max(bends[i] for i in seam) / usual if usual else 0.0


def longest_silence(samples):
    """The longest run of exactly silent samples, counted round the loop."""
    longest = run = 0
    for s in samples + samples:
        run = run + 1 if s == 0 else 0
        longest = max(longest, run)
    return min(longest, len(samples))


def check(file, is_music, samples, rate, size):
    """Prints one file's figures and gives its faults."""
    faults = []
    length = len(samples) / rate
    peak = max(abs(s) for s in samples)
    rms = math.sqrt(sum(s * s for s in samples) / len(samples))
    print(f"{file:18} {size:7} {length:8.3f} {db(peak):8.2f} {db(rms):7.2f}")
    if db(peak) >= MAX_PEAK_DB:
        faults.append(f"{file}: peak {db(peak):.2f} dBFS is not below {MAX_PEAK_DB}")
    if is_music:
        if not MUSIC_SECONDS[0] <= length <= MUSIC_SECONDS[1]:
            faults.append(f"{file}: {length:.1f} s is outside {MUSIC_SECONDS}")
        silence = longest_silence(samples) / rate
        if silence > MUSIC_LONGEST_SILENCE:
            faults.append(f"{file}: falls silent for {silence * 1000:.0f} ms")
        jump = seam_jump(samples)
        if jump > 1.0:
            faults.append(f"{file}: the loop's seam jumps {jump:.2f}x its neighbours")
    else:
        onset = samples[:int(ONSET_SECONDS * rate)]
        tail = samples[-int(TAIL_SECONDS * rate):]
        for where, part, limit in (("first sample", samples[:1], FIRST_SAMPLE_DB),
                                   ("onset", onset, ONSET_DB), ("tail", tail, TAIL_DB)):
            level = db(max(abs(s) for s in part))
            if level >= limit:
                faults.append(f"{file}: {where} at {level:.1f} dBFS clicks")
    return faults


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "sounds")
    faults = []
    totals = {form: 0 for form in FORMS}
    print(f"{'sound':18} {'bytes':>7} {'seconds':>8} {'peak dB':>8} {'rms dB':>7}")
    for name in MUSIC + EFFECTS:
        lengths = {}
        for form in FORMS:
            file = f"{name}.{form}"
            path = os.path.join(folder, file)
            if not os.path.isfile(path):
                faults.append(f"{file}: missing")
                continue
            size = os.path.getsize(path)
            totals[form] += size
            samples, rate = decode(path)
            lengths[form] = len(samples)
            faults += check(file, name in MUSIC, samples, rate, size)
        if len(set(lengths.values())) > 1:
            faults.append(f"{name}: its forms differ in length: {lengths} samples")
    for form, total in totals.items():
        print(f"total {form} {total} bytes")
        if total > MAX_TOTAL_BYTES:
            faults.append(f"all {form} sounds: {total} bytes is over {MAX_TOTAL_BYTES}")
    for fault in faults:
        print("FAULT " + fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
