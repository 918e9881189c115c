#!/usr/bin/env bash
# Times prieteni on large networks against the floor: cat moving the same
# input and output bytes through a pipe. Prints the ratios, the growth with
# size, the peak memory and the minor page faults, and checks them against
# the targets: exit status 1 when a check is missed; aims are printed only.
# Needs hyperfine, GNU time and python3; bench/README.md has the figures.
#
#   bench/run.sh           the full sizes (a million relations)
#   bench/run.sh --quick   small sizes, figures only: keeps the script working
#   bench/run.sh --ranges  the counting alone, by ranges of users or not
#   bench/run.sh --large   a network shaped like a real one, 2^23 users and
#                          2^27 relations (2.1 GB of answers), and 2^28
#                          relations among 2^27 users numbered at random
#                          (4.7 GB): some 7 GB of disk, 3.5 GB of memory,
#                          a quarter of an hour
#   bench/run.sh --memory  peak resident memory and the least address space
#                          (ulimit -v) a run needs on 1 to 16 threads: the
#                          dense million relations (batch mode) and 5
#                          million pairs among 100000 users (an edge list);
#                          a few minutes
#   bench/run.sh --threads [--small]
#                          the thread curve: the dense million, an R-MAT
#                          network (2^22 users, 2^26 relations, 1.04 GB),
#                          2^28 relations among 2^27 users numbered at
#                          random (4.9 GB), a million relations among
#                          users to 50000000 and 16 million among users to
#                          2147483647 (335 MB), on 1, 2, 4, 8, 11 and 16
#                          threads, each beside the floor: the file's
#                          integers summed on as many threads (bench_psum);
#                          --small all but the R-MAT and uniform ones. Some
#                          6.5 GB of disk and three quarters of an hour
#   bench/run.sh --compressed [SCALE]
#                          an R-MAT edge list of 2^SCALE users and 2^(SCALE+4)
#                          relations (SCALE 22, the default: 1.04 GB), plain,
#                          gzipped by gzip and by pigz, bzip2 and zstd,
#                          against zcat | prieteni; needs gzip, pigz, bzip2
#                          and zstd, some 2 GB of disk and ten minutes
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-full}
scale=1
runs=60
judge=1
case "$mode" in
  full | --large | --compressed | --memory | --threads) ;;
  --ranges)
    # The counting alone, by ranges of users and as the relations come,
    # users numbered at random from 2^18 to 2^26, 2n relations: where the
    # choice turns. Some 2 GB of memory, a few minutes.
    cmake --preset release >/dev/null
    cmake --build --preset release --target bench_ranges >/dev/null
    exec build/release/bench/bench_ranges 18 26
    ;;
  --quick)
    scale=100
    runs=5
    judge=0
    ;;
  *)
    echo "usage: bench/run.sh [--quick | --large | --ranges | --memory | --threads [--small] |" \
      "--compressed [SCALE]]" >&2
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
cmake --build --preset release --target bench_generate >/dev/null
generate=build/release/bench/bench_generate

machine() {
  echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')," \
    "$(free -g | awk '/^Mem:/ {print $2}') GiB, $(uname -sr)"
}

if [ "$mode" = --threads ]; then
  cmake --build --preset release --target bench_psum >/dev/null
  # Each network made once, and again when the generator's source is newer.
  make_network() {
    local file="$data/$1.in"
    shift
    if [ ! -s "$file" ] || [ bench/generate.cpp -nt "$file" ]; then
      "$generate" "$@" >"$file.part"
      mv "$file.part" "$file"
    fi
    echo "$file"
  }
  networks=("dense million=$(make_network dense 100000 1000000 2 42)")
  if [ "${2:-}" != --small ]; then
    networks+=("R-MAT 2^22 users, 2^26 relations=$(make_network rmat22 --rmat 22 67108864 10 42)")
    networks+=("uniform 2^27 users, 2^28 relations=$(make_network uniform27 134217728 268435456 10 42)")
  fi
  networks+=("a million relations among users to 50000000=$(make_network spread 50000000 1000000 2 42)")
  networks+=("16 million relations among users to 2147483647=$(make_network wide16m 2147483647 16000000 2 42)")
  machine
  python3 - "$prieteni" build/release/bench/bench_psum "${networks[@]}" <<'PY'
import hashlib, os, statistics, subprocess, sys, time

prieteni, psum, *networks = sys.argv[1:]

def digest(command):
    # Report a of 2147483647 users is 4 GiB: hashed as it comes.
    with subprocess.Popen(command, stdout=subprocess.PIPE) as child:
        sha = hashlib.sha256()
        for block in iter(lambda: child.stdout.read(1 << 20), b""):
            sha.update(block)
    assert child.returncode == 0, f"{command} exited with {child.returncode}"
    return sha.hexdigest()

