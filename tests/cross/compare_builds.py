#!/usr/bin/env python3
"""Runs two builds of glimbo-cli on the same random panels and compares
everything they give the user, byte for byte: standard output (every
field's text), standard error (every error), the exit status, the samples
file and the histograms file, as CSV or JSON (or that neither wrote one).

Each build is a command prefix, for example
    build/app/cli/glimbo-cli
    "qemu-aarch64-static -L /usr/aarch64-linux-gnu build-aarch64/app/cli/glimbo-cli"
    "node build-wasm/app/cli/glimbo-cli.js"

The panels come from a fixed seed: every law of the reference build's help
on each axis, sigma negative, zero, wrapped and huge, multipliers and seeds
that are hostile texts as well as ordinary ones, 0, 1, 2 and many bins, Ci,
up to 10^6 points (most panels are small, so that a run is bounded), both
decimal separators and texts with the other one. A few panels are period
and stream runs, which show the generator's states themselves, and sweeps of a
small grid (a job inside a job on the processors' threads).

The first difference is printed with its panel (the command line to run
again); the exit status is 1 then, 0 when every panel agreed.
"""

import argparse
import concurrent.futures
import os
import random
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

# Texts of the real fields that parsers and arithmetic have been caught on.
HOSTILE_REALS = [
    "", " ", "-", "+", "x", "1e", "1e+", "--1", "+-1", "- 1", "1 000", "1,5x", "$10", "0x10",
    "0", "-0", "1", "-1", "2", "0{s}5", "-0{s}5", "{s}5", "1{s}", "1{s}5{s}", "1e3", "1E-5", "1e-5000",
    "1e4933", "1e5000", "-1e4933", "1{s}18973149535723176502e+4932", "3{s}6e-4951", "1e-4945",
    "4{s}9406564584124654e-324", "1{s}17549435e-38", "0{s}9999999999999999999", "0{s}99999999999999999999",
    "0{s}2323", "4345", "4345{s}5", "65539", "1099511627776", "18446744073709551616",
    "9223372036854775807", "9223372036854775808", "-9223372036854775809", "123456789012345678901234567890",
    "INF", "-INF", "NAN", "nan", "1e18", "1e19", "1e20", "0{s}5e1", "2{s}5e-1", "  1{s}5  ", "1\n",
]

HOSTILE_INTEGERS = [
    "", " ", "x", "-", "+5", "007", "$FF", "$FFFFFFFF", "$80000000", "0X7fffffff", "1{s}5", "1e3",
    "2147483647", "2147483648", "-2147483648", "-2147483649", "99999999999", "  30", "30 ",
]

# Sigma: negative, zero, small, wrapping in its square (46341^2 > 2^31), huge.
SIGMAS = ["-3", "-1", "0", "1", "2", "3", "7", "100", "46340", "46341", "65536", "65537", "2147483647",
          "-2147483648", "x", "2{s}5", ""]

BINS = ["0", "1", "2", "3", "10", "30", "100", "1000", "-1", "-30", "x", "", "2147483647", "$10"]

CIS = ["0{s}2", "0", "1", "-1", "0{s}5", "1e-300", "1e300", "-0{s}2", "1e4933", "x", "", "NAN"]


def law_names(reference):
    """The laws of the help's --x line ("uniform, rayleigh or none")."""
    text = subprocess.run(reference + ["--help"], capture_output=True, text=True, check=True).stdout
    match = re.search(r"--x LAW, --y LAW, --z LAW\n(.*?)\(no item", text, re.S)
    if not match:
        sys.exit("compare_builds: the reference's help names no laws")
    return re.findall(r"[a-z][a-z0-9-]*", match.group(1).replace(" or ", ", "))


def random_real(rnd, sep):
    """An ordinary real text: digits, a fraction, sometimes an exponent."""
    whole = str(rnd.choice([0, rnd.randrange(10), rnd.randrange(10**rnd.randrange(1, 20))]))
    text = whole
    if rnd.random() < 0.7:
        text += sep + "".join(rnd.choice("0123456789") for _ in range(rnd.randrange(1, 22)))
    if rnd.random() < 0.15:
        text += rnd.choice("eE") + rnd.choice(["", "+", "-"]) + str(rnd.randrange(0, 40))
    if rnd.random() < 0.1:
        text = "-" + text
    return text


def pick(rnd, table, sep, other):
    """A table entry with the separator put in (now and then the wrong one)."""
    return rnd.choice(table).replace("{s}", other if rnd.random() < 0.05 else sep)


