#!/usr/bin/env bash
# Rewrites the scene and prefab files in their canonical, readable form (enums by name, floats
# with the fewest digits that read back exactly, defaults left out, short vectors on one line)
# with tools/scene_format, in place. A file the tool cannot rewrite is left as it is and named.
#
#   scripts/format-scenes.sh [ASSETS_SCENES_FOLDER]     (default: assets/scenes)
#
# Builds the tool with the release preset when it is missing (PINBALL_BUILD picks another
# build folder).
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
build="${PINBALL_BUILD:-$here/build/release}"
tool="$build/tools/scene_format/scene_format"
scenes="${1:-$here/assets/scenes}"
case "${1:-}" in -h|--help) sed -n '2,9p' "$0"; exit 0 ;; esac

if [[ ! -x "$tool" ]]; then
    cmake --preset release >/dev/null
    cmake --build --preset release -j 6 --target scene_format
fi
"$tool" "$scenes"/*.json "$scenes"/prefabs/*.json