def seconds(command):
    with open(os.devnull, "wb") as null:
        start = time.perf_counter()
        subprocess.run(command, stdout=null, check=True)
        return time.perf_counter() - start

print(f"{os.cpu_count()} cores; wall ms, median of alternating rounds, reports to /dev/null; "
      "the floor sums the file's integers on as many threads")
for network in networks:
    name, path = network.split("=", 1)
    size = os.path.getsize(path)
    rounds = 5 if size < 100e6 else 3
    one = digest([prieteni, "-b", "-q", "-j", "1", path])
    print(f"{name} ({size / 1e6:.1f} MB)")
    print("  threads   prieteni      floor   ratio")
    for threads in (1, 2, 4, 8, 11, 16):
        run = [prieteni, "-b", "-q", "-j", str(threads), path]
        floor = [psum, path, str(threads)]
        assert digest(run) == one, f"{name}: other bytes on {threads} threads"
        times = {"run": [], "floor": []}
        for _ in range(rounds):
            times["run"].append(seconds(run))
            times["floor"].append(seconds(floor))
        ran = statistics.median(times["run"]) * 1000
        least = statistics.median(times["floor"]) * 1000
        print(f"  {threads:7}  {ran:9.1f}  {least:9.1f}  {ran / least:6.2f}")
PY
  exit
fi

if [ "$mode" = --memory ]; then
  "$generate" 100000 1000000 2 42 >"$data/dense.in"
  [ -s "$data/e5m.txt" ] || "$generate" 100000 5000000 3 42 | tail -n +4 >"$data/e5m.txt"
  machine
  python3 - "$prieteni" "$data/dense.in" "$data/e5m.txt" <<'PY'
import subprocess, sys

prieteni, dense, edges = sys.argv[1:]
runs = {"dense million, batch": ["--batch", dense], "5 million pairs, edges": ["-e", "-k", "3", edges]}

def run(arguments, threads, limit_kib=0):
    # Exit status, output and peak KiB of a run under an address-space limit.
    limit = f"ulimit -v {limit_kib}; " if limit_kib else ""
    done = subprocess.run(["sh", "-c", limit + '/usr/bin/time -f %M "$@"', "sh", prieteni, "-q",
                           "-j", str(threads)] + arguments, capture_output=True)
    return done.returncode, done.stdout, int(done.stderr.split()[-1]) if done.stderr else 0

for name, arguments in runs.items():
    _, want, one_peak = run(arguments, 1)
    print(f"{name}: threads, peak resident KiB, least address space KiB (the same reports)")
    for threads in (1, 2, 3, 4, 8, 16):
        status, out, peak = run(arguments, threads)
        assert status == 0 and out == want, f"{name} on {threads} threads"
        low, high = 1024, 4 << 20  # KiB: fails at low, runs at high
        while high - low > 256:
            middle = (low + high) // 2
            status, out, _ = run(arguments, threads, middle)
            if status == 0 and out == want:
                high = middle
            else:
                low = middle
        print(f"  {threads:2}  {peak:8}  {high:8}  (+{peak - one_peak} resident over one thread)")
PY
  exit
fi

if [ "$mode" = --compressed ]; then
  # The edge list of an R-MAT network, made once for each scale, and its
  # compressed copies: gzip and pigz at their default level 6, bzip2 at 9,
  # zstd at 3.
  scale_users=${2:-22}
  edges="$data/rmat$scale_users.txt"
  if [ ! -s "$edges" ] || [ bench/generate.cpp -nt "$edges" ]; then
    "$generate" --rmat "$scale_users" $((1 << (scale_users + 4))) 10 42 | tail -n +4 >"$edges.part"
    mv "$edges.part" "$edges"
  fi
  [ -s "$edges.gz" ] && [ "$edges.gz" -nt "$edges" ] || gzip -c "$edges" >"$edges.gz"
  [ -s "$edges.pigz.gz" ] && [ "$edges.pigz.gz" -nt "$edges" ] || pigz -c "$edges" >"$edges.pigz.gz"
  [ -s "$edges.bz2" ] && [ "$edges.bz2" -nt "$edges" ] || bzip2 -c "$edges" >"$edges.bz2"
  [ -s "$edges.zst" ] && [ "$edges.zst" -nt "$edges" ] || zstd -q -c "$edges" >"$edges.zst"
  # The same list in a tar under gzip, as collections ship networks.
  [ -s "$edges.tar.gz" ] && [ "$edges.tar.gz" -nt "$edges" ] ||
    tar -czf "$edges.tar.gz" -C "${edges%/*}" "${edges##*/}"
  machine
  python3 - "$prieteni" "$edges" <<'PY'
