# The references of the load benchmark, timed inside Python on the same file:
#   reference.py load FILE ROUNDS   pandas.read_csv, prints "pandas_ms N" per round
#   reference.py memory FILE        one read_csv, prints the process's peak memory "pandas_peak_kb N"
#   reference.py plot FILE ROUNDS   read_csv, plot PV/SV and MV (second axis) with time labels, draw
import resource, sys, time
import pandas as pd

mode, path = sys.argv[1], sys.argv[2]
rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 1

def load():
    return pd.read_csv(path, sep='\t', header=None)

if mode == "memory":
    df = load()
    print("pandas_peak_kb", resource.getrusage(resource.RUSAGE_SELF).ru_maxrss)
elif mode == "load":
    for _ in range(rounds):
        t = time.perf_counter()
        df = load()
        print("pandas_ms %.2f" % ((time.perf_counter() - t) * 1000))
        del df
elif mode == "plot":
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    for _ in range(rounds):
        t = time.perf_counter()
        df = load()
        fig, ax = plt.subplots(figsize=(12.8, 8.0), dpi=100)
        ax.plot(df[3], label="PV")
        ax.plot(df[2], label="SV")
        ax2 = ax.twinx()
        ax2.plot(df[4], label="MV", color="green")
        ticks = [int(i * (len(df) - 1) / 8) for i in range(9)]
        ax.set_xticks(ticks)
        ax.set_xticklabels([df[0][i] + " " + df[1][i] for i in ticks])
        fig.canvas.draw()
        print("plot_ms %.2f" % ((time.perf_counter() - t) * 1000))
        plt.close(fig)
        del df
