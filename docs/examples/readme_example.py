import vraxdll

vraxdll.set_seed(12345)
days = [vraxdll.triangular(low=40, mode=55, high=90) for _ in range(2000)]
stat = vraxdll.statistics(days)
q90, = vraxdll.quantiles(days, [0.9])
print(f"mean {stat[0]:.2f} days, sd {stat[2]:.2f}, 90 % quantile {q90:.2f}")
