#!/usr/bin/env python3
"""Prints the side-by-side table and the scaling table from the JSON output
of vrax_bench (run with repetitions): the median of the repetitions of each
benchmark, our export against its peer, the ratio and its target."""
import json
import math
import sys

N = 32767

# export, our benchmark, peer label, peer benchmark (None: no peer), target
PAIRS = [
    ("VRAXUNIFORM", "BM_VRAXUNIFORM", "best-case step, out of line", "BM_best_case_step", 1.5),
    ("VRAXUNIFORM", "BM_VRAXUNIFORM", "gsl minstd uniform", "BM_gsl_minstd", None),
    ("VRAXUNIFORM", "BM_VRAXUNIFORM", "std::minstd_rand0 uniform", "BM_std_minstd_rand0", None),
    ("VRAXTRIANG", "BM_VRAXTRIANG", "inversion on gsl minstd", "BM_gsl_minstd_triangular_inversion", None),
    ("VRAXSETSEED", "BM_VRAXSETSEED", "gsl_rng_set minstd", "BM_gsl_rng_set_minstd", None),
    ("VRAXGETSEED", "BM_VRAXGETSEED", "gsl_rng_state minstd", "BM_gsl_rng_state_minstd", None),
    ("VRAXNORMAL", "BM_VRAXNORMAL", "gsl_ran_gaussian_ziggurat", "BM_gsl_ran_gaussian_ziggurat_minstd", 0.85),
    ("VRAXNORMAL", "BM_VRAXNORMAL", "std::normal_distribution", "BM_std_normal_distribution_minstd_rand0", None),
    ("VRAXLOGNORMAL", "BM_VRAXLOGNORMAL_1_1", "gsl_ran_lognormal", "BM_gsl_ran_lognormal_minstd", None),
    ("VRAXBETA(2,3)", "BM_VRAXBETA_2_3", "gsl_ran_beta", "BM_gsl_ran_beta_2_3_minstd", 1.0),
    ("VRAXYESNO(0.3)", "BM_VRAXYESNO_0_3", "gsl_ran_bernoulli", "BM_gsl_ran_bernoulli_0_3_minstd", 0.5),
    ("VRAXGEOMETRIC(0.5)", "BM_VRAXGEOMETRIC_0_5", "gsl_ran_geometric", "BM_gsl_ran_geometric_0_5_minstd", 0.5),
    ("VRAXCRNORMAL", "BM_VRAXCRNORMAL", "two ziggurat normals", "BM_two_gsl_ziggurat_normals_minstd", 1.0),
    ("VRAXCRNORMAL", "BM_VRAXCRNORMAL", "gsl_ran_bivariate_gaussian", "BM_gsl_ran_bivariate_gaussian_minstd", None),
    ("(RNBIN n=1000)", "BM_RNBIN_1000_0_3", "gsl_ran_binomial", "BM_gsl_ran_binomial_1000_0_3_minstd", None),
    ("VRAXSTAT", f"BM_VRAXSTAT/n:{N}/nvar:1", "gsl float 5 statistics", f"BM_gsl_float_summary/n:{N}/nvar:1", 0.2),
    ("VRAXSTAT nvar=8", f"BM_VRAXSTAT/n:{N}/nvar:8", "gsl float 5 statistics", f"BM_gsl_float_summary/n:{N}/nvar:8", 0.2),
    ("VRAXQTIL 4 props", f"BM_VRAXQTIL_middle/n:{N}", "gsl_sort_float + 4 quantiles", f"BM_gsl_sort_quantiles_middle/n:{N}", 0.5),
    ("VRAXQTIL 0.05,0.2", f"BM_VRAXQTIL_lower_tail/n:{N}", "gsl_sort_float + 2 quantiles", f"BM_gsl_sort_quantiles_lower_tail/{N}", 0.5),
    ("VRAXSORT", f"BM_VRAXSORT/n:{N}", "gsl_sort_float_index on abs(x)", f"BM_gsl_sort_float_index_abs/n:{N}", 0.8),
    ("VRAXSORT", f"BM_VRAXSORT/n:{N}", "std::sort of an index by abs(x)", f"BM_std_sort_index_by_absolute_value/{N}", None),
    ("VRAXSPEAR", f"BM_VRAXSPEAR/n:{N}", "gsl_stats_float_spearman", f"BM_gsl_stats_float_spearman/n:{N}", 0.7),
    ("VRAXHIST K=50", f"BM_VRAXHIST/n:{N}/k:50", "gsl histogram K=50", f"BM_gsl_histogram/n:{N}/k:50", 1.2),
    ("VRAXHIST K=30000", f"BM_VRAXHIST/n:{N}/k:30000", "VRAXHIST K=50", f"BM_VRAXHIST/n:{N}/k:50", 2.0),
    ("VRAXHIST K=30000", f"BM_VRAXHIST/n:{N}/k:30000", "gsl histogram K=30000", f"BM_gsl_histogram/n:{N}/k:30000", None),
    ("VRAXCNVERR", f"BM_VRAXCNVERR/n:{N}", "none", None, None),
]

