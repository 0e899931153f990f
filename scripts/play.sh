#!/usr/bin/env bash
# Starts the game from the release build; extra arguments go to the program.
#
# Unless --offline is given, the game signs in to a reward-points server on this machine: a
# pointsd already listening on 127.0.0.1:$PINBALL_POINTS_PORT (default 8443) is used as it is;
# otherwise one is started with its database and TLS files in the player's data folder
# (DATA/pointsd) and stopped again when the game exits. The game trusts that server's own
# certificate through a service settings file written to DATA/service.json. PINBALL_BUILD names
# another build folder.
set -euo pipefail
cd "$(dirname "$0")/.."

build="${PINBALL_BUILD:-build/release}"
game="$build/src/app/pinball"
pointsd="$build/src/pointsd/pointsd"
port="${PINBALL_POINTS_PORT:-8443}"

offline=0
own_config=0
data=""
previous=""
for arg in "$@"; do
    case "$arg" in
        --offline) offline=1 ;;
        --service-config | --service-config=*) own_config=1 ;;
        --data-dir=*) data="${arg#--data-dir=}" ;;
    esac
    [[ "$previous" == "--data-dir" ]] && data="$arg"
    previous="$arg"
done
if ((offline)); then
    exec "$game" "$@"
fi

# The same folder the game picks when --data-dir is not given.
if [[ -z "$data" ]]; then
    if [[ -n "${XDG_DATA_HOME:-}" ]]; then
        data="$XDG_DATA_HOME/pinball"
    elif [[ -n "${HOME:-}" ]]; then
        data="$HOME/.local/share/pinball"
    else
        data="pinball-data"
    fi
fi
server_dir="$data/pointsd"
mkdir -p "$server_dir"

listening() {
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null
}

server_pid=""
stop_server() {
    if [[ -n "$server_pid" ]] && kill -0 "$server_pid" 2>/dev/null; then
        kill -TERM "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
    fi
    server_pid=""
}
trap stop_server EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

if listening; then
    echo "play.sh: using the reward-points server already listening on 127.0.0.1:$port"
else
    echo "play.sh: starting pointsd on 127.0.0.1:$port (data in $server_dir)"
    "$pointsd" --port "$port" --data-dir "$server_dir" >"$server_dir/pointsd.out" 2>&1 &
    server_pid=$!
    for _ in $(seq 100); do
        listening && break
        if ! kill -0 "$server_pid" 2>/dev/null; then
            echo "play.sh: pointsd stopped at start; see $server_dir/pointsd.out" >&2
            server_pid=""
            break
        fi
        sleep 0.1
    done
fi

# JSON string escaping for a file path.
json_text() {
    local text="${1//\\/\\\\}"
    printf '"%s"' "${text//\"/\\\"}"
}

config="$data/service.json"
cert="$server_dir/cert.pem"
ca='""'
if [[ -f "$cert" ]]; then
    ca="$(json_text "$(cd "$server_dir" && pwd)/cert.pem")"
else
    echo "play.sh: no certificate at $cert; the game will not trust the server" >&2
fi
site="https://127.0.0.1:$port"
cat >"$config" <<EOF
{
    "baseUrl": "$site/client-api",
    "urlAOSTermsOfService": "$site/terms/android.html?isWebview=1",
    "urlAOSPrivacyPolicy": "$site/privacy_policy/android.html?isWebview=1",
    "urlIOSTermsOfService": "$site/terms/ios.html?isWebview=1",
    "urlIOSPrivacyPolicy": "$site/privacy_policy/ios.html?isWebview=1",
    "testMarketAchievementUrl": "$site/games/achievements",
    "marketAchievementUrl": "$site/games/achievements",
    "caBundle": $ca
}
EOF

status=0
if ((own_config)); then
    "$game" "$@" || status=$?
else
    "$game" --service-config "$config" "$@" || status=$?
fi
exit "$status"
