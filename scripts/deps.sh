#!/usr/bin/env bash
# Installs the Debian 12 packages that building, testing and playing Zephra need, only those missing.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build make pkg-config
  nlohmann-json3-dev libglm-dev libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libbullet-dev libopenal-dev libstb-dev fonts-dejavu-core
  xvfb xauth
  clang-format
)
# `deps.sh fuzz`: also clang and its libFuzzer and sanitizer runtimes, which only `make fuzz` needs.
if [[ "${1:-}" == "fuzz" ]]; then
  PACKAGES+=(clang libclang-rt-14-dev)
fi
# `deps.sh web`: also emscripten, Chromium and node for the browser build and its tests, then Bullet and
# SDL2 built for WebAssembly (scripts/web_libs.sh) from Debian's source packages.
if [[ "${1:-}" == "web" ]]; then
  PACKAGES+=(emscripten chromium nodejs dpkg-dev xz-utils ca-certificates gzip python3)
  # Some nodejs builds carry npm themselves; Debian's own needs its npm package.
  if ! command -v npm >/dev/null 2>&1; then
    PACKAGES+=(npm)
  fi
fi
web_libs() {
  if [[ "${1:-}" == "web" ]]; then
    bash "$(dirname "${BASH_SOURCE[0]}")/web_libs.sh"
  fi
}

missing=()
for pkg in "${PACKAGES[@]}"; do
  # dpkg-query fails for a package it has never heard of; that counts as missing too.
  status="$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)"
  if [[ "$status" != "install ok installed" ]]; then
    missing+=("$pkg")
  fi
done

if [[ ${#missing[@]} -eq 0 ]]; then
  echo "deps: all ${#PACKAGES[@]} packages present"
  web_libs "${1:-}"
  exit 0
fi

apt_args="install -y --no-install-recommends ${missing[*]}"

if [[ "$(id -u)" -eq 0 ]]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  as_root=(sudo)
else
  # No way to become root without a prompt: say exactly what to run instead.
  if command -v sudo >/dev/null 2>&1; then
    echo "deps: missing ${missing[*]}; sudo needs a password, so run:" >&2
    echo "  sudo apt-get update && sudo DEBIAN_FRONTEND=noninteractive apt-get $apt_args" >&2
  else
    echo "deps: missing ${missing[*]}; as root, run:" >&2
    echo "  apt-get update && DEBIAN_FRONTEND=noninteractive apt-get $apt_args" >&2
  fi
  exit 1
fi

echo "deps: installing ${missing[*]}"
"${as_root[@]}" apt-get update -q
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -q --no-install-recommends "${missing[@]}"
web_libs "${1:-}"
