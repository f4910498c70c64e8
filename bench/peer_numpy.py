"""The NumPy peer for bench/compare.sh: the job of one glimbo-cli run done
the natural NumPy way, with NumPy's own generator.

  peer_numpy.py scatter uniform|rayleigh POINTS
  peer_numpy.py histogram uniform|rayleigh POINTS BINS

scatter: POINTS - 1 points of three axes as 32-bit reals, their means and
variances, the values rescaled by the sum of each axis's extremes.
histogram: POINTS - 1 (X, Z) pairs, means and variances, np.histogram of each
axis, the theory per bin from the distribution's CDF (a flat level for a
uniform axis), both normalised by their largest + smallest cell, U, and the
bins x bins products that the bar chart draws.
"""
import sys

import numpy as np

SIGMA = 2.0
CI = 0.2


def sample(rng, law, count):
    if law == "rayleigh":
        return rng.rayleigh(SIGMA, count).astype(np.float32)
    return rng.random(count, dtype=np.float32)


def scatter(law, points):
    rng = np.random.default_rng(2323)
    n = points - 1
    values = np.stack([sample(rng, law, n) for _ in range(3)], axis=1)
    means = values.mean(axis=0, dtype=np.float64)
    variances = values.var(axis=0, ddof=1, dtype=np.float64)
    scaled = values / (values.max(axis=0) + values.min(axis=0))
    print("means", *means, "variances", *variances, "checksum", float(scaled.sum()))


def normalise(cells):
    return cells / (cells.max() + cells.min())


def histogram(law, points, bins):
    rng = np.random.default_rng(2323)
    n = points - 1
    results = []
    for _ in range(2):
        values = sample(rng, law, n)
        counts, edges = np.histogram(values, bins=bins)
        hist = normalise(counts / n)
        if law == "rayleigh":
            cdf = 1.0 - np.exp(-(edges.astype(np.float64) ** 2) / (2 * SIGMA * SIGMA))
            theory = normalise(np.diff(cdf))
        else:
            hist = hist / 2
            theory = normalise(np.full(bins, 0.5))
        u = CI * float(((hist - theory) ** 2).sum())
        results.append((values.mean(dtype=np.float64), values.var(ddof=1, dtype=np.float64), hist,
                        theory, u))
    (mx, vx, hx, tx, ux), (mz, vz, hz, tz, uz) = results
    bars = np.outer(hx, hz)
    wires = np.outer(tx, tz)
    print("means", mx, mz, "variances", vx, vz, "U", ux, uz, "checksum",
          float(bars.sum() + wires.sum()))


def main(argv):
    if len(argv) == 4 and argv[1] == "scatter":
        scatter(argv[2], int(argv[3]))
    elif len(argv) == 5 and argv[1] == "histogram":
        histogram(argv[2], int(argv[3]), int(argv[4]))
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
