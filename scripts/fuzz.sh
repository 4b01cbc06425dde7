#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer)
# in build-fuzz/, writes their seed corpora and fuzzes each target for a bounded time.
#
#   scripts/fuzz.sh                      every target, FUZZ_SECONDS (default 30) each
#   scripts/fuzz.sh <target> [seconds]   one target, e.g. scripts/fuzz.sh image 600
#
# Each target starts from its seeds (build-fuzz/fuzz/corpus/<target>, which keeps what
# the fuzzer adds) and replays the saved regression inputs (fuzz/regressions/<target>).
# An input that crashes, hangs or runs out of memory is written to
# build-fuzz/fuzz/crashes/<target>/; the log of each run is in build-fuzz/fuzz/logs/.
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
build="$root/build-fuzz"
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
fi

seed="${FUZZ_SEED:-1}"

set -e
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DENGINE_FUZZ=ON -DENGINE_TESTS=OFF -DENGINE_BENCHMARKS=OFF >/dev/null
build_targets=(fuzz_seeds)
for target in "${targets[@]}"; do build_targets+=("fuzz_$target"); done
cmake --build "$build" -j "$(nproc)" --target "${build_targets[@]}"
set +e

corpus="$build/fuzz/corpus"
crashes="$build/fuzz/crashes"
logs="$build/fuzz/logs"
mkdir -p "$corpus" "$crashes" "$logs"
"$build/fuzz/fuzz_seeds" "$corpus" || { echo "fuzz: the seed writer failed" >&2; exit 1; }

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"

failed=()
for target in "${targets[@]}"; do
  # Only this run's findings: earlier ones are either saved as regressions or stale.
  rm -rf "${crashes:?}/$target"
  mkdir -p "$crashes/$target"
  inputs=("$corpus/$target")
  if [ -d "$root/fuzz/regressions/$target" ]; then inputs+=("$root/fuzz/regressions/$target"); fi
  options=(-max_total_time="$seconds" -seed="$seed" -rss_limit_mb=2048 -timeout=20 -print_final_stats=1
           -artifact_prefix="$crashes/$target/")
  if [ -f "$build/fuzz/$target.dict" ]; then options+=(-dict="$build/fuzz/$target.dict"); fi
  echo "fuzz: $target for ${seconds}s"
  "$build/fuzz/fuzz_$target" "${options[@]}" "${inputs[@]}" >"$logs/$target.log" 2>&1
  status=$?
  if [ $status -ne 0 ]; then
    failed+=("$target")
    echo "fuzz: $target FAILED (exit $status); log $logs/$target.log, inputs in $crashes/$target/:"
    ls -1 "$crashes/$target" | sed 's/^/  /'
    # The report and the frames of our own code, without libFuzzer's and libc's.
    grep -E "ERROR: |SUMMARY: |fuzz check failed|runtime error|^    #[0-9]+ " "$logs/$target.log" |
      grep -vE "fuzzer::|__sanitizer_|libc\.so|pthread_kill|in (raise|abort|__libc_start_call_main|__libc_start_main|_start|main) " |
      head -16 | cut -c1-220 | sed 's/^/  | /'
  else
    grep -E "^stat::number_of_executed_units|^#[0-9]+.*DONE" "$logs/$target.log" | tail -2 | sed 's/^/  /'
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: FAILED: ${failed[*]} (crash inputs under $crashes; save each under fuzz/regressions/<target>/ once understood)"
  exit 1
fi
echo "fuzz: every target ran ${seconds}s without a failure"