# The fills of the modern interface, 10^6 deviates, against a loop of their
# export.
PAIRS += [
    ("vrax_uniform", "BM_vrax_uniform", "loop of VRAXUNIFORM", "BM_loop_VRAXUNIFORM", 0.25),
    ("vrax_triangular", "BM_vrax_triangular", "loop of VRAXTRIANG", "BM_loop_VRAXTRIANG", 0.35),
    ("vrax_normal", "BM_vrax_normal", "loop of VRAXNORMAL", "BM_loop_VRAXNORMAL", 0.7),
    ("vrax_yes_no", "BM_vrax_yes_no", "loop of VRAXYESNO", "BM_loop_VRAXYESNO", 0.35),
    ("vrax_lognormal", "BM_vrax_lognormal", "loop of VRAXLOGNORMAL", "BM_loop_VRAXLOGNORMAL", 0.7),
    ("vrax_geometric", "BM_vrax_geometric", "loop of VRAXGEOMETRIC", "BM_loop_VRAXGEOMETRIC", None),
    ("vrax_beta(2,3)", "BM_vrax_beta", "loop of VRAXBETA", "BM_loop_VRAXBETA", 0.5),
    ("vrax_correlated_normals", "BM_vrax_correlated_normals", "loop of VRAXCRNORMAL",
     "BM_loop_VRAXCRNORMAL", None),
]

# Fills against a peer that draws one deviate per call: the fill's time per
# iteration is divided by its 10^6 deviates (modern_fills_bench.cpp).
FILL_SIZE = 1000000
PER_DEVIATE = [
    ("vrax_beta(2,3)", "BM_vrax_beta", "gsl_ran_beta, a deviate", "BM_gsl_ran_beta_2_3_minstd", 0.6),
    ("vrax_geometric(0.5)", "BM_vrax_geometric", "gsl_ran_geometric, a deviate", "BM_gsl_ran_geometric_0_5_minstd", 0.4),
]

# The keyed generator's samplers against GSL's on mt19937, 10^6 values an
# iteration on both sides (keyed_samplers_bench.cpp).
PAIRS += [
    ("vrax_gen_gamma(2.5)", "BM_vrax_gen_gamma_2_5", "gsl_ran_gamma, mt19937", "BM_gsl_ran_gamma_2_5_mt19937", 0.4),
    ("vrax_gen_poisson(3)", "BM_vrax_gen_poisson_3", "gsl_ran_poisson, mt19937", "BM_gsl_ran_poisson_3_mt19937", 0.4),
    ("vrax_gen_binomial(20, 0.3)", "BM_vrax_gen_binomial_20_0_3", "gsl_ran_binomial, mt19937",
     "BM_gsl_ran_binomial_20_0_3_mt19937", 0.4),
]

