#!/usr/bin/env bash
# Times prieteni on large networks against the floor: cat moving the same
# input and output bytes through a pipe. Prints the ratios, the growth with
# size, the peak memory and the minor page faults, and checks them against
# the targets: exit status 1 when a check is missed; aims are printed only.
# Needs hyperfine, GNU time and python3; bench/README.md has the figures.
#
#   bench/run.sh           the full sizes (a million relations)
#   bench/run.sh --quick   small sizes, figures only: keeps the script working
#   bench/run.sh --large   a network shaped like a real one, 2^23 users and
#                          2^27 relations: 2.1 GB of answers, some 4 GB of
#                          disk and memory, a few minutes
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-full}
scale=1
runs=60
judge=1
case "$mode" in
  full | --large) ;;
  --quick)
    scale=100
    runs=5
    judge=0
    ;;
  *)
    echo "usage: bench/run.sh [--quick | --large]" >&2
    exit 2
    ;;
esac

if ! command -v hyperfine >/dev/null || [ ! -x /usr/bin/time ] || ! command -v python3 >/dev/null; then
  echo "bench/run.sh needs hyperfine, GNU time and python3 (Debian: sudo apt-get install hyperfine time python3)" >&2
  exit 1
fi

cmake --preset release >/dev/null
cmake --build --preset release >/dev/null
prieteni=build/release/prieteni
data=build/bench
mkdir -p "$data"
c++ -O2 -std=c++17 bench/generate.cpp -o "$data/generate"

machine() {
  echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')," \
    "$(free -g | awk '/^Mem:/ {print $2}') GiB, $(uname -sr)"
}

if [ "$mode" = --large ]; then
  # The R-MAT network of the Graph500 benchmark at scale 23, edge factor 16,
  # made again when the generator's source is newer than it; against it,
  # the dense network of the full sizes: a million relations among 100000
  # users.
  large="$data/rmat23.in"
  if [ ! -s "$large" ] || [ bench/generate.cpp -nt "$large" ]; then
    "$data/generate" --rmat 23 134217728 10 42 >"$large.part"
    mv "$large.part" "$large"
  fi
  "$data/generate" 100000 1000000 2 42 >"$data/dense.in"
  machine
  python3 - "$prieteni" "$large" "$data/dense.in" <<'PY'
import os, statistics, subprocess, sys, time

prieteni, large, dense = sys.argv[1:]

def header(path):
    with open(path, "rb") as f:
        users, relations = (int(f.readline()) for _ in range(2))
    return users, relations

def cpu_and_elapsed(path):
    # CPU seconds (user + system) and elapsed seconds of a batch run, from
    # the kernel's account of the process, to the microsecond.
    with open(path, "rb") as stdin, open(os.devnull, "wb") as stdout:
        start = time.perf_counter()
        child = subprocess.Popen([prieteni, "--batch"], stdin=stdin, stdout=stdout)
        _, status, usage = os.wait4(child.pid, 0)
        elapsed = time.perf_counter() - start
    if status != 0:
        sys.exit(f"prieteni --batch < {path}: status {status}")
    return usage.ru_utime + usage.ru_stime, elapsed

def peak_kib(path):
    # Peak KiB of a batch run, from GNU time: a process forked from python
    # would count python's memory in its own.
    with open(path, "rb") as stdin, open(os.devnull, "wb") as stdout:
        done = subprocess.run(["/usr/bin/time", "-f", "%M", prieteni, "--batch"], stdin=stdin,
                              stdout=stdout, stderr=subprocess.PIPE, check=True)
    return int(done.stderr.split()[-1])

def cat_seconds(path):
    with open(os.devnull, "wb") as stdout:
        start = time.perf_counter()
        subprocess.run(["cat", path], stdout=stdout, check=True)
        return time.perf_counter() - start

def median_run(path, times):
    # Peak KiB, and the median CPU and elapsed seconds of `times` runs.
    runs = [cpu_and_elapsed(path) for _ in range(times)]
    return (peak_kib(path),) + tuple(statistics.median(r[i] for r in runs) for i in range(2))

