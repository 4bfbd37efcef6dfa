# Sourced by the export and data list benchmarks: makes (once) a data file of 1,000,000 samples with
# the benchmarks' generator and sets $data to its path; measure and medians time the programs.
data=${VZ3_BENCH_OUT:?run through bench/run}/data-1M.DAT
[[ -s "$data" && $(wc -l <"$data") -eq 1000000 ]] || "$VZ3_BIN/vz3-gen-data" "$data" 1000000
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
