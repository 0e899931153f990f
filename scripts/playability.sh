#!/usr/bin/env bash
# Playability benchmark: the autoplay bot plays the "Ingame" table for SECONDS simulated seconds
# with each seed (1-10 unless given), at most JOBS runs at once, then prints one table of the
# playability figures per seed with their means and writes a PNG of where the balls were,
# drawn over a top view of the table.
#
#   scripts/playability.sh [--seconds 600] [--jobs 6] [--out DIR] [SEED...]
#
# Needs the release build (cmake --preset release && cmake --build --preset release -j 6) and
# python3. PINBALL_BUILD picks another build folder, PINBALL_ASSETS another assets folder (to
# compare with an older table).
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
build="${PINBALL_BUILD:-$here/build/release}"
pinball="$build/src/app/pinball"
assets="${PINBALL_ASSETS:-$here/assets}"
seconds=600
jobs=6
out="$here/build/playability"
seeds=()
while (($#)); do
    case "$1" in
        --seconds) seconds="$2"; shift 2 ;;
        --jobs) jobs="$2"; shift 2 ;;
        --out) out="$2"; shift 2 ;;
        -h|--help) sed -n '2,10p' "$0"; exit 0 ;;
        *) seeds+=("$1"); shift ;;
    esac
done
((${#seeds[@]})) || seeds=(1 2 3 4 5 6 7 8 9 10)
[[ -x "$pinball" ]] || { echo "no game at $pinball: build the release preset first" >&2; exit 1; }
mkdir -p "$out"

run_seed() {
    local seed="$1"
    local dir="$out/seed$seed"
    rm -rf "$dir" && mkdir -p "$dir"
    "$pinball" --headless --scene Ingame --autoplay --seconds "$seconds" --seed "$seed" --stats \
        --density "$dir/density.txt" --log-level warning --data-dir "$dir/data" --assets "$assets" \
        >"$dir/stats.txt" 2>"$dir/log.txt"
}
export -f run_seed
export pinball assets seconds out
printf '%s\n' "${seeds[@]}" | xargs -P "$jobs" -I{} bash -c 'run_seed {}'

python3 - "$out" "${seeds[@]}" <<'PY'
import struct, sys, zlib, math

out, seeds = sys.argv[1], sys.argv[2:]
columns = ["lost_drain", "lost_outlane", "lost_outlane_left", "lost_outlane_right",
           "lost_off_table", "longest_no_score_s", "ball_searches", "slot_spins",
           "bank_completions", "plunger_entries", "mean_ball_life_s", "flip_shots_to_top_pct",
           "kinds_touched"]
kinds = ["TriangleBound", "Poll", "Booster", "SpinnerEntrance", "Spinner", "RailEntrance",
         "Railbooster", "Warp", "GateEntrance", "TargetPoint", "CoinTargetPoint", "Coin",
         "GroupItem", "Shooter"]
rows = []
for seed in seeds:
    figures = {}
    with open(f"{out}/seed{seed}/stats.txt") as f:
        for line in f:
            name, _, value = line.partition(": ")
            try:
                figures[name] = float(value)
            except ValueError:
                pass
    figures["kinds_touched"] = sum(1 for k in kinds if figures.get("ball_touches_" + k, 0) > 0)
    missing = [k for k in kinds if figures.get("ball_touches_" + k, 0) <= 0]
    rows.append((seed, figures, missing))

short = {"lost_outlane_left": "out_L", "lost_outlane_right": "out_R", "lost_drain": "drain",
         "lost_outlane": "outlane", "lost_off_table": "off_table",
         "longest_no_score_s": "no_score_s", "ball_searches": "searches",
         "slot_spins": "slot", "bank_completions": "banks", "plunger_entries": "plunger",
         "mean_ball_life_s": "life_s", "flip_shots_to_top_pct": "top_pct",
         "kinds_touched": f"kinds/{len(kinds)}"}
header = ["seed"] + [short[c] for c in columns]
print(" ".join(f"{h:>10}" for h in header))
for seed, figures, _ in rows:
    print(" ".join([f"{seed:>10}"] + [f"{figures.get(c, 0):>10.1f}" for c in columns]))
print(" ".join([f"{'mean':>10}"] +
               [f"{sum(r[1].get(c, 0) for r in rows) / len(rows):>10.1f}" for c in columns]))
for seed, _, missing in rows:
    if missing:
        print(f"seed {seed}: never touched {', '.join(missing)}")

# The density of all runs over the table's top view (+z up the picture, x to the right).
width = height = None
total = None
table = None
for seed in seeds:
    with open(f"{out}/seed{seed}/density.txt") as f:
        head = f.readline().split()
        w, h = int(head[1]), int(head[2])
        counts = [list(map(int, f.readline().split())) for _ in range(h)]
        f.readline()
        marks = [list(map(int, f.readline().split())) for _ in range(h)]
    if total is None:
        width, height, total, table = w, h, [[0] * w for _ in range(h)], marks
    for r in range(h):
        for c in range(w):
            total[r][c] += counts[r][c]
peak = max(max(row) for row in total) or 1
scale = 6
pixels = bytearray()
for r in reversed(range(height)):
    line = bytearray()
    for c in range(width):
        mark, n = table[r][c], total[r][c]
        base = {0: (22, 24, 48), 1: (150, 150, 160), 2: (40, 90, 70)}[mark]
        if n:
            t = math.log1p(n) / math.log1p(peak)
            heat = (int(255 * min(1, 2 * t)), int(255 * max(0, 2 * t - 1)), 40)
            a = 0.35 + 0.65 * t
            base = tuple(int(b * (1 - a) + hh * a) for b, hh in zip(base, heat))
        line += bytes(base) * scale
    for _ in range(scale):
        pixels += b"\0" + line

def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width * scale,
                                                       height * scale, 8, 2, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(bytes(pixels), 9)) + chunk(b"IEND", b"")
with open(f"{out}/ball_density.png", "wb") as f:
    f.write(png)
print(f"ball density: {out}/ball_density.png (grey: walls and posts, green: triggers)")
PY
