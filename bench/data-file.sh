# Sourced by the viewer benchmarks: makes (once) the data file of 1,000,000 samples they share and
# sets $data to its path.
data=${VZ3_BENCH_OUT:?run through bench/run}/data-1M.DAT
if [[ ! -s "$data" ]]; then
  echo "making $data (1,000,000 lines)..."
  /usr/bin/python3 "$VZ3_ROOT/bench/make-data-file" "$data.part" 1000000
  mv "$data.part" "$data"
fi
# measure NAME CMD...: one run; appends "NAME elapsed_s cpu_s peak_kb" to $results.
measure() {
  local name=$1; shift
  /usr/bin/time -f "$name %e %U %S %M" -a -o "$results.raw" "$@" >/dev/null
}
# The medians of each name's elapsed, CPU (user + system) seconds and peak memory.
medians() {
  awk '{ e[$1] = e[$1] " " $2; c[$1] = c[$1] " " ($3 + $4); m[$1] = m[$1] " " $5 }
       function med(s,   a, n, i, j, t) { n = split(s, a, " "); for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }; return a[int((n + 1) / 2)] }
       END { for (k in e) printf "%s %.3f %.3f %d\n", k, med(e[k]), med(c[k]), med(m[k]) }' "$results.raw"
}
