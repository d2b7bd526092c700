"""Draws correlated exchange rates and a lognormal price, reduces the
converted cost, shows a refused argument, and splits a stream into
substreams for the blocks of a parallel run."""
import numpy as np

import vraxdll

stream = vraxdll.Stream(777)
n = 100_000
rate_a, rate_b = stream.correlated_normals(1.10, 0.04, 0.86, 0.03, corr=0.65, size=n)
price = stream.lognormal(mean=45.0, sd=9.0, size=n)
cost = price * rate_a

r = vraxdll.statistics(cost)
print(f"mean {r.mean:.3f}, sd {r.sd:.3f}, "
      f"95% limits of the mean {r.mean_limits[0]:.3f} to {r.mean_limits[1]:.3f}")
print("P10, P50, P90:", np.round(vraxdll.quantiles(cost, [0.1, 0.5, 0.9]), 3))
print(f"rank correlation of the two rates: {vraxdll.spearman(rate_a, rate_b):.4f}")
print(f"convergence over the last 10000: {vraxdll.convergence(cost, left_out=10_000):.5f}")

try:
    vraxdll.quantiles(cost, [0.5, 1.0])
except vraxdll.ArgumentError as refused:  # a ValueError
    print("refused:", refused.headline)
    print("the library's report:" + refused.report)

blocks = stream.spawn(4, spacing=10_000)  # four blocks of 10000 uniforms, no overlap
print("block means:", [round(b.normal(size=2000).mean().item(), 4) for b in blocks])
print("left in the first block:", blocks[0].remaining)