def points_text(rnd, limit):
    """Most panels small; a few of 10^5 and 10^6 points, within `limit`."""
    roll = rnd.random()
    if roll < 0.03:
        return pick(rnd, HOSTILE_INTEGERS, ",", ".")
    if roll < 0.05:
        n = rnd.choice([0, 1, 2, 3])
    elif roll < 0.70:
        n = rnd.randrange(1, 2000)
    elif roll < 0.95:
        n = rnd.randrange(2000, 30000)
    elif roll < 0.99:
        n = rnd.randrange(30000, 200000)
    else:
        n = rnd.choice([10**6, 999999, 10**6 - 1 + rnd.randrange(2)])
    return str(min(n, limit))


def make_panel(rnd, laws, limit):
    """One command line (without the program), the files it writes and the
    files it reads (name: text)."""
    sep, other = rnd.choice([(",", "."), (".", ",")])
    args = []
    roll = rnd.random()
    mode = ("histogram" if roll < 0.5 else "scatter" if roll < 0.91 else "period" if roll < 0.95
            else "stream" if roll < 0.98 else "sweep")
    args.append(mode)
    how = rnd.random()
    if how < 0.8:
        args += ["--decimal-separator", sep]
    else:
        sep, other = ".", ","  # the C locale's, and the defaults written with it

    def real(table):
        return pick(rnd, table, sep, other) if rnd.random() < 0.25 else random_real(rnd, sep)

    if rnd.random() < 0.9:
        multiplier = real(HOSTILE_REALS) if rnd.random() < 0.5 else str(rnd.randrange(2, 10**rnd.randrange(2, 13)))
        args += ["--multiplier", multiplier]
    if rnd.random() < 0.9:
        seed = real(HOSTILE_REALS) if rnd.random() < 0.3 else "0" + sep + str(rnd.randrange(1, 10**rnd.randrange(1, 20)))
        args += ["--seed", seed]
    files = []
    if mode == "sweep":
        # A few grid points (now and then a bad line), each a period and a
        # histogram with its verdict on the processors' threads.
        lines = []
        for _ in range(rnd.randrange(1, 5)):
            lines.append(str(rnd.randrange(2, 10**rnd.randrange(2, 9))) + "\t0" + sep + str(rnd.randrange(1, 10**9)))
        if rnd.random() < 0.1:
            lines.append(pick(rnd, HOSTILE_REALS, sep, other) + "\t" + pick(rnd, HOSTILE_REALS, sep, other))
        args = ["sweep", "--grid", "grid.txt", "--table", "table.tsv", "--decimal-separator", sep,
                "--points", str(rnd.randrange(0, 20000)), "--limit", str(rnd.randrange(0, 100000)),
                "--bins", str(rnd.randrange(1, 60)), "--ci", "0" + sep + "2"]
        return args, ["table.tsv"], {"grid.txt": "\n".join(lines) + "\n"}
    if mode == "period":
        args += ["--limit", str(rnd.choice([0, 1, 2, 10, 1000, rnd.randrange(100000)]))]
        return args, files, {}
    if mode == "stream":
        args += ["--count", str(rnd.choice([0, 1, 2, rnd.randrange(1, 5000)]))]
        return args, files, {}
    if rnd.random() < 0.95:
        args += ["--points", points_text(rnd, limit)]
    if rnd.random() < 0.8:
        args += ["--sigma", pick(rnd, SIGMAS, sep, other)]
    if rnd.random() < 0.8:
        args += ["--bins", pick(rnd, BINS, sep, other) if rnd.random() < 0.6 else str(rnd.randrange(1, 300))]
    if rnd.random() < 0.7:
        args += ["--ci", pick(rnd, CIS, sep, other) if rnd.random() < 0.7 else random_real(rnd, sep)]
    for axis in ("--x", "--y", "--z"):
        if rnd.random() < 0.85:
            args += [axis, rnd.choice(laws)]
    ending = ".json" if rnd.random() < 0.3 else ".csv"
    if rnd.random() < 0.7:
        name = ("missing/samples" if rnd.random() < 0.05 else "samples") + ending
        args += ["--samples", name]
        files.append(name)
    if mode == "histogram":
        if rnd.random() < 0.7:
            args += ["--histograms", "histograms" + ending]
            files.append("histograms" + ending)
        if rnd.random() < 0.3:
            args.append("--fit")
    return args, files, {}


def run(prefix, args, folder, timeout, inputs):
    os.makedirs(folder)
    for name, text in inputs.items():
        with open(os.path.join(folder, name), "w") as f:
            f.write(text)
    # A file the user had: it is replaced only by a run that succeeds.
    with open(os.path.join(folder, "samples.csv"), "w") as old:
        old.write("the user's own file\n")
    env = dict(os.environ, LC_ALL="C")
    try:
        done = subprocess.run(prefix + args, cwd=folder, capture_output=True, env=env, timeout=timeout)
    except subprocess.TimeoutExpired:
        return None
    return done


