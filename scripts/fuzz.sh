#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer)
# and fuzzes each target for a bounded time, several targets side by side.
#
#   scripts/fuzz.sh                      every target, FUZZ_SECONDS (default 30) each
#   scripts/fuzz.sh <target> [seconds]   one target, e.g. scripts/fuzz.sh image 600
#
# FUZZ_BUILD_DIR names a build to use as it is, configured with -DENGINE_FUZZ=ON (the test
# command fuzzes with the binaries its sanitizer phase built); without it the targets are
# built in build-fuzz/. FUZZ_TOTAL_SECONDS, when set, is divided among the targets instead
# of FUZZ_SECONDS each (at least 5 s a target). FUZZ_JOBS targets run at once (default:
# the number of cores).
#
# Each target starts from its seeds (<build>/fuzz/corpus/<target>, which keeps what
# the fuzzer adds) and replays the saved regression inputs (fuzz/regressions/<target>).
# An input that crashes, hangs or runs out of memory is written to
# <build>/fuzz/crashes/<target>/; the log of each run is in <build>/fuzz/logs/.
# The exit status is nonzero when any target failed.
# FUZZ_SEED (default 1) fixes libFuzzer's random seed, so that a run of the same code
# tries the same inputs and the check a commit passed stays passed; FUZZ_SEED=0 picks a
# new seed every run, for exploring by hand.
set -uo pipefail
# The saved-game target and its seeds run a whole game, which owns a window: without a
# display they get a virtual one.
if [ -z "${DISPLAY:-}" ] && [ -z "${FUZZ_UNDER_XVFB:-}" ] && command -v xvfb-run >/dev/null; then
  export FUZZ_UNDER_XVFB=1
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$@"
fi
root="$(cd "$(dirname "$0")/.." && pwd)"
started=$(date +%s)
# The target list is written once, in fuzz/CMakeLists.txt.
read -r -a all_targets <<< "$(sed -n '/^set(ENGINE_FUZZ_TARGETS/,/)/p' "$root/fuzz/CMakeLists.txt" |
  tr '\n' ' ' | sed 's/.*set(ENGINE_FUZZ_TARGETS//; s/).*//')"

if [ $# -ge 1 ]; then
  targets=("$1")
  seconds="${2:-${FUZZ_SECONDS:-30}}"
  if [[ ! " ${all_targets[*]} " == *" $1 "* ]]; then
    echo "unknown fuzz target '$1'; the targets are: ${all_targets[*]}" >&2
    exit 2
  fi
else
  targets=("${all_targets[@]}")
  seconds="${FUZZ_SECONDS:-30}"
  if [ -n "${FUZZ_TOTAL_SECONDS:-}" ]; then
    seconds=$(( FUZZ_TOTAL_SECONDS / ${#targets[@]} ))
    [ "$seconds" -ge 5 ] || seconds=5
  fi
fi
jobs="${FUZZ_JOBS:-$(nproc)}"
seed="${FUZZ_SEED:-1}"

set -e
if [ -n "${FUZZ_BUILD_DIR:-}" ]; then
  build="$FUZZ_BUILD_DIR"
  if ! grep -q '^ENGINE_FUZZ:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null; then
    echo "fuzz: $build is not a build configured with -DENGINE_FUZZ=ON" >&2
    exit 2
  fi
else
  build="$root/build-fuzz"
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DENGINE_FUZZ=ON -DENGINE_TESTS=OFF -DENGINE_BENCHMARKS=OFF >/dev/null
fi
build_targets=(fuzz_seeds)
for target in "${targets[@]}"; do build_targets+=("fuzz_$target"); done
cmake --build "$build" -j "$(nproc)" --target "${build_targets[@]}"
set +e

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
# The seed writer and the saved-game target run a game: no sound card, no shader cache.
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export MESA_SHADER_CACHE_DISABLE=true

corpus="$build/fuzz/corpus"
crashes="$build/fuzz/crashes"
logs="$build/fuzz/logs"
mkdir -p "$corpus" "$crashes" "$logs"
"$build/fuzz/fuzz_seeds" "$corpus" || { echo "fuzz: the seed writer failed" >&2; exit 1; }

# fuzz_one <target>: fuzzes it and prints what it found or how many inputs it ran, in one
# block, so that targets running side by side do not mix their lines.
fuzz_one() {
  local target="$1"
  # Only this run's findings: earlier ones are either saved as regressions or stale.
  rm -rf "${crashes:?}/$target"
  mkdir -p "$crashes/$target"
  local inputs=("$corpus/$target")
  if [ -d "$root/fuzz/regressions/$target" ]; then inputs+=("$root/fuzz/regressions/$target"); fi
  local options=(-max_total_time="$seconds" -seed="$seed" -rss_limit_mb=2048 -timeout=20 -print_final_stats=1
                 -artifact_prefix="$crashes/$target/")
  if [ -f "$build/fuzz/$target.dict" ]; then options+=(-dict="$build/fuzz/$target.dict"); fi
  "$build/fuzz/fuzz_$target" "${options[@]}" "${inputs[@]}" >"$logs/$target.log" 2>&1
  local status=$?
  if [ $status -ne 0 ]; then
    {
      echo "fuzz: $target FAILED (exit $status); log $logs/$target.log, inputs in $crashes/$target/:"
      ls -1 "$crashes/$target" | sed 's/^/  /'
      # The report and the frames of our own code, without libFuzzer's and libc's.
      grep -E "ERROR: |SUMMARY: |fuzz check failed|runtime error|^    #[0-9]+ " "$logs/$target.log" |
        grep -vE "fuzzer::|__sanitizer_|libc\.so|pthread_kill|in (raise|abort|__libc_start_call_main|__libc_start_main|_start|main) " |
        head -16 | cut -c1-220 | sed 's/^/  | /'
    } >"$logs/$target.summary"
  else
    { echo "fuzz: $target ran ${seconds}s";
      grep -E "^stat::number_of_executed_units|^#[0-9]+.*DONE" "$logs/$target.log" | tail -2 | sed 's/^/  /'
    } >"$logs/$target.summary"
  fi
  return $status
}

echo "fuzz: ${#targets[@]} target(s), ${seconds}s each, $jobs at a time"
failed=()
running=0
declare -A job_target=()
finish_one() {
  local pid
  wait -n -p pid
  local status=$?
  local target="${job_target[$pid]}"
  cat "$logs/$target.summary"
  [ $status -eq 0 ] || failed+=("$target")
  running=$((running - 1))
}
for target in "${targets[@]}"; do
  [ $running -lt "$jobs" ] || finish_one
  fuzz_one "$target" &
  job_target[$!]="$target"
  running=$((running + 1))
done
while [ $running -gt 0 ]; do finish_one; done

elapsed=$(( $(date +%s) - started ))
if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: FAILED: ${failed[*]} (crash inputs under $crashes; save each under fuzz/regressions/<target>/ once understood)"
  exit 1
fi
echo "fuzz: every target ran ${seconds}s without a failure (${elapsed}s in all)"