verdict = 0
def check(what, holds):
    global verdict
    print(("meets:  " if holds else "misses: ") + what)
    verdict |= 0 if holds else 1

n, m = header(large)
dense_n, dense_m = header(dense)
cat_seconds(large)  # the input in the page cache, as for the runs
dense_peak, dense_cpu, _ = median_run(dense, 21)
peak, cpu, elapsed = median_run(large, 3)
cat = statistics.median(cat_seconds(large) for _ in range(3))
size = os.path.getsize(large)
per_relation = cpu / m * 1e9
dense_per_relation = dense_cpu / dense_m * 1e9
bound = 8.5 * m + 8 * n + 16 * 2**20
print(f"R-MAT, {n} users, {m} relations, k = 10 ({size / 1e9:.2f} GB of answers), "
      "batch mode, output to /dev/null; medians of 3 runs")
print(f"  peak memory {peak / 1024:.0f} MiB: {peak * 1024 / m:.2f} bytes a relation in all, "
      f"{(peak * 1024 - 8 * n) / m:.2f} besides 8 bytes a user "
      f"(allowed: {bound / 2**20:.0f} MiB, 8.5 bytes a relation, 8 a user and 16 MiB)")
print(f"  CPU {cpu:.2f} s (user + system): {per_relation:.1f} ns a relation; "
      f"elapsed {elapsed:.2f} s")
print(f"  input read at {size / elapsed / 1e6:.0f} MB/s; cat reads it at {size / cat / 1e6:.0f} MB/s")
print(f"the dense network, {dense_n} users, {dense_m} relations (median of 21 runs): "
      f"CPU {dense_cpu * 1000:.1f} ms, {dense_per_relation:.1f} ns a relation, "
      f"peak {dense_peak / 1024:.1f} MiB")
ratio = per_relation / dense_per_relation
check(f"CPU a relation at most twice the dense network's ({ratio:.2f})", ratio <= 2)
check(f"peak memory within 8.5 bytes a relation, 8 a user and 16 MiB ({peak / 1024:.0f} MiB)",
      peak * 1024 <= bound)
sys.exit(verdict)
PY
  exit
fi

# name users relations k
cases=(
  "large $((100000 / scale)) $((1000000 / scale)) 10"
  "tenth $((10000 / scale)) $((100000 / scale)) 10"
  "classic 100 100 2"
)
# The same number of relations, k = 2, with the users numbered densely and
# over wider ranges: each spread network is timed against the dense one.
spread_cases=(
  "dense $((100000 / scale)) $((1000000 / scale)) 2"
  "spread4m $((4000000 / scale)) $((1000000 / scale)) 2"
  "spread50m $((50000000 / scale)) $((1000000 / scale)) 2"
)
for c in "${cases[@]}" "${spread_cases[@]}"; do
  read -r name users relations k <<<"$c"
  "$data/generate" "$users" "$relations" "$k" 42 >"$data/$name.in"
  "$prieteni" <"$data/$name.in" >"$data/$name.out"
done
sparse_n=$((200000000 / scale))
printf '%s 2 1\n1 %s\n5 7\n' "$sparse_n" "$sparse_n" >"$data/sparse.in"

# Median seconds of each of two commands, timed in alternating rounds so
# that a slow spell of a shared machine weighs on both alike.
medians() {
  local round times=()
  for round in 1 2 3 4 5; do
    # Its warnings about runs too short to time precisely are left out.
    if ! hyperfine --style none --warmup 2 --runs $((runs / 5)) \
      --export-json "$data/h$round.json" "$1" "$2" >/dev/null 2>"$data/hyperfine.err"; then
      cat "$data/hyperfine.err" >&2
      return 1
    fi
    times+=("$data/h$round.json")
  done
  python3 - "${times[@]}" <<'PY'
import json, statistics, sys
runs = [[], []]
for path in sys.argv[1:]:
    for i, result in enumerate(json.load(open(path))["results"]):
        runs[i] += result["times"]
print(statistics.median(runs[0]), statistics.median(runs[1]))
PY
}
# Peak memory in KiB and minor page faults of one run, the output to /dev/null.
peak_and_faults() { /usr/bin/time -f '%M %R' "$prieteni" <"$1" 2>&1 >/dev/null | tail -n 1; }
ms() { python3 -c 'import sys; print(f"{float(sys.argv[1]) * 1000:.1f}")' "$1"; }
ratio() { python3 -c 'import sys; print(f"{float(sys.argv[1]) / float(sys.argv[2]):.2f}")' "$1" "$2"; }

