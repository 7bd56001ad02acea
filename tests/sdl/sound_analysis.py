"""What the audio device got, against what the card played.

The device's samples (SDL's disk driver's file: signed 16-bit, little-endian, mono) are the card's
samples turned to the device's rate as platform/sdl/sdl_resampler.h says, computed again here
from the take (the card's samples from its start).
"""
import struct


def device_samples(path):
    data = open(path, 'rb').read()
    return list(struct.unpack('<%dh' % (len(data) // 2), data[:len(data) // 2 * 2]))


def resampled(card, rate_from, rate_to, count):
    """The first `count` device samples after the card started, from its samples `card`."""
    out = []
    for k in range(count):
        i, r = divmod(k * rate_from, rate_to)
        if i >= len(card):
            break
        before = card[i - 1] if i > 0 else 128
        out.append(256 * (before * (rate_to - r) + card[i] * r) // rate_to - 32768)
    return out


def find_start(device, card, rate_from, rate_to):
    """Where in `device` the card's start lies, or None: the one place from which the device
    holds exactly the card's samples resampled, up to the last sound in them."""
    first_card = next((i for i, s in enumerate(card) if s != 128), None)
    first_device = next((i for i, s in enumerate(device) if s != 0), None)
    if first_card is None or first_device is None:
        return None
    last_card = max(i for i, s in enumerate(card) if s != 128)
    count = (last_card + 2) * rate_to // rate_from + 2
    expected = resampled(card, rate_from, rate_to, count)
    lead = next(i for i, s in enumerate(expected) if s != 0)
    start = first_device - lead
    if start >= 0 and device[start:start + len(expected)] == expected:
        return start
    return None


def tone_frequency(samples, rate):
    """The frequency of a tone from its rising zero crossings (interpolated), in Hz."""
    crossings = []
    for i in range(1, len(samples)):
        a, b = samples[i - 1], samples[i]
        if a < 0 <= b:
            crossings.append(i - 1 + (-a) / (b - a))
    if len(crossings) < 3:
        return 0.0
    return (len(crossings) - 1) * rate / (crossings[-1] - crossings[0])


def sounding_runs(samples, rate, gap_seconds=0.05, threshold=64):
    """The stretches [begin, end) of `samples` with sound in them, split by gaps of at least
    `gap_seconds` of near silence."""
    gap = int(gap_seconds * rate)
    runs, begin, quiet = [], None, 0
    for i, s in enumerate(samples):
        if abs(s) > threshold:
            if begin is None:
                begin = i
            quiet = 0
            last = i
        elif begin is not None:
            quiet += 1
            if quiet >= gap:
                runs.append((begin, last + 1))
                begin, quiet = None, 0
    if begin is not None:
        runs.append((begin, last + 1))
    return runs
