#!/usr/bin/env python3
"""The project-cost study of vraxsim, in Python, spread over a dask cluster.

The iterations are cut into a fixed number of blocks (--blocks, never the
number of workers).  Each input draws from its own stream of the keyed
generator (Generator(seed, stream=j)), and block b draws positions
b L ... (b + 1) L - 1 of each, where L is the block length: every value
depends only on its input and its iteration, on whichever worker runs it.
The blocks' samples are gathered in block order and reduced with the
package's reductions.  So the report is the same, bit for bit, for any
number of workers and for any number of blocks (apart from the line that
names them), and the same as a run of the blocks in one process (--serial).

    python3 study.py [--seed N] [--iterations N] [--blocks N]
                     [--workers N | --scheduler ADDRESS | --serial] [--timing]

By default it starts a LocalCluster of --workers worker processes on this
machine (loopback only, no dashboard); --scheduler ADDRESS (such as
tcp://10.0.0.5:8786) uses a running cluster instead, whose workers need
numpy and vraxdll installed.
"""

import argparse
import math
import sys
import time
from concurrent.futures import ThreadPoolExecutor

import numpy as np

import vraxdll

INPUTS = [  # name, law
    ("duration (days)", "triangular(40, 55, 90)"),
    ("productivity factor", "0.7 + 0.5 x beta(5, 2)"),
    ("crew cost (per day)", "normal(4200, 300)"),
    ("material price (A/unit)", "lognormal(mean 45, sd 9)"),
    ("equipment hire (B)", "uniform(30000, 45000)"),
    ("exchange rate A", "normal(1.10, 0.04), corr. 0.65"),
    ("exchange rate B", "normal(0.86, 0.03), with A"),
    ("risk delay (days)", "bernoulli(0.2) x geometric(0.1)"),
]
COLUMNS = len(INPUTS) + 1  # the inputs, then the cost
LEVELS = [0.01, 0.05, 0.10, 0.25, 0.50, 0.75, 0.90, 0.95, 0.99]
MATERIAL_UNITS = 1800.0
# The lognormal price by its own mean and sd: the parameters of its logarithm.
PRICE_SIGMA = math.sqrt(math.log1p((9.0 / 45.0) ** 2))
PRICE_MU = math.log(45.0) - PRICE_SIGMA ** 2 / 2
RATES_MEAN = [1.10, 0.86]
RATES_COV = [[0.04 ** 2, 0.65 * 0.04 * 0.03], [0.65 * 0.04 * 0.03, 0.03 ** 2]]


def simulate_block(seed, start, n):
    """The inputs and the cost of iterations start ... start + n - 1: an
    (n, 9) array, the cost in thousands last.  Stream j of the seed serves
    input j (the two exchange rates are one bivariate input, the risk's
    occurrence and its delay two inputs)."""
    def stream(j):
        return vraxdll.Generator(seed, stream=j).jumped(start)

    duration = stream(0).triangular(40, 55, 90, size=n)
    productivity = 0.7 + 0.5 * stream(1).beta(5, 2, size=n)
    crew = stream(2).normal(4200, 300, size=n)
    price = stream(3).lognormal(PRICE_MU, PRICE_SIGMA, size=n)
    equipment = stream(4).uniform(30000, 45000, size=n)
    rates = stream(5).multivariate_normal(RATES_MEAN, RATES_COV, size=n)
    risk = stream(6).bernoulli(0.2, size=n)
    delay = np.where(risk == 1, stream(7).geometric(0.1, size=n), 0).astype(np.float64)
    days = duration / productivity + delay
    cost = crew * days + MATERIAL_UNITS * price * rates[:, 0] + equipment * rates[:, 1]
    return np.column_stack([duration, productivity, crew, price, equipment, rates[:, 0],
                            rates[:, 1], delay, cost / 1000.0])