# Why a target is missed, printed under the table for each row that misses
# it; bench/README.md gives the figures.
MISSES = {
    "VRAXUNIFORM": "the export is the best-case step plus a call through the library's "
                   "symbol table, the check for a first call and A + (B - A) U in double; "
                   "within the noise of this machine the ratio moves between 1.4 and 1.7",
    "VRAXNORMAL": "Kinderman and Ramage leave the main region for U >= 0.884, 11.6 % of "
                  "deviates, each a mispredicted branch and a log or exp, where the "
                  "ziggurat leaves its rectangles far less often; in instructions the "
                  "export is below the ziggurat",
    "VRAXBETA(2,3)": "fewer instructions than gsl_ran_beta, but each attempt of Cheng's BB "
                     "is a dependent chain of about 120 cycles (a division, a logarithm, an "
                     "exponential and four roundings to REAL that the method defines), "
                     "where GSL's two gamma deviates are independent chains",
    "VRAXYESNO(0.3)": "half of gsl_ran_bernoulli is below the best-case uniform step alone; "
                      "the export is one step and one comparison",
    "VRAXGEOMETRIC(0.5)": "83 Ir net against 167 for gsl_ran_geometric: a uniform step, a "
                          "quick logarithm, a product and the check against an integer; the "
                          "ratio moves between 0.45 and 0.53 with the machine",
    "VRAXCRNORMAL": "two Kinderman-Ramage normals (see VRAXNORMAL) and the product by "
                    "the factor, against two ziggurat normals",
    "vrax_normal": "11.6 % of the deviates leave the main region, at about 44 ns each "
                   "(mispredicted branches and a log or exp), in the fill as in the export; "
                   "that is 5.1 ns of the export's 7.4 ns a deviate, which no fill can remove",
    "vrax_gen_uniform n=1e+06": "a block of two doubles is ten rounds of Philox4x32-10; at eight AVX2 "
                                "lanes a block takes about 2.4 ns (vrax_gen_bits: 0.6 ns a word), so "
                                "1.2 ns a double is the floor, and the fill is at it, against a "
                                "std::fill that writes from the cache",
    "vrax_gen_uniform n=1e+08": "the same floor of 1.2 ns a double, the Philox rounds' multiplications, "
                                "against std::fill at the memory's write bandwidth (0.3 ns a double)",
    "vrax_gen_gamma(2.5)": "a value is one Philox4x32-10 block (kind 8, one value a block: "
                           "about 0.09 of gsl_ran_gamma's time, BM_vrax_gen_bits_10e6_blocks) "
                           "and Marsaglia and Tsang's attempt, a dependent chain from the "
                           "ziggurat normal through (1 + c x)^3 to the squeeze, with a "
                           "mispredicted branch and two logarithms for the 8 % of attempts "
                           "the first squeeze leaves open; the ratio moves between 0.40 and "
                           "0.45 with the machine's load",
    "VRAXSTAT": "one pass updates the mean and three sums of powers with every operation "
                "in double and rounded to float, about 110 instructions a row, most of "
                "them conversions between float and double that fix the results",
}

# Scaling rows: label, benchmark name prefix, how the cost should grow.
SCALING = [
    ("VRAXSTAT", "BM_VRAXSTAT/n:{n}/nvar:1", "N"),
    ("gsl 5 statistics", "BM_gsl_float_summary/n:{n}/nvar:1", "N"),
    ("VRAXCNVERR", "BM_VRAXCNVERR/n:{n}", "N"),
    ("VRAXSORT", "BM_VRAXSORT/n:{n}", "N log N"),
    ("gsl index sort abs(x)", "BM_gsl_sort_float_index_abs/n:{n}", "N log N"),
    ("VRAXQTIL 4 props", "BM_VRAXQTIL_middle/n:{n}", "N"),
    ("gsl sort + 4 quantiles", "BM_gsl_sort_quantiles_middle/n:{n}", "N log N"),
    ("VRAXQTIL 0.05,0.2", "BM_VRAXQTIL_lower_tail/n:{n}", "N"),
    ("VRAXSPEAR", "BM_VRAXSPEAR/n:{n}", "N log N"),
    ("gsl spearman", "BM_gsl_stats_float_spearman/n:{n}", "N log N"),
    ("VRAXHIST K=50", "BM_VRAXHIST/n:{n}/k:50", "N"),
    ("gsl histogram K=50", "BM_gsl_histogram/n:{n}/k:50", "N"),
]
SIZES = [1000, 4000, 16000, 32767]

# The elementary functions (bench/elementary_bench.cpp): label, our
# benchmark, the C library's; times are per 4096 calls.
ELEMENTARY = [
    ("log(u), u a float in (0, 1)", "BM_vrax_log", "BM_glibc_log"),
    ("quick_log(u)", "BM_vrax_quick_log", "BM_glibc_log"),
    ("exp(v), v in (-10, 10)", "BM_vrax_exp", "BM_glibc_exp"),
    ("quick_exp(v)", "BM_vrax_quick_exp", "BM_glibc_exp"),
    ("pow(u, e), e in (0.05, 20)", "BM_vrax_pow", "BM_glibc_pow"),
    ("sin(p pi/2), p in (0, 1)", "BM_vrax_sin", "BM_glibc_sin"),
    ("cos(p pi/2), p in (0, 1)", "BM_vrax_cos", "BM_glibc_cos"),
]
ELEMENTARY_CALLS = 4096
CLASSES = [10, 50, 300, 3000, 30000]

