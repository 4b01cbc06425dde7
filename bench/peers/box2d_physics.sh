#!/bin/sh
# The physics scenes of bench_physics (box pyramids of 10, 20 and 40 rows, 50 vines of 20
# nail and spring links, at 150 and at 10 solver iterations) run by this engine and by
# Box2D 2.4 in the same benchmark: milliseconds per step, deepest penetration, resting
# jitter, and our time over Box2D's ("ratio").
#
# Usage: bench/peers/box2d_physics.sh [build directory] (default build-rel, an optimised
# build). Box2D is a comparison peer only: this script installs the Debian package
# `libbox2d-dev` when it is missing, and only bench_physics links it.
set -eu

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build-rel}

if [ ! -f /usr/include/box2d/box2d.h ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends libbox2d-dev
fi

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DENGINE_TESTS=OFF
else
    # Finds Box2D now that it is installed.
    cmake "$build" >/dev/null
fi
cmake --build "$build" --target bench_physics
shift $(( $# > 0 ? 1 : 0 ))
exec "$build/bench/bench_physics" "$@"