import os, statistics, subprocess, sys, time

prieteni, edges = sys.argv[1:]
run = [prieteni, "--edges", "-k", "10", "--quiet"]
commands = {
    "plain, one thread": run + ["-j", "1", edges],
    "plain, every core": run + [edges],
    "gzip": run + [edges + ".gz"],
    "gzip, by pigz": run + [edges + ".pigz.gz"],
    "tar under gzip": run + [edges + ".tar.gz"],
    "bzip2": run + [edges + ".bz2"],
    "zstd": run + [edges + ".zst"],
    "zcat f.gz | prieteni": ["sh", "-c", 'zcat "$0" | "$1" --edges -k 10 --quiet',
                             edges + ".gz", prieteni],
    "zcat f.gz > /dev/null": ["sh", "-c", 'zcat "$0"', edges + ".gz"],
}

def seconds(command):
    with open(os.devnull, "wb") as null:
        start = time.perf_counter()
        subprocess.run(command, stdout=null, check=True)
        return time.perf_counter() - start

def peak_kib(command):
    done = subprocess.run(["/usr/bin/time", "-f", "%M"] + command, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, check=True)
    return int(done.stderr.split()[-1])

# The same reports every way.
with open(os.devnull, "wb"):
    outputs = {name: subprocess.run(c, capture_output=True, check=True).stdout
               for name, c in commands.items() if not name.startswith("zcat f.gz >")}
assert len(set(outputs.values())) == 1, "the reports differ"
# Alternating rounds, the medians of five.
times = {name: [] for name in commands}
for _ in range(5):
    for name, command in commands.items():
        times[name].append(seconds(command))
median = {name: statistics.median(t) for name, t in times.items()}
print(f"{os.path.getsize(edges) / 1e9:.2f} GB of edges, k = 10, to /dev/null; wall seconds, "
      "median of 5 alternating rounds")
for name, command in commands.items():
    size = f"{os.path.getsize(command[-1]) / 1e6:8.0f} MB" if command[0] == prieteni else " " * 11
    peak = f"{peak_kib(command) / 1024:7.1f} MiB" if command[0] == prieteni else ""
    print(f"  {name:24} {median[name]:7.2f} s  {size}  {peak}")
piped = median["zcat f.gz | prieteni"]
print(f"gzip against zcat | prieteni: {median['gzip'] / piped:.2f} (aim: at most 0.5)")
print(f"tar under gzip against gzip: {median['tar under gzip'] / median['gzip']:.2f} "
      "(aim: at most 1.1)")
print(f"zstd against the plain file on one thread: "
      f"{median['zstd'] / median['plain, one thread']:.2f} (aim: at most 1.3)")
PY
  exit
fi

if [ "$mode" = --large ]; then
  # The R-MAT network of the Graph500 benchmark at scale 23, edge factor 16,
  # and users numbered at random, 2^27 of them with 2^28 relations (4.7 GB
  # of answers): each made again when the generator's source is newer than
  # it. Against them, the dense network of the full sizes: a million
  # relations among 100000 users. All on one thread, whose CPU time is the
  # program's work alone.
  large="$data/rmat23.in"
  uniform="$data/uniform27.in"
  if [ ! -s "$large" ] || [ bench/generate.cpp -nt "$large" ]; then
    "$generate" --rmat 23 134217728 10 42 >"$large.part"
    mv "$large.part" "$large"
  fi
  if [ ! -s "$uniform" ] || [ bench/generate.cpp -nt "$uniform" ]; then
    "$generate" 134217728 268435456 10 42 >"$uniform.part"
    mv "$uniform.part" "$uniform"
  fi
  "$generate" 100000 1000000 2 42 >"$data/dense.in"
  machine
  python3 - "$prieteni" "$data/dense.in" "$large" "$uniform" <<'PY'
import os, statistics, subprocess, sys, time

prieteni, dense, large, uniform = sys.argv[1:]

def header(path):
    with open(path, "rb") as f:
        users, relations = (int(f.readline()) for _ in range(2))
    return users, relations

