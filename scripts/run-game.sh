#!/usr/bin/env bash
# Installs what is missing, builds the game (optimised) and starts it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DENGINE_TESTS=OFF -DENGINE_BENCHMARKS=OFF
cmake --build "$root/build" --target vardelune
exec "$root/build/game/vardelune" "$@"
