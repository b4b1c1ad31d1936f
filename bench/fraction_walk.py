#!/usr/bin/env python3
"""The W1r workload of bench_engine in plain Python with fractions.Fraction.

From 1 at the origin, each step sends every point of the last step with
weight 1/4 one step on along k1 = +-1 and k2 = +-1; contributions that meet
are added exactly, a sum that becomes zero leaves no point. Prints the
contributions per second, the points and a check of the exact result (the
sum of the last step is 1, its largest denominator 4^steps).

Usage: fraction_walk.py [STEPS]   (default 300)
"""

import sys
import time
from fractions import Fraction


def walk(steps):
    p = Fraction(1, 4)
    moves = ((1, 0), (-1, 0), (0, 1), (0, -1))
    last = {(0, 0): Fraction(1)}
    contributions = 0
    for _ in range(steps):
        new = {}
        for (k1, k2), q in last.items():
            for d1, d2 in moves:
                key = (k1 + d1, k2 + d2)
                c = p * q
                s = new.get(key)
                new[key] = c if s is None else s + c
            contributions += len(moves)
        last = {k: q for k, q in new.items() if q != 0}
    return last, contributions


def main():
    steps = int(sys.argv[1]) if len(sys.argv) > 1 else 300
    t0 = time.perf_counter()
    last, contributions = walk(steps)
    secs = time.perf_counter() - t0
    total = sum(last.values())
    largest = max(q.denominator for q in last.values())
    ok = total == 1 and largest == 4 ** steps
    print("python-fraction steps=%d contributions=%d seconds=%.2f rate=%.4f Mcontr/s points=%d exact=%s"
          % (steps, contributions, secs, contributions / secs * 1e-6, len(last), "yes" if ok else "NO"))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
