#!/usr/bin/env bash
# Runs the end-to-end cases starved: the test, the game it starts and the game's X server
# all share one core with two busy loops, so the game gets about a third of that core.
# A wait that assumes the machine's speed fails here first; run it before a change to those
# cases lands.
#   scripts/starved.sh [build directory (default build-release)] [runs (default 3)] [ctest regex]
# Prints each run's verdict and ends nonzero when any run failed. The core is the
# machine's last; STARVED_CORE picks another.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build-release}" && pwd)" || exit 2
runs="${2:-3}"
pattern="${3:-^game\.EndToEnd\.}"
core="${STARVED_CORE:-$(( $(nproc) - 1 ))}"

busy=()
stop_busy() { [ ${#busy[@]} -eq 0 ] || kill "${busy[@]}" 2>/dev/null; }
trap stop_busy EXIT
for _ in 1 2; do
  taskset -c "$core" sh -c 'while :; do :; done' &
  busy+=("$!")
done

source "$root/scripts/test-environment.sh"
failed=0
for run in $(seq 1 "$runs"); do
  started=$(date +%s)
  log="$build/starved-run-$run.log"
  if (cd "$build" && taskset -c "$core" ctest -R "$pattern" -j 1 --output-on-failure >"$log" 2>&1); then
    verdict=passed
  else
    verdict=FAILED
    failed=$((failed + 1))
  fi
  echo "run $run of $runs: $verdict in $(( $(date +%s) - started )) s (core $core shared with two busy loops; log $log)"
  grep -E '^ *[0-9]+/[0-9]+ Test' "$log" | sed 's/^/    /'
done
echo "$(( runs - failed )) of $runs runs passed"
[ "$failed" -eq 0 ]
