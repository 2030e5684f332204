#!/usr/bin/env python3
"""Ratings after one game, written from the rule alone: every pair of players scores 1, 0.5 or 0
by their final scores against the expectation 1 / (1 + 10^((Rb - Ra) / 400)); a player's change
is K times the sum over the other players, divided by their number, rounded half away from zero.
Usage: elo_model.py K NAME:RATING:SCORE... ; prints NAME DELTA NEW per player, in order."""
import math
import sys

k = float(sys.argv[1])
players = [(n, int(r), int(s)) for n, r, s in (a.split(":") for a in sys.argv[2:])]
for name, rating, score in players:
    total = 0.0
    for other, other_rating, other_score in players:
        if other == name:
            continue
        expected = 1.0 / (1.0 + 10.0 ** ((other_rating - rating) / 400.0))
        actual = 1.0 if score > other_score else 0.5 if score == other_score else 0.0
        total += k * (actual - expected) / (len(players) - 1)
    delta = int(math.copysign(math.floor(abs(total) + 0.5), total))
    print(name, delta, rating + delta)
