#!/usr/bin/env bash
# Builds Bullet and SDL2 for WebAssembly from Debian's source packages of the versions the desktop build
# links, once per version, into a cache outside the clone (the SDL2 configure alone takes minutes).
# Prints nothing but progress; `web_libs.sh --print-paths` prints the cache folder and the two install
# prefixes (one a line) that the web configure looks in.
set -euo pipefail

# The desktop build links Debian 12's packages of these versions; the web build must match them.
BULLET_VERSION="3.24+dfsg-2"
SDL2_VERSION="2.26.5+dfsg-1"

# Root (CI) keeps the cache in /var/cache so it survives between runs; anyone else in their own cache.
# CMakeLists.txt finds it by the same rule.
if [[ -n "${ZEPHRA_WEB_CACHE:-}" ]]; then
  cache="$ZEPHRA_WEB_CACHE"
elif [[ "$(id -u)" -eq 0 ]]; then
  cache=/var/cache/zephra-web
else
  cache="${XDG_CACHE_HOME:-$HOME/.cache}/zephra-web"
fi
bullet="$cache/bullet-$BULLET_VERSION"
sdl="$cache/sdl2-$SDL2_VERSION"
if [[ "${1:-}" == "--print-paths" ]]; then
  printf '%s\n%s\n%s\n' "$cache" "$bullet" "$sdl"
  exit 0
fi

export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
jobs="$(nproc)"
mkdir -p "$cache"

# A private deb-src list that repeats the machine's main Debian entry; the machine's own apt set-up is
# neither read for sources nor changed.
apt_dir="$cache/apt"
apt_opts=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache")
fetch_source() { # package version destination
  local package="$1" version="$2" dest="$3"
  if [[ -d "$dest" ]]; then return; fi
  if [[ ! -f "$apt_dir/updated" ]]; then
    mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
    local machine=/etc/apt/sources.list.d/debian.sources
    # The first stanza is the main archive: its URIs, first suite, components and key.
    local uris suite components key
    uris="$(awk '/^$/{exit} /^URIs:/{print $2}' "$machine")"
    suite="$(awk '/^$/{exit} /^Suites:/{print $2}' "$machine")"
    components="$(awk '/^$/{exit} /^Components:/{$1=""; sub(/^ /,""); print}' "$machine")"
    key="$(awk '/^$/{exit} /^Signed-By:/{print $2}' "$machine")"
    printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\nSigned-By: %s\n' \
      "${uris:-http://deb.debian.org/debian}" "${suite:-bookworm}" "${components:-main}" \
      "${key:-/usr/share/keyrings/debian-archive-keyring.gpg}" >"$apt_dir/sources.list.d/zephra-src.sources"
    apt-get "${apt_opts[@]}" update -q
    touch "$apt_dir/updated"
  fi
  local work="$cache/src/$package-$version"
  rm -rf "$work" && mkdir -p "$work"
  (cd "$work" && apt-get "${apt_opts[@]}" source -q --download-only "$package=$version")
  # dpkg-source applies Debian's own patches, as in the desktop package.
  (cd "$work" && dpkg-source -x --skip-debianization ./*.dsc tree >/dev/null)
  mkdir -p "$(dirname "$dest")" && mv "$work/tree" "$dest"
  rm -rf "$work"
}

if [[ ! -f "$bullet/done" ]]; then
  echo "web deps: building Bullet $BULLET_VERSION in $bullet"
  rm -rf "$bullet/build" "$bullet/lib" "$bullet/include"
  fetch_source bullet "$BULLET_VERSION" "$bullet/source"
  # Only the three libraries the engine links, single precision as in Debian's desktop package.
  emcmake cmake -S "$bullet/source" -B "$bullet/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$bullet" -DBUILD_SHARED_LIBS=OFF -DBUILD_BULLET2_DEMOS=OFF \
    -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF \
    -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DINSTALL_LIBS=ON \
    -DUSE_GRAPHICAL_BENCHMARK=OFF -DUSE_DOUBLE_PRECISION=OFF >/dev/null
  cmake --build "$bullet/build" -j "$jobs" --target BulletDynamics BulletCollision LinearMath
  mkdir -p "$bullet/lib" "$bullet/include/bullet"
  find "$bullet/build" -name 'lib*.a' -exec cp {} "$bullet/lib/" \;
  (cd "$bullet/source/src" && find . -name '*.h' -exec cp --parents {} "$bullet/include/bullet/" \;)
  touch "$bullet/done"
fi

if [[ ! -f "$sdl/done" ]]; then
  echo "web deps: building SDL2 $SDL2_VERSION in $sdl (the configure checks take a few minutes)"
  rm -rf "$sdl/build" "$sdl/lib" "$sdl/include"
  fetch_source libsdl2 "$SDL2_VERSION" "$sdl/source"
  emcmake cmake -S "$sdl/source" -B "$sdl/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$sdl" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF >/dev/null
  cmake --build "$sdl/build" -j "$jobs"
  cmake --install "$sdl/build" >/dev/null
  touch "$sdl/done"
fi
echo "web deps: Bullet $BULLET_VERSION and SDL2 $SDL2_VERSION ready in $cache"
