#!/usr/bin/env bash
# Checks that the libraries under SRC (default: the project's src/) keep to their layers: a file
# in a layer's folder includes headers of that layer and of the layers below it only, and the
# folder's CMakeLists.txt links only libraries of those layers. Prints each break as
# "file:line: layer includes/links other" and exits 1 when there is one. CTest runs it.
#
#   scripts/check-layers.sh [SRC]
set -euo pipefail

src="${1:-$(cd "$(dirname "$0")/.." && pwd)/src}"

# Each layer and the layers it may use (besides itself); the README draws the same diagram.
declare -A below=(
    [platform]=""
    [ads]="platform"
    [service]="platform ads"
    [playfield]="platform"
    [monsters]="platform playfield"
    [game]="platform ads playfield monsters"
    [ui]="platform ads service playfield monsters game"
    [app]="platform ads service playfield monsters game ui"
    [pointsd]="platform service"
)

# The layer a CMake library belongs to; empty for libraries from outside the project.
layer_of_target() {
    case "$1" in
        platform_*) echo platform ;;
        achievement_day) echo service ;;
        component_catalog | autoplayer | asset_locator | run_replay | pinball) echo app ;;
        pointsd_core | pointsd) echo pointsd ;;
        *) [[ -n "${below[$1]+set}" ]] && echo "$1" || true ;;
    esac
}

allowed() {
    local layer="$1" other="$2"
    [[ "$other" == "$layer" || " ${below[$layer]} " == *" $other "* ]]
}

breaks=0
for layer in "${!below[@]}"; do
    dir="$src/$layer"
    [[ -d "$dir" ]] || continue
    # Includes of project headers: #include "folder/...".
    while read -r file line other; do
        [[ -n "${below[$other]+set}" ]] || continue
        if ! allowed "$layer" "$other"; then
            echo "${file#"$src"/}:$line: $layer includes $other"
            breaks=$((breaks + 1))
        fi
    done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include "[a-z_]+/' "$dir" \
        --include='*.h' --include='*.cpp' |
        sed -E 's/^([^:]+):([0-9]+):.*include "([a-z_]+)\/.*/\1 \2 \3/' || true)
    # Libraries named in the target_link_libraries calls of the folder's CMakeLists.txt files.
    while IFS= read -r cmake; do
        while read -r target; do
            other="$(layer_of_target "$target")"
            [[ -n "$other" ]] || continue
            if ! allowed "$layer" "$other"; then
                echo "${cmake#"$src"/}: $layer links $target ($other)"
                breaks=$((breaks + 1))
            fi
        done < <(tr '\n' ' ' <"$cmake" | grep -oE 'target_link_libraries\([^)]*\)' |
            sed -E 's/target_link_libraries\(//; s/\)$//' |
            tr ' ' '\n' | grep -vE '^(PUBLIC|PRIVATE|INTERFACE|)$' || true)
    done < <(find "$dir" -name CMakeLists.txt)
done

if ((breaks)); then
    echo "$breaks layer break(s): see \"How the code fits together\" in the README" >&2
    exit 1
fi
echo "layers: no library uses a layer above it"