def times(path):
    # CPU seconds (user + system), system seconds and elapsed seconds of a
    # batch run on one thread, from the kernel's account of the process.
    with open(path, "rb") as stdin, open(os.devnull, "wb") as stdout:
        start = time.perf_counter()
        child = subprocess.Popen([prieteni, "--batch", "--threads", "1"], stdin=stdin,
                                 stdout=stdout)
        _, status, usage = os.wait4(child.pid, 0)
        elapsed = time.perf_counter() - start
    if status != 0:
        sys.exit(f"prieteni --batch < {path}: status {status}")
    return usage.ru_utime + usage.ru_stime, usage.ru_stime, elapsed

def peak_kib(path):
    # Peak KiB of a batch run, from GNU time: a process forked from python
    # would count python's memory in its own.
    with open(path, "rb") as stdin, open(os.devnull, "wb") as stdout:
        done = subprocess.run(["/usr/bin/time", "-f", "%M", prieteni, "--batch", "--threads", "1"],
                              stdin=stdin, stdout=stdout, stderr=subprocess.PIPE, check=True)
    return int(done.stderr.split()[-1])

def cat_seconds(path):
    with open(os.devnull, "wb") as stdout:
        start = time.perf_counter()
        subprocess.run(["cat", path], stdout=stdout, check=True)
        return time.perf_counter() - start

verdict = 0
def check(what, holds):
    global verdict
    print(("meets:  " if holds else "misses: ") + what)
    verdict |= 0 if holds else 1

dense_n, dense_m = header(dense)
dense_runs = [times(dense) for _ in range(21)]
dense_per_relation = statistics.median(r[0] for r in dense_runs) / dense_m * 1e9
print(f"the dense network, {dense_n} users, {dense_m} relations (median of 21 runs): "
      f"CPU {dense_per_relation:.1f} ns a relation, peak {peak_kib(dense) / 1024:.1f} MiB")
for path, name, most in ((large, "R-MAT", 2), (uniform, "users numbered at random", 2.5)):
    n, m = header(path)
    cat_seconds(path)  # the input in the page cache, as for the runs
    runs = [times(path) for _ in range(3)]
    cpu = statistics.median(r[0] for r in runs)
    elapsed = statistics.median(r[2] for r in runs)
    systems = sorted(r[1] for r in runs)
    peak = peak_kib(path)
    cat = statistics.median(cat_seconds(path) for _ in range(3))
    size = os.path.getsize(path)
    per_relation = cpu / m * 1e9
    bound = 8.5 * m + 8 * n + 16 * 2**20
    print(f"{name}, {n} users, {m} relations, k = 10 ({size / 1e9:.2f} GB of answers), "
          "batch mode, output to /dev/null; medians of 3 runs")
    print(f"  peak memory {peak / 1024:.0f} MiB: {peak * 1024 / m:.2f} bytes a relation in all, "
          f"{(peak * 1024 - 8 * n) / m:.2f} besides 8 bytes a user "
          f"(allowed: {bound / 2**20:.0f} MiB, 8.5 bytes a relation, 8 a user and 16 MiB)")
    print(f"  CPU {cpu:.2f} s (user + system): {per_relation:.1f} ns a relation; "
          f"system {systems[0]:.2f} to {systems[-1]:.2f} s; elapsed {elapsed:.2f} s")
    print(f"  input read at {size / elapsed / 1e6:.0f} MB/s; cat reads it at {size / cat / 1e6:.0f} MB/s")
    ratio = per_relation / dense_per_relation
    check(f"{name}: CPU a relation at most {most} times the dense network's ({ratio:.2f})",
          ratio <= most)
    check(f"{name}: peak memory within 8.5 bytes a relation, 8 a user and 16 MiB "
          f"({peak / 1024:.0f} MiB)", peak * 1024 <= bound)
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
  "$generate" "$users" "$relations" "$k" 42 >"$data/$name.in"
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
# Batch mode on one thread against the dialogue on the dense network, both
# through a pipe as a person would use them, and against the floor: cat
# reading the same input through a pipe.
read -r dialogue batch < <(medians "$prieteni < $data/dense.in | cat > /dev/null" \
  "$prieteni --batch --threads 1 < $data/dense.in | cat > /dev/null")
read -r batch_floor batch_again < <(medians "cat $data/dense.in | cat > /dev/null" \
  "$prieteni --batch --threads 1 < $data/dense.in | cat > /dev/null")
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
# Threads: a regular file read in parts and counted on one thread and on
# two, the dense network and an R-MAT network of 2^22 users and 2^26
# relations (1 GB of answers, made again when the generator's source is
# newer than it): medians of wall and CPU time, in alternating runs. Two
# threads cannot take less than what two runs of one thread side by side
# take against one alone, whatever the program: that is the machine's own
# floor, printed beside. The progress line, drawn at a terminal, against
# --quiet, both through script(1), which gives standard error a terminal.
rmat22="$data/rmat22.in"
[ "$scale" = 1 ] || rmat22="$data/rmat15.in"
if [ ! -s "$rmat22" ] || [ bench/generate.cpp -nt "$rmat22" ]; then
  if [ "$scale" = 1 ]; then
    "$generate" --rmat 22 67108864 10 42 >"$rmat22.part"
  else
    "$generate" --rmat 15 524288 10 42 >"$rmat22.part"
  fi
  mv "$rmat22.part" "$rmat22"
