#!/usr/bin/env bash
# Installs what is missing, then runs every check CI runs, in three phases:
#   sanitize  every test, built with AddressSanitizer and UndefinedBehaviorSanitizer (build-test/)
#   release   every test again, built optimised as the game and the benchmarks ship (build-release/)
#   fuzz      every fuzz target replays its corpus and fuzzes for FUZZ_SECONDS (scripts/fuzz.sh)
# TEST_PHASES picks phases (default "sanitize release fuzz"); arguments go to ctest.
# Tests that need a display get a virtual one; sound goes to OpenAL Soft's null device.
# Every phase runs even when an earlier one failed; the exit status is nonzero when any did.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
phases="${TEST_PHASES:-sanitize release fuzz}"
"$root/scripts/install-deps.sh" || exit 1

export ALSOFT_DRIVERS=null
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export SDL_AUDIODRIVER=dummy
# No shader cache on disk: nothing written to the home folder, and no cache thread of the
# graphics driver still winding down while the leak checker stops every thread at exit.
export MESA_SHADER_CACHE_DISABLE=true

# run_suite <build directory> <cmake options...> -- <ctest arguments...>
run_suite() {
  local build="$1"
  shift
  local options=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do options+=("$1"); shift; done
  shift
  rm -f "$build/ctest-output.log"
  cmake -S "$root" -B "$build" -G Ninja "${options[@]}" &&
    cmake --build "$build" -j "$(nproc)" || return 1
  (cd "$build" && xvfb-run -a -s "-screen 0 1024x768x24" ctest --output-on-failure -j "$(nproc)" "$@" |
    tee "$build/ctest-output.log") && return 0
  rerun_leak_checker_crashes "$build"
}

# The output ctest printed for each failed test of a run, one block a test.
failed_test_blocks() {
  awk '/\*\*\*(Failed|Timeout|Exception)|Not Run/ { show = 1; print; next }
       /^ *[0-9]+\/[0-9]+ Test +#|^ +Start +[0-9]+:|^[0-9]+% tests passed/ { show = 0 }
       show' "$1"
}

# The leak checker stops every thread of a test process at its exit and now and then
# crashes itself ("Tracer caught signal") when a thread of a shared library is mid-way
# through its own exit: the test had passed, and nothing was checked. When that crash
# is the only reason any test failed, those tests run once more and decide; any other
# failure stands as it is.
rerun_leak_checker_crashes() {
  local build="$1"
  local log="$build/ctest-output.log"
  local failures crashes
  failures=$(grep -cE '\*\*\*(Failed|Timeout|Exception)|Not Run' "$log")
  crashes=$(failed_test_blocks "$log" | grep -c 'LeakSanitizer has encountered a fatal error')
  if [ "$failures" -eq 0 ] || [ "$crashes" -ne "$failures" ] ||
    failed_test_blocks "$log" | grep -qE '^\[  FAILED  \]|ERROR: (AddressSanitizer|LeakSanitizer): [a-z]|runtime error:'; then
    return 1
  fi
  echo "---- $failures test(s) failed only by a crash of the leak checker itself; running them again"
  (cd "$build" && xvfb-run -a -s "-screen 0 1024x768x24" ctest --output-on-failure --rerun-failed |
    tee "$build/ctest-rerun.log") && return 0
  cat "$build/ctest-rerun.log" >> "$log"
  return 1
}

# The tail of a long run is what a reader sees first: repeat there which tests failed and
# the last lines each printed.
summarise_failures() {
  local log="$1/ctest-output.log"
  if [ ! -f "$log" ]; then
    echo "---- $2: no test ran (the configure or build step failed; its errors are above)"
    return 0
  fi
  echo "---- failed in $2:"
  sed -n '/The following tests FAILED:/,/^Errors while running/p' "$log"
  failed_test_blocks "$log" | tail -n 60
}

failed=()
for phase in $phases; do
  echo "==== $phase"
  case "$phase" in
    sanitize) run_suite "$root/build-test" -DCMAKE_BUILD_TYPE=Debug -DENGINE_SANITIZE=ON -- "$@" || failed+=("$phase") ;;
    release) run_suite "$root/build-release" -DCMAKE_BUILD_TYPE=Release -DENGINE_SANITIZE=OFF -- "$@" || failed+=("$phase") ;;
    fuzz) "$root/scripts/fuzz.sh" || failed+=("$phase") ;;
    *) echo "unknown phase '$phase'" >&2; failed+=("$phase") ;;
  esac
done

if [ ${#failed[@]} -ne 0 ]; then
  for phase in "${failed[@]}"; do
    case "$phase" in
      sanitize) summarise_failures "$root/build-test" "$phase" ;;
      release) summarise_failures "$root/build-release" "$phase" ;;
    esac
  done
  echo "FAILED phases: ${failed[*]}"
  exit 1
fi
echo "every phase passed: $phases"