machine
row() { printf '%-44s %10s %12s %6s %10s %8s\n' "$@"; }
row "network" "floor ms" "prieteni ms" "ratio" "peak KiB" "faults"
# Floor: cat moving the same bytes through a pipe; for the spread networks,
# the dense network of the same size, both with the output to /dev/null.
declare -A took peak spread_ratio
for c in "${cases[@]}"; do
  read -r name users relations k <<<"$c"
  read -r floor took[$name] < <(medians "cat $data/$name.in $data/$name.out | cat > /dev/null" \
    "$prieteni < $data/$name.in | cat > /dev/null")
  read -r peak[$name] faults < <(peak_and_faults "$data/$name.in")
  row "$users users, $relations relations, k = $k" "$(ms "$floor")" "$(ms "${took[$name]}")" \
    "$(ratio "${took[$name]}" "$floor")" "${peak[$name]}" "$faults"
  [ "$name" = large ] && large_ratio=$(ratio "${took[$name]}" "$floor")
done
# The cost of starting: a dialogue with no users, no relations.
printf '0 0 0\n' >"$data/empty.in"
read -r start classic_alone < <(medians "$prieteni < $data/empty.in > /dev/null" \
  "$prieteni < $data/classic.in > /dev/null")
read -r _ sparse < <(medians "$prieteni < $data/empty.in > /dev/null" \
  "$prieteni < $data/sparse.in > /dev/null")
read -r peak[sparse] faults < <(peak_and_faults "$data/sparse.in")
row "n = $sparse_n, 2 relations, k = 1" "-" "$(ms "$sparse")" "-" "${peak[sparse]}" "$faults"
echo "the same $((1000000 / scale)) relations, users numbered wider;" \
  "floor: the dense network, to /dev/null"
for c in "${spread_cases[@]:1}"; do
  read -r name users relations k <<<"$c"
  read -r dense took[$name] < <(medians "$prieteni < $data/dense.in > /dev/null" \
    "$prieteni < $data/$name.in > /dev/null")
  read -r peak[$name] faults < <(peak_and_faults "$data/$name.in")
  spread_ratio[$name]=$(ratio "${took[$name]}" "$dense")
  row "$users users, $relations relations, k = $k" "$(ms "$dense")" "$(ms "${took[$name]}")" \
    "${spread_ratio[$name]}" "${peak[$name]}" "$faults"
done
# Batch mode against the dialogue on the dense network, both through a pipe
# as a person would use them, and against the floor: cat reading the same
# input through a pipe.
read -r dialogue batch < <(medians "$prieteni < $data/dense.in | cat > /dev/null" \
  "$prieteni --batch < $data/dense.in | cat > /dev/null")
read -r batch_floor batch_again < <(medians "cat $data/dense.in | cat > /dev/null" \
  "$prieteni --batch < $data/dense.in | cat > /dev/null")
batch_ratio=$(ratio "$batch" "$dialogue")
echo "batch mode on the dense network: $(ms "$batch") ms against the dialogue's" \
  "$(ms "$dialogue") ms, ratio $batch_ratio; against cat, $(ms "$batch_again") ms to" \
  "$(ms "$batch_floor") ms, ratio $(ratio "$batch_again" "$batch_floor") (all through a pipe)"
