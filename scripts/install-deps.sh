#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need, and only those missing.
# Safe to run again: it does nothing when everything is present.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config clang-format
    libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libpng-dev fonts-noto-cjk
    libepoxy-dev libgl1-mesa-dri libegl-mesa0
    libbullet-dev libglm-dev
    libcurl4 libcurl4-openssl-dev libssl-dev openssl ca-certificates
    nlohmann-json3-dev libsqlite3-dev libspdlog-dev libfmt-dev libcli11-dev
    libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev libmicrohttpd-dev
    libpq-dev postgresql libsodium-dev
    chromium
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "install-deps: installing ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
