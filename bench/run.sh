#!/usr/bin/env bash
# Measures one run of the release binary against the floor (floor.c), side by
# side: wall time (hyperfine, interleaved rounds), instructions (callgrind)
# and peak RSS (/usr/bin/time). Prints the three ratios against the goal.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh g++ gcc cmake make hyperfine valgrind time python3 >&2

rounds=${ROUNDS:-5}
runs=${RUNS:-200}
work=build/bench
mkdir -p "$work"

cmake --preset release >/dev/null
cmake --build --preset release >/dev/null
gcc -O2 -static -o "$work/floor" bench/floor.c
prog=build/release/src/password-generator
floor=$work/floor

# Wall time: several rounds, each timing both, so drift hits both alike.
for i in $(seq "$rounds"); do
    hyperfine -N --style none --warmup 20 --runs "$runs" \
        --export-json "$work/wall-$i.json" "$prog" "$floor" >/dev/null 2>>"$work/hyperfine.log"
done

# Instructions: callgrind counts are repeatable; the child shell is not traced.
instructions() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" 2>&1 >/dev/null |
        sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}

# Peak RSS in KiB, the median of 21 runs.
peak_rss() {
    for _ in $(seq 21); do
        /usr/bin/time -f %M "$1" 2>&1 >/dev/null | tail -1
    done | sort -n | sed -n 11p
}

python3 - "$work" "$rounds" "$(instructions "$prog")" "$(instructions "$floor")" \
    "$(peak_rss "$prog")" "$(peak_rss "$floor")" <<'PY'
import json, statistics, sys
work, rounds = sys.argv[1], int(sys.argv[2])
ins_p, ins_f, rss_p, rss_f = map(int, sys.argv[3:7])
walls = {0: [], 1: []}
for i in range(1, rounds + 1):
    results = json.load(open(f"{work}/wall-{i}.json"))["results"]
    for k in (0, 1):
        walls[k].append(results[k]["median"])
wall_p = statistics.median(walls[0]) * 1000
wall_f = statistics.median(walls[1]) * 1000
rows = [
    ("wall time (ms, median)", wall_p, wall_f, 1.2),
    ("instructions", ins_p, ins_f, 2.5),
    ("peak RSS (KiB)", rss_p, rss_f, 1.1),
]
print(f"{'':24} {'program':>12} {'floor':>12} {'ratio':>7} {'goal':>6}")
ok = True
for name, p, f, goal in rows:
    ratio = p / f
    ok &= ratio <= goal
    fmt = "{:12.3f}" if isinstance(p, float) else "{:12d}"
    print(f"{name:24} {fmt.format(p)} {fmt.format(f)} {ratio:7.2f} {goal:6.1f}"
          + ("" if ratio <= goal else "  over"))
print("goal met" if ok else "goal missed")
PY