fi
threads_runs=$((scale == 1 ? 21 : 3))
python3 - "$prieteni" "$threads_runs" "$data/dense.in" "$rmat22" <<'PY' >"$data/threads.out"
import os, statistics, subprocess, sys, time

prieteni, runs, files = sys.argv[1], int(sys.argv[2]), sys.argv[3:]

def run(command, stderr=None):
    # Elapsed and CPU seconds (user + system), from the kernel's account.
    with open(os.devnull, "wb") as out:
        start = time.perf_counter()
        child = subprocess.Popen(command, stdout=out, stderr=stderr)
        _, status, usage = os.wait4(child.pid, 0)
        elapsed = time.perf_counter() - start
    if status != 0:
        sys.exit(f"{command}: status {status}")
    return elapsed, usage.ru_utime + usage.ru_stime

def side_by_side(command):
    with open(os.devnull, "wb") as out:
        start = time.perf_counter()
        children = [subprocess.Popen(command, stdout=out) for _ in range(2)]
        for child in children:
            child.wait()
        return time.perf_counter() - start

def pair(first, second, times):
    # Medians of alternating runs: a slow spell of a shared machine weighs
    # on both alike.
    a, b = [], []
    for _ in range(times):
        a.append(run(first))
        b.append(run(second))
    return [tuple(statistics.median(r[i] for r in runs) for i in range(2)) for runs in (a, b)]

for path in files:
    name = os.path.basename(path)
    one_thread = [prieteni, "--batch", "--threads", "1", path]
    (wall1, cpu1), (wall2, cpu2) = pair(one_thread, [prieteni, "--batch", "--threads", "2", path], runs)
    alone = statistics.median(run(one_thread)[0] for _ in range(max(runs // 3, 3)))
    together = statistics.median(side_by_side(one_thread) for _ in range(max(runs // 3, 3)))
    print(f"{name} {wall1} {cpu1} {wall2} {cpu2} {together / (2 * alone)}")
dense = files[0]
script = lambda quiet: ["script", "-qec", f"{prieteni} --batch --threads 1 {quiet} {dense} > /dev/null",
                        "/dev/null"]
(shown, _), (quiet, _) = pair(script(""), script("--quiet"), runs)
print(f"progress {shown} {quiet}")
PY
declare -A wall_ratio
echo "threads, from a file, to /dev/null (medians of $threads_runs alternating runs):"
while read -r name wall1 cpu1 wall2 cpu2 floor; do
  if [ "$name" = progress ]; then
    progress_ratio=$(ratio "$wall1" "$cpu1")
    echo "  the progress line at a terminal against --quiet, dense network, one thread:"       "$(ms "$wall1") ms against $(ms "$cpu1") ms, ratio $progress_ratio"
    continue
  fi
  wall_ratio[$name]=$(ratio "$wall2" "$wall1")
  printf -v floor_ratio '%.2f' "$floor"
  echo "  $name: 1 thread $(ms "$wall1") ms (CPU $(ms "$cpu1") ms), 2 threads $(ms "$wall2") ms"     "(CPU $(ms "$cpu2") ms): wall ratio ${wall_ratio[$name]}; the machine's floor $floor_ratio"
done <"$data/threads.out"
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
for name in "${!wall_ratio[@]}"; do
  aim "$name on two threads at most 0.65 of one thread's wall time (${wall_ratio[$name]})" \
    "${wall_ratio[$name]} <= 0.65"
  check "$name on two threads faster than on one (${wall_ratio[$name]})" "${wall_ratio[$name]} < 1"
done
aim "the progress line costs no measurable time ($progress_ratio)" "$progress_ratio <= 1.02"
for c in "${spread_cases[@]}"; do
  read -r name users relations k <<<"$c"
  check "edge-list mode on $name at most 1.1 times batch mode (${edges_ratio[$name]})" \
    "${edges_ratio[$name]} <= 1.1"
  check "edge-list mode on $name at most 8 bytes a relation above batch mode's peak" \
    "${edges_peak[$name]} <= ${batch_peak[$name]} + 8 * $relations / 1024"
done
exit "$verdict"
