#!/usr/bin/env bash
# Installs what is missing, builds the game (optimised) and starts it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
source "$root/scripts/game-build-options.sh"
cmake -S "$root" -B "$root/build" -G Ninja "${game_build_options[@]}" -DENGINE_WERROR=OFF -DENGINE_TESTS=OFF -DENGINE_BENCHMARKS=OFF
cmake --build "$root/build" --target vardelune
exec "$root/build/game/vardelune" "$@"
