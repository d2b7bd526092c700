"""Draws correlated exchange rates and a lognormal price, then reduces the
converted cost with the library's statistics."""
import numpy as np

import vraxdll

vraxdll.set_seed(777)
n = 4000
rates = np.array([vraxdll.correlated_normals(1.10, 0.04, 0.86, 0.03, corr=0.65)
                  for _ in range(n)])
price = np.array([vraxdll.lognormal(mean=45.0, sd=9.0) for _ in range(n)])
cost = price * rates[:, 0]

stat = vraxdll.statistics(cost)
print(f"mean {stat[0]:.3f}, sd {stat[2]:.3f}, "
      f"95% limits of the mean {stat[10]:.3f} to {stat[11]:.3f}")
print("P10, P50, P90:", np.round(vraxdll.quantiles(cost, [0.1, 0.5, 0.9]), 3))
print(f"rank correlation of the two rates: {vraxdll.spearman(rates[:, 0], rates[:, 1]):.4f}")
print(f"convergence over the last 400: {vraxdll.convergence(cost, left_out=400):.5f}")
