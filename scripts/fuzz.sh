#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, address and undefined-behaviour sanitizers) and runs each
# for SECONDS with the shipped scenes and prefabs as the scene corpus. A crash, a leak or a run
# over 500 MB stops a target and leaves its input in build/fuzz/findings/TARGET/; keep it under
# tests/fuzz/regressions/TARGET/ once fixed. JOBS (default 6) builds, FORKS (default 1) runs.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?usage: scripts/fuzz.sh SECONDS}
jobs=${JOBS:-6}
forks=${FORKS:-1}

if ! command -v clang++ >/dev/null || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
    echo "fuzz.sh: needs clang and its fuzzer runtime: apt-get install clang libclang-rt-14-dev" >&2
    exit 2
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs" --target scene_loader_fuzz input_script_fuzz replay_reader_fuzz service_record_fuzz

export PINBALL_ASSETS="$PWD/assets"
status=0
for target in scene_loader_fuzz input_script_fuzz replay_reader_fuzz service_record_fuzz; do
    corpus=build/fuzz/corpus/$target
    findings=build/fuzz/findings/$target
    mkdir -p "$corpus" "$findings"
    if [ "$target" = scene_loader_fuzz ]; then
        seeds=(assets/scenes tests/fuzz/regressions/scene)
        dict=(-dict=tests/fuzz/scene.dict)
    elif [ "$target" = input_script_fuzz ]; then
        seeds=(tests/fuzz/regressions/input tests/fuzz/seeds/input)
        dict=(-dict=tests/fuzz/input.dict)
    elif [ "$target" = replay_reader_fuzz ]; then
        seeds=(tests/fuzz/seeds/replay)
        dict=()
    else
        seeds=(tests/fuzz/seeds/service)
        dict=()
    fi
    echo "fuzz.sh: $target for ${seconds}s"
    if ! "build/fuzz/tests/fuzz/$target" "$corpus" "${seeds[@]}" \
        "${dict[@]}" -max_total_time="$seconds" -rss_limit_mb=500 -malloc_limit_mb=500 -timeout=10 \
        -max_len=131072 -fork="$forks" -ignore_crashes=0 -artifact_prefix="$findings/" \
        -print_final_stats=1 2>&1 | tail -n 40; then
        status=1
    fi
    if [ -n "$(ls -A "$findings")" ]; then
        echo "fuzz.sh: $target found: $(ls "$findings" | tr '\n' ' ')"
        status=1
    fi
done
exit $status