# The modern interface's reductions (vrax.h), at the sizes of their targets:
# function, our benchmark, peer label, peer benchmark, target.
M = 10**7
MODERN_PAIRS = [
    ("vrax_statistics_f64", f"BM_vrax_statistics_f64/n:{M}", "gsl 5 statistics, double",
     f"BM_gsl_stats_summary_f64/n:{M}", 0.25),
    ("vrax_quantiles 4 props", f"BM_vrax_quantiles_4/n:{M}", "std::nth_element at 4 positions",
     f"BM_std_nth_element_4/n:{M}", 1.2),
    ("vrax_quantiles 4 props", f"BM_vrax_quantiles_4/n:{M}", "gsl_sort_float + 4 quantiles",
     f"BM_gsl_sort_float_quantiles_4/n:{M}", 0.3),
    ("vrax_spearman_f64", "BM_vrax_spearman_f64/n:1000000", "gsl_stats_spearman, N = 10^6",
     "BM_gsl_stats_spearman/n:1000000", 0.6),
    ("vrax_histogram K=50", f"BM_vrax_histogram/n:{M}/k:50", "gsl histogram K=50",
     f"BM_gsl_histogram_open_ends/n:{M}/k:50", 1.0),
    ("vrax_histogram K=10^5", f"BM_vrax_histogram/n:{M}/k:100000", "vrax_histogram K=50",
     f"BM_vrax_histogram/n:{M}/k:50", 1.3),
]
MODERN_SCALING = [
    ("vrax_statistics_f64", "BM_vrax_statistics_f64/n:{n}"),
    ("gsl 5 statistics, double", "BM_gsl_stats_summary_f64/n:{n}"),
    ("vrax_quantiles 4 props", "BM_vrax_quantiles_4/n:{n}"),
    ("std::nth_element 4 positions", "BM_std_nth_element_4/n:{n}"),
    ("vrax_histogram K=50", "BM_vrax_histogram/n:{n}/k:50"),
]
MODERN_SIZES = [10**6, 10**7, 10**8]

# The keyed generator's hot fills (bench/keyed_bench.cpp) at n = 10^6 and
# 10^8 values: fill, our benchmark, peer label, peer benchmark, target.
KEYED_PAIRS = []
for n in (10**6, 10**8):
    KEYED_PAIRS += [
        (f"vrax_gen_uniform n={n:.0e}", f"BM_vrax_gen_uniform/n:{n}", "std::fill of the array",
         f"BM_std_fill_double/n:{n}", 2.0),
        (f"vrax_gen_uniform_f32 n={n:.0e}", f"BM_vrax_gen_uniform_f32/n:{n}", "std::fill of the array",
         f"BM_std_fill_float/n:{n}", None),
        (f"vrax_gen_bits n={n:.0e}", f"BM_vrax_gen_bits/n:{n}", "gsl_rng_get mt19937",
         f"BM_gsl_rng_get_mt19937/n:{n}", None),
        (f"vrax_gen_normal n={n:.0e}", f"BM_vrax_gen_normal/n:{n}", "gsl_ran_gaussian_ziggurat mt19937",
         f"BM_gsl_ran_gaussian_ziggurat_mt19937/n:{n}", 0.4),
        (f"vrax_gen_exponential n={n:.0e}", f"BM_vrax_gen_exponential/n:{n}", "gsl_ran_exponential mt19937",
         f"BM_gsl_ran_exponential_mt19937/n:{n}", None),
    ]


