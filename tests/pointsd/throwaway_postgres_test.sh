#!/usr/bin/env bash
# Starting the throwaway cluster again with the same STATE replaces the cluster it names, and
# stopping it leaves nothing running: a fixture repeated (`ctest --repeat`) leaks no server.
# Exits 77 (skipped) when no cluster can be started here.
set -uo pipefail
script=$1
work=$(mktemp -d)
state="$work/state"
trap '"$script" stop "$state"; rm -rf "$work"' EXIT

running() { pgrep -f -- "-D $1/data" >/dev/null; }

"$script" start "$state" -c fsync=off
if grep -q '^unavailable' "$state"; then
    echo "skipped: $(head -n 1 "$state")"
    exit 77
fi
first=$(sed -n 2p "$state")
running "$first" || { echo "the first cluster is not running"; exit 1; }

"$script" start "$state" -c fsync=off
second=$(sed -n 2p "$state")
[ "$second" != "$first" ] || { echo "the second start kept the first folder"; exit 1; }
if running "$first" || [ -d "$first" ]; then
    echo "the first cluster ($first) is still there after a second start"
    exit 1
fi
running "$second" || { echo "the second cluster is not running"; exit 1; }

"$script" stop "$state"
if running "$second" || [ -d "$second" ] || [ -e "$state" ]; then
    echo "stop left the cluster ($second) or its state behind"
    exit 1
fi
echo "replaced and stopped"
