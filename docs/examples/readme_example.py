import vraxdll

stream = vraxdll.Stream(12345)
days = stream.triangular(low=40, mode=55, high=90, size=2000)
stat = vraxdll.statistics(days)
q90 = vraxdll.quantiles(days, 0.9)
print(f"mean {stat.mean:.2f} days, sd {stat.sd:.2f}, 90 % quantile {q90:.2f}")
