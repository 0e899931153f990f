#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the tests and the load benchmark: a fresh cluster in a
# temporary folder, reached only through a Unix socket in that folder, run by an unprivileged
# user when called as root (PostgreSQL refuses to run as root).
#
#   throwaway-postgres.sh start STATE [-c name=value ...]   extra settings go to the server
#   throwaway-postgres.sh stop STATE
#
# start writes STATE: its first line is the connection string of the cluster's "postgres"
# database, or "unavailable: REASON" when no cluster could be started (the start itself still
# succeeds, so that the tests that need the cluster can skip with the reason); the second line
# is the cluster's folder. stop stops the cluster and removes the folder; start stops the one
# STATE names first.
set -uo pipefail
PATH="$PATH:/usr/sbin:/sbin"  # runuser

command=${1:-}
state=${2:-}
if [ -z "$state" ] || { [ "$command" != start ] && [ "$command" != stop ]; }; then
    echo "usage: $0 start|stop STATE [-c name=value ...]" >&2
    exit 2
fi
shift 2

find_tool() {
    if command -v "$1" >/dev/null 2>&1; then
        command -v "$1"
        return
    fi
    ls -d /usr/lib/postgresql/*/bin/"$1" 2>/dev/null | sort -V | tail -n 1
}

# Stops the cluster STATE names, if any, and removes its folder and STATE.
stop_cluster() {
    local dir owner run_as=()
    dir=$(sed -n 2p "$state" 2>/dev/null)
    rm -f "$state"
    if [ -n "$dir" ] && [ -d "$dir" ]; then
        owner=$(stat -c %U "$dir")
        [ "$(id -u)" -eq 0 ] && [ "$owner" != root ] && run_as=(runuser -u "$owner" --)
        "${run_as[@]}" "$(find_tool pg_ctl)" -D "$dir/data" -m immediate stop >/dev/null 2>&1
        rm -rf "$dir"
    fi
}

# A start replaces the cluster STATE already names (a fixture started again, as by
# `ctest --repeat`, would otherwise leave the earlier one running).
stop_cluster
[ "$command" = stop ] && exit 0

unavailable() {
    printf 'unavailable: %s\n%s\n' "$1" "${dir:-}" >"$state"
    echo "throwaway-postgres: $1" >&2
    exit 0
}

initdb=$(find_tool initdb)
pg_ctl=$(find_tool pg_ctl)
[ -n "$initdb" ] && [ -n "$pg_ctl" ] || unavailable "initdb and pg_ctl not found (install postgresql)"
dir=$(mktemp -d "${TMPDIR:-/tmp}/pointsd-postgres.XXXXXX") || unavailable "cannot make a temporary folder"
run_as=()
if [ "$(id -u)" -eq 0 ]; then
    chown nobody "$dir" || unavailable "cannot hand $dir to the user nobody"
    run_as=(runuser -u nobody --)
fi
"${run_as[@]}" "$initdb" -D "$dir/data" -U pointsd --auth=trust -E UTF8 --no-sync \
    >"$dir/initdb.log" 2>&1 || unavailable "initdb failed: $(tail -n 3 "$dir/initdb.log")"
options="-k $dir -c listen_addresses= -c max_connections=400"
for setting in "$@"; do
    options="$options $setting"
done
"${run_as[@]}" "$pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 -o "$options" start \
    >/dev/null 2>&1 || unavailable "the server did not start: $(tail -n 3 "$dir/server.log")"
printf 'host=%s dbname=postgres user=pointsd\n%s\n' "$dir" "$dir" >"$state"