def file_bytes(folder, name):
    path = os.path.join(folder, name)
    if not os.path.isfile(path):
        return None
    with open(path, "rb") as f:
        return f.read()


def first_difference(a, b):
    """Where two byte strings part: the line number and both lines."""
    la, lb = a.split(b"\n"), b.split(b"\n")
    for i, (x, y) in enumerate(zip(la, lb)):
        if x != y:
            return f"line {i + 1}: {x[:200]!r} against {y[:200]!r}"
    return f"one has {len(la)} lines, the other {len(lb)}"


def compare(index, args, files, inputs, reference, candidate, work, timeout):
    """None when both builds gave the same; else what differs."""
    ref_dir = os.path.join(work, f"{index}-ref")
    cand_dir = os.path.join(work, f"{index}-cand")
    r = run(reference, args, ref_dir, timeout, inputs)
    c = run(candidate, args, cand_dir, timeout, inputs)
    try:
        if r is None or c is None:
            return f"{'the reference' if r is None else 'the candidate'} ran past {timeout} s"
        if r.returncode != c.returncode:
            return (f"exit status {r.returncode} against {c.returncode}; "
                    f"stderr {r.stderr[:300]!r} against {c.stderr[:300]!r}")
        if r.stdout != c.stdout:
            return "standard output, " + first_difference(r.stdout, c.stdout)
        if r.stderr != c.stderr:
            return "standard error, " + first_difference(r.stderr, c.stderr)
        for name in sorted(set(files) | {"samples.csv"}):
            x, y = file_bytes(ref_dir, name), file_bytes(cand_dir, name)
            if x != y:
                if x is None or y is None:
                    return f"{name}: written by {'the candidate' if x is None else 'the reference'} only"
                return f"{name}, " + first_difference(x, y)
        return None
    finally:
        shutil.rmtree(ref_dir, ignore_errors=True)
        shutil.rmtree(cand_dir, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("reference", help="the first build's command prefix")
    parser.add_argument("candidate", help="the second build's command prefix")
    parser.add_argument("--panels", type=int, default=1000)
    parser.add_argument("--seed", type=int, default=35)
    parser.add_argument("--jobs", type=int, default=len(os.sched_getaffinity(0)), help="panels run at once")
    parser.add_argument("--max-points", type=int, default=10**6, help="no panel has more points")
    parser.add_argument("--timeout", type=float, default=600, help="seconds one run may take")
    options = parser.parse_args()

    # The prefixes' relative paths are from here; the runs start in folders of their own.
    def absolute(prefix):
        words = shlex.split(prefix)
        return [os.path.abspath(w) if os.path.exists(w) and not os.path.isabs(w) else w for w in words]

    reference, candidate = absolute(options.reference), absolute(options.candidate)
    laws = law_names(reference) + ["none"]
    rnd = random.Random(options.seed)
    panels = [make_panel(rnd, laws, options.max_points) for _ in range(options.panels)]
    start = time.monotonic()
    found = None
    with tempfile.TemporaryDirectory(prefix="glimbo-compare-") as work, \
            concurrent.futures.ThreadPoolExecutor(options.jobs) as pool:
        running = {}
        next_index = 0
        while running or (next_index < len(panels) and found is None):
            while found is None and next_index < len(panels) and len(running) < options.jobs:
                args, files, inputs = panels[next_index]
                running[pool.submit(compare, next_index, args, files, inputs, reference, candidate, work,
                                    options.timeout)] = next_index
                next_index += 1
            done, _ = concurrent.futures.wait(running, return_when=concurrent.futures.FIRST_COMPLETED)
            for future in done:
                index = running.pop(future)
                difference = future.result()
                if difference is not None and (found is None or index < found[0]):
                    found = (index, difference)
    seconds = time.monotonic() - start
    if found is not None:
        index, difference = found
        args = panels[index][0]
        print(f"compare_builds: panel {index} of seed {options.seed} differs: {difference}")
        print("  " + shlex.join(args) + "   (run in an empty folder, LC_ALL=C)")
        for name, text in panels[index][2].items():
            print(f"  {name}: {text!r}")
        print(f"  reference: {shlex.join(reference)}\n  candidate: {shlex.join(candidate)}")
        return 1
    print(f"compare_builds: {len(panels)} panels (seed {options.seed}) the same in both builds, "
          f"{seconds:.0f} s on {options.jobs} jobs")
    return 0


if __name__ == "__main__":
    sys.exit(main())
