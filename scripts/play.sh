#!/usr/bin/env bash
# Starts the game from the release build; extra arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
exec build/release/src/app/pinball "$@"
