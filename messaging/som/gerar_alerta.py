#!/usr/bin/env python3
"""Writes Alerta.wav, the chat's alert: two short soft tones (our own sound)."""
import math, struct, sys, wave

TAXA = 22050
def tom(freq, segundos, volume=0.35):
    n = int(TAXA * segundos)
    for i in range(n):
        t = i / TAXA
        envelope = min(1.0, i / (0.01 * TAXA)) * math.exp(-4.0 * t)
        yield volume * envelope * (math.sin(2 * math.pi * freq * t) + 0.3 * math.sin(4 * math.pi * freq * t))

amostras = list(tom(880, 0.18)) + [0.0] * int(0.04 * TAXA) + list(tom(1320, 0.30))
with wave.open(sys.argv[1] if len(sys.argv) > 1 else "Alerta.wav", "wb") as w:
    w.setnchannels(1)
    w.setsampwidth(2)
    w.setframerate(TAXA)
    w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, a)) * 32767)) for a in amostras))