def load(path):
    with open(path) as f:
        data = json.load(f)
    times, single = {}, {}
    scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
    for b in data["benchmarks"]:
        ns = b["cpu_time"] * scale[b["time_unit"]]
        name = b.get("run_name", b["name"])
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") == "median":
                times[name] = ns
        else:
            single.setdefault(name, []).append(ns)
    for name, values in single.items():  # no repetitions: the one run
        times.setdefault(name, sorted(values)[len(values) // 2])
    return data.get("context", {}), times


def show(ns):
    if ns is None:
        return "-"
    for unit, size in (("ms", 1e6), ("us", 1e3)):
        if ns >= size:
            return f"{ns / size:.3g} {unit}"
    return f"{ns:.3g} ns"


def table(rows, header):
    widths = [max(len(str(r[i])) for r in rows + [header]) for i in range(len(header))]
    line = lambda r: "| " + " | ".join(str(c).ljust(w) for c, w in zip(r, widths)) + " |"
    print(line(header))
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for r in rows:
        print(line(r))


def pair_rows(pairs, times):
    rows = []
    for export, ours, peer, theirs, target in pairs:
        a = times.get(ours)
        b = times.get(theirs) if theirs else None
        ratio = a / b if a is not None and b else None
        met = "-" if target is None or ratio is None else ("yes" if ratio <= target else "no")
        rows.append([export, peer, show(a), show(b), f"{ratio:.2f}" if ratio else "-",
                     f"<= {target}" if target else "-", met])
    return rows


def modern(times):
    rows = [r for r in pair_rows(MODERN_PAIRS, times) if r[2] != "-"]
    if not rows:
        return
    print("\nThe modern interface's reductions, N = 10^7 unless stated\n")
    table(rows, ["function", "peer", "ours", "peer time", "ours/peer", "target", "met"])
    print("\nScaling of the linear ones: time per call, and per element relative to N = 10^6\n")
    rows = []
    for label, pattern in MODERN_SCALING:
        t = [times.get(pattern.format(n=n)) for n in MODERN_SIZES]
        if t[0] is None:
            continue
        base = t[0] / MODERN_SIZES[0]
        per = [f"{v / n:.3g}" if v is not None else "-" for n, v in zip(MODERN_SIZES, t)]
        rel = [f"{v / n / base:.2f}" if v is not None else "-" for n, v in zip(MODERN_SIZES, t)]
        rows.append([label] + [show(v) for v in t] + [" ".join(per), " ".join(rel)])
    table(rows, ["routine"] + ["N=10^6", "N=10^7", "N=10^8"] + ["ns per element", "relative"])


def main():
    context, times = load(sys.argv[1])
    print(f"{context.get('date', '')}  {context.get('num_cpus', '?')} CPUs, "
          f"load {' '.join(f'{v:.1f}' for v in context.get('load_avg', []))}; "
          "median cpu time of the repetitions\n")
    per_deviate = {ours: times[ours] / FILL_SIZE for _, ours, _, _, _ in PER_DEVIATE if ours in times}
    rows = pair_rows(PAIRS, times) + pair_rows([(e, o + "/deviate", p, t, g) for e, o, p, t, g in PER_DEVIATE],
                                               {**times, **{k + "/deviate": v for k, v in per_deviate.items()}})
    table(rows, ["export", "peer", "ours", "peer time", "ours/peer", "target", "met"])
    missed = [r[0] for r in rows if r[-1] == "no"]
    for export in dict.fromkeys(missed):
        print(f"- {export} misses its target: {MISSES.get(export, 'see bench/README.md')}.")

    print("\nScaling: time per call, and per element relative to N = 1000 "
          "(for N log N, per element divided by log2 N); flat means the expected growth\n")
    rows = []
    for label, pattern, growth in SCALING:
        t = [times.get(pattern.format(n=n)) for n in SIZES]
        if t[0] is None:
            continue
        unit = lambda n, v: v / n / (math.log2(n) if growth == "N log N" else 1.0)
        base = unit(SIZES[0], t[0])
        rel = [f"{unit(n, v) / base:.2f}" if v is not None else "-" for n, v in zip(SIZES, t)]
        per = [f"{v / n:.3g}" if v is not None else "-" for n, v in zip(SIZES, t)]
        rows.append([label, growth] + [show(v) for v in t] + [" ".join(per), " ".join(rel)])
    table(rows, ["routine", "growth"] + [f"N={n}" for n in SIZES] + ["ns per element", "relative"])

    print("\nElementary functions, ns per call: ours against the C library's, "
          "independent calls and a chain of dependent calls\n")
    rows = []
    per_call = lambda name: times[name] / ELEMENTARY_CALLS if name in times else None
    for label, ours, theirs in ELEMENTARY:
        row = [label]
        for suffix in ("", "_latency"):
            a, b = per_call(ours + suffix), per_call(theirs + suffix)
            row += [f"{a:.2f}" if a else "-", f"{b:.2f}" if b else "-", f"{a / b:.2f}" if a and b else "-"]
        rows.append(row)
    if any(r[1] != "-" for r in rows):
        table(rows, ["function", "ours", "C library", "ratio", "ours, chained", "C library, chained", "ratio"])

    print(f"\nVRAXHIST at N = {N}: time per call by number of classes K\n")
    rows = []
    for label, pattern in (("VRAXHIST", "BM_VRAXHIST/n:%d/k:{k}" % N), ("gsl histogram", "BM_gsl_histogram/n:%d/k:{k}" % N)):
        rows.append([label] + [show(times.get(pattern.format(k=k))) for k in CLASSES])
    table(rows, ["routine"] + [f"K={k}" for k in CLASSES])
    modern(times)
    keyed(times)


def keyed(times):
    rows = [r for r in pair_rows(KEYED_PAIRS, times) if r[2] != "-"]
    if not rows:
        return
    print("\nThe keyed generator's fills, time per call\n")
    table(rows, ["fill", "peer", "ours", "peer time", "ours/peer", "target", "met"])
    for r in rows:
        if r[-1] == "no":
            print(f"- {r[0]} misses its target: {MISSES.get(r[0], 'see bench/README.md')}.")


if __name__ == "__main__":
    main()
