"""A cost model of three uncertain inputs: draws with a rank correlation,
the sensitivity of the cost to each input, and the spread of the mean and
P90 over Latin hypercube replicates."""
import numpy as np

import vraxdll
from vraxdll import risk

gen = vraxdll.Generator(2027)
inputs = {"days": risk.Triangular.from_percentiles(45.0, 55.0, 80.0),
          "rate": risk.Normal.from_percentiles(1.05, 1.15),
          "price": risk.Lognormal(mean=45.0, sd=9.0)}
print("days:", inputs["days"])
x = risk.sample(inputs, 20_000, gen, correlation={("days", "rate"): 0.5})
cost = x["days"] * x["rate"] + x["price"]
print("P10, P50, P90:", np.round(vraxdll.quantiles(cost, [0.1, 0.5, 0.9]), 2))
print(f"Spearman of days and rate: {vraxdll.spearman(x['days'], x['rate']):.3f}")

s = risk.sensitivity(x, cost)
for name, rho, srrc, share in zip(s.names, s.spearman, s.srrc, s.contribution):
    print(f"{name:5s} rho {rho:6.3f}  SRRC {srrc:6.3f}  share {share:6.3f}")
print(f"R^2 of the rank regression: {s.r2:.4f}")

# Twenty replicates of a 500-row design of a model of two uniform inputs.
design = np.stack([risk.lhs(gen, 500, 2) for _ in range(20)])
y = 40.0 + 30.0 * design[:, :, 0] + 10.0 * design[:, :, 1] ** 2
r = risk.replicates(y, [0.9], confidence=0.95)
for name, est, se, lo, hi in zip(r.statistics, r.estimate, r.se, r.lower, r.upper):
    print(f"{name:7s} {est:8.3f} se {se:.4f}, 95% limits {lo:.3f} to {hi:.3f}")

try:
    risk.Lognormal(45.0, 9.0)
except TypeError as refused:
    print("refused:", str(refused).split(";")[0])