# Edge-list mode against batch mode on the same relations: each network's
# pairs as a collection would publish them (the header dropped), with its n
# given, both to /dev/null.
echo "edge-list mode against batch mode on the same relations (to /dev/null):"
declare -A edges_ratio edges_peak batch_peak
for c in "${spread_cases[@]}"; do
  read -r name users relations k <<<"$c"
  tail -n +4 "$data/$name.in" >"$data/$name.edges"
  read -r batch_took edges_took < <(medians "$prieteni --batch < $data/$name.in > /dev/null" \
    "$prieteni --edges -k $k --users $users < $data/$name.edges > /dev/null")
  edges_ratio[$name]=$(ratio "$edges_took" "$batch_took")
  edges_peak[$name]=$(/usr/bin/time -f '%M' "$prieteni" --edges -k "$k" --users "$users" \
    <"$data/$name.edges" 2>&1 >/dev/null | tail -n 1)
  batch_peak[$name]=$(/usr/bin/time -f '%M' "$prieteni" --batch <"$data/$name.in" 2>&1 >/dev/null |
    tail -n 1)
  echo "  $users users, $relations relations: $(ms "$edges_took") ms against $(ms "$batch_took") ms," \
    "ratio ${edges_ratio[$name]}; peak ${edges_peak[$name]} KiB against ${batch_peak[$name]} KiB"
done
# The same program built with LLVM's libc++ (the C++ library of macOS), when
# .ci/run's libcxx step has built it: against this build, to /dev/null.
libcxx=build/libcxx/prieteni
if [ -x "$libcxx" ]; then
  read -r native with_libcxx < <(medians "$prieteni < $data/large.in > /dev/null" \
    "$libcxx < $data/large.in > /dev/null")
  echo "the large network built with libc++, against this build: $(ms "$with_libcxx") ms against" \
    "$(ms "$native") ms, ratio $(ratio "$with_libcxx" "$native")"
fi
growth=$(ratio "${took[large]}" "${took[tenth]}")
echo "growth from the tenth to the large network: $growth times"
echo "100 users, 100 relations: $(ms "$classic_alone") ms; no users, no relations: $(ms "$start") ms" \
  "(both to /dev/null)"

[ "$judge" = 1 ] || exit 0
# Checks are targets the program meets on every machine measured: a miss
# fails the run. Aims are targets it does not meet everywhere yet: their
# figures are printed, and they fail nothing.
verdict=0
holds() { python3 -c "import sys; sys.exit(0 if ($1) else 1)"; }
check() {  # description, condition
  if holds "$2"; then
    echo "meets:  $1"
  else
    echo "misses: $1"
    verdict=1
  fi
}
aim() {  # description, condition
  if holds "$2"; then
    echo "aim met:    $1"
  else
    echo "aim missed: $1"
  fi
}
aim "large network at most 1.5 times the floor ($large_ratio)" "$large_ratio <= 1.5"
check "growth at most 12 times ($growth)" "$growth <= 12"
for name in spread4m spread50m; do
  aim "$name at most 1.5 times the dense network (${spread_ratio[$name]})" \
    "${spread_ratio[$name]} <= 1.5"
done
# Peak memory: at most 8.5 bytes a relation and 8 a user when the users
# are no more than twice the relations, 17.5 bytes a relation otherwise,
# and 16 MiB besides.
allowed() {  # users relations: KiB
  python3 -c 'import sys; n, m = map(int, sys.argv[1:]); print(int(((8.5 * m + 8 * n) if n <= 2 * m else 17.5 * m) / 1024 + 16 * 1024))' "$1" "$2"
}
for c in "${cases[0]}" "${spread_cases[@]:1}"; do
  read -r name users relations k <<<"$c"
  check "$name peak at most $(allowed "$users" "$relations") KiB (${peak[$name]})" \
    "${peak[$name]} <= $(allowed "$users" "$relations")"
done
check "n = 200000000 peak at most 16 MiB" "${peak[sparse]} <= 16 * 1024"
check "100 users, 100 relations cost about as much as starting" "$classic_alone <= 1.2 * $start"
check "batch mode at most half the dialogue's time ($batch_ratio)" "$batch_ratio <= 0.5"
for c in "${spread_cases[@]}"; do
  read -r name users relations k <<<"$c"
  check "edge-list mode on $name at most 1.1 times batch mode (${edges_ratio[$name]})" \
    "${edges_ratio[$name]} <= 1.1"
  check "edge-list mode on $name at most 8 bytes a relation above batch mode's peak" \
    "${edges_peak[$name]} <= ${batch_peak[$name]} + 8 * $relations / 1024"
done
exit "$verdict"