def plan(iterations, blocks):
    """The blocks' first iterations and lengths, fixed by the arguments."""
    lengths = [iterations // blocks + (1 if b < iterations % blocks else 0) for b in range(blocks)]
    starts = [sum(lengths[:b]) for b in range(blocks)]
    return starts, lengths


def run_serial(seed, starts, lengths):
    return [simulate_block(seed, s, n) for s, n in zip(starts, lengths)]


def run_on_cluster(client, seed, starts, lengths):
    futures = client.map(simulate_block, [seed] * len(starts), starts, lengths, pure=False)
    # In block order, straight from the workers (through the scheduler, the
    # samples would travel twice).
    return client.gather(futures, direct=True)


def warm_up():
    """Loads the library and runs a small block on a worker, before the
    timing starts."""
    return simulate_block(1, 0, 10).shape


def round_width(span):
    """A round class width of at least span / 12: 1, 2, 2.5 or 5 times a power of ten."""
    if not span > 0:
        return 1.0
    scale = 1e-6
    while True:
        for step in (1.0, 2.0, 2.5, 5.0):
            if step * scale * 12.0 >= span:
                return step * scale
        scale *= 10.0


def report(seed, lengths, sample):
    """The study's report, as text.  The rank correlations and the
    convergence checkpoints are reduced on threads: the library runs without
    the GIL, and each result is the same whichever thread forms it."""
    n = len(sample)
    cost = np.ascontiguousarray(sample[:, -1])
    columns = [np.ascontiguousarray(sample[:, j]) for j in range(len(INPUTS))]
    parts = min(n // 25, 20)
    checkpoints = [(n * k // parts, n * k // parts - n * (k - 1) // parts)
                   for k in range(2, parts + 1)]
    with ThreadPoolExecutor(max_workers=8) as pool:
        rho = np.array(list(pool.map(lambda x: vraxdll.spearman(x, cost), columns)))
        changes = list(pool.map(lambda c: vraxdll.convergence(cost[:c[0]], left_out=c[1]),
                                checkpoints))
    lines = [f"parallel study: project cost, {n} iterations in {len(lengths)} blocks "
             f"of up to {max(lengths)}",
             f"seed {seed}; input j draws from stream j, iteration i from its position i",
             ""]
    stat = vraxdll.statistics(sample)
    lines.append(f"{'Inputs':33s} {'distribution':30s} {'mean':>14s} {'sd':>11s}")
    for j, (name, law) in enumerate(INPUTS):
        lines.append(f"  {name:31s} {law:30s} {stat.mean[j]:14.4f} {stat.sd[j]:11.4f}")
    c = -1
    lines += ["", "Project cost (thousands)",
              f"  {'mean':30s} {stat.mean[c]:14.3f}",
              f"  {'standard deviation':30s} {stat.sd[c]:14.3f}",
              f"  {'skewness':30s} {stat.skewness[c]:14.4f}",
              f"  {'excess kurtosis':30s} {stat.kurtosis[c]:14.4f}",
              f"  {'minimum':30s} {stat.min[c]:14.3f}",
              f"  {'maximum':30s} {stat.max[c]:14.3f}",
              f"  {'coefficient of variation':30s} {stat.cv[c]:14.5f}",
              f"  {'iterations used':30s} {stat.count[c]:14d}",
              f"  {'95 % confidence limits, mean':30s} {stat.mean_limits[0][c]:14.3f} to "
              f"{stat.mean_limits[1][c]:.3f}",
              f"  {'95 % confidence limits, sd':30s} {math.sqrt(stat.variance_limits[0][c]):14.3f}"
              f" to {math.sqrt(stat.variance_limits[1][c]):.3f}"]

    q = vraxdll.quantiles(cost, LEVELS)
    lines += ["", "Quantiles of the cost",
              "".join(f"{'P' + str(round(100 * p)):>11s}" for p in LEVELS),
              "".join(f"{v:11.2f}" for v in q)]

    width = round_width(q[-1] - q[0])
    first = math.floor(q[0] / width)
    inner = math.floor(q[-1] / width) + 1 - first
    low, high = first * width, (first + inner) * width
    counts = vraxdll.histogram(cost, low, high, inner + 2).counts
    lines += ["", f"Histogram of the cost (class width {width:g})"]
    top = max(counts.max(), 1)
    for k, count in enumerate(counts):
        if k == 0:
            label = f"<= {low:.1f}"
        elif k == len(counts) - 1:
            label = f"> {high:.1f}"
        else:
            label = f"{low + (k - 1) * width:.1f} - {low + k * width:.1f}"
        lines.append(f"  {label:>17s} {count:9d} |{'#' * round(50 * count / top)}")

    _, order = vraxdll.sort(rho)
    lines += ["", "Inputs ranked by rank correlation with the cost (Spearman)"]
    for rank, j in enumerate(order[::-1], 1):
        bar = ("+" if rho[j] >= 0 else "-") * round(50 * abs(rho[j]))
        lines.append(f"  {rank}. {INPUTS[j][0]:31s} {rho[j]:+.4f} {bar}")

    lines += ["", "Convergence: largest change of the sd, mean and P10/P25/P75/P90 of the cost",
              "since the previous checkpoint, in standard deviations"]
    for (at, _), change in zip(checkpoints, changes):
        lines.append(f"  {at:10d} {change:10.5f}")
    return "\n".join(lines) + "\n"


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--seed", type=int, default=20251222)
    parser.add_argument("--iterations", type=int, default=200_000)
    parser.add_argument("--blocks", type=int, default=16)
    where = parser.add_mutually_exclusive_group()
    where.add_argument("--workers", type=int, default=4,
                       help="worker processes of the LocalCluster (default 4)")
    where.add_argument("--scheduler", metavar="ADDRESS", help="use the cluster at ADDRESS")
    where.add_argument("--serial", action="store_true", help="run the blocks in this process")
    parser.add_argument("--timing", action="store_true",
                        help="print the times of the simulation and the reduction on stderr")
    args = parser.parse_args(argv)
    if not 1 <= args.blocks <= args.iterations:
        parser.error("--blocks must be from 1 to --iterations")

    starts, lengths = plan(args.iterations, args.blocks)
    start = time.perf_counter()
    if args.serial:
        blocks = run_serial(args.seed, starts, lengths)
        workers = 1
    else:
        import logging

        from distributed import Client, LocalCluster

        if args.scheduler:
            client, cluster = Client(args.scheduler), None
        else:
            cluster = LocalCluster(n_workers=args.workers, threads_per_worker=1, processes=True,
                                   host="127.0.0.1", dashboard_address=None,
                                   silence_logs=logging.ERROR)
            client = Client(cluster)
        try:
            workers = len(client.scheduler_info()["workers"])
            client.run(warm_up)
            start = time.perf_counter()
            blocks = run_on_cluster(client, args.seed, starts, lengths)
        finally:
            client.close()
            if cluster is not None:
                cluster.close()
    simulated = time.perf_counter()
    sample = np.concatenate(blocks)
    text = report(args.seed, lengths, sample)
    reduced = time.perf_counter()
    sys.stdout.write(text)
    if args.timing:
        print(f"{workers} worker(s): simulation {simulated - start:.3f} s "
              f"({args.iterations / (simulated - start):.4g} iterations/s), "
              f"reduction {reduced - simulated:.3f} s, "
              f"whole {args.iterations / (reduced - start):.4g} iterations/s", file=sys.stderr)


if __name__ == "__main__":
    main()
