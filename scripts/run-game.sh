#!/usr/bin/env bash
# Installs what is missing, builds the game (optimised) and starts it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
# Every option is given: CMake keeps what the folder was configured with before.
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DENGINE_SANITIZE=OFF -DENGINE_FUZZ=OFF \
      -DENGINE_TESTS=OFF -DENGINE_BENCHMARKS=OFF
cmake --build "$root/build" --target vardelune
exec "$root/build/game/vardelune" "$@"
