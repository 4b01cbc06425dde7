#!/usr/bin/env bash
# Installs what is missing, then runs every check CI runs, in four phases:
#   sanitize  every test, built with clang, AddressSanitizer and UndefinedBehaviorSanitizer
#             and the fuzzer's coverage (build-test/); the fuzz targets are built there too
#   release   every test again, on the game built exactly as scripts/run-game.sh builds it
#             (optimised, gcc, build-release/), with the tests that play minutes in real time
#   threads   the threaded tests under the thread checker (scripts/threads.sh, build-tsan/)
#   fuzz      every fuzz target replays its regressions and fuzzes, several side by side,
#             with the sanitize phase's binaries (scripts/fuzz.sh)
# TEST_PHASES picks phases (default "sanitize release threads fuzz"); arguments go to ctest.
# Tests that need a display get a virtual one; sound goes to OpenAL Soft's null device.
# Every phase runs even when an earlier one failed; the exit status is nonzero when any did.
# At the end it prints each phase's wall time and the test cases each phase passed.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
phases="${TEST_PHASES:-sanitize release threads fuzz}"
"$root/scripts/install-deps.sh" || exit 1
source "$root/scripts/game-build-options.sh"

source "$root/scripts/test-environment.sh"

# A few more test processes than cores: the network and sound tests spend some of their
# time waiting for sockets and the streaming thread.
test_jobs=$(( $(nproc) + 2 ))

# configure_and_build <build directory> <cmake options...>
configure_and_build() {
  local build="$1"
  shift
  cmake -S "$root" -B "$build" -G Ninja "$@" && cmake --build "$build" -j "$(nproc)"
}

# The sanitize phase's build: clang with both sanitizers and the fuzzer's coverage, so that
# the fuzz phase fuzzes with its binaries instead of building the tree a third time.
# Lightly optimised, with line tables only (all a report prints): it builds and runs several
# times faster than unoptimised code with full debug information. Any compiler warning fails
# it. The tests that play minutes in real time run in the release phase, where the game runs
# at its full speed. The benchmarks are built and smoke-run in the release phase only, the
# build they are meant for: here they would add minutes of building to a 2-core run.
configure_sanitize_build() {
  CC=clang CXX=clang++ configure_and_build "$root/build-test" -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_FLAGS_DEBUG="-O1 -gline-tables-only" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" \
    -DENGINE_FUZZ=ON -DENGINE_SANITIZE=ON -DENGINE_TSAN=OFF -DENGINE_WERROR=ON -DENGINE_LONG_PLAY_TESTS=OFF \
    -DENGINE_BENCHMARKS=OFF
}

# The release phase's build is the game as scripts/run-game.sh builds it, with the tests and
# the benchmarks beside it; the check after the build compares every source's compile
# command with a configuration of run-game.sh's own, so that what ships is what is tested.
# The fuzz targets' inputs are replayed in the sanitize phase, under both sanitizers;
# building them again here would add over a minute to a 2-core machine's run.
configure_release_build() {
  configure_and_build "$root/build-release" "${game_build_options[@]}" \
    -DENGINE_TESTS=ON -DENGINE_BENCHMARKS=ON -DENGINE_WERROR=ON -DENGINE_LONG_PLAY_TESTS=ON -DENGINE_FUZZ_REPLAY=OFF &&
    compiled_as_shipped "$root/build-release"
}

# compiled_as_shipped <build directory>: configures (without building) a folder as
# scripts/run-game.sh does and compares the compile commands of every source.
compiled_as_shipped() {
  local shipped
  shipped=$(mktemp -d) || return 1
  cmake -S "$root" -B "$shipped" -G Ninja "${game_build_options[@]}" -DENGINE_WERROR=OFF -DENGINE_TESTS=OFF \
    -DENGINE_BENCHMARKS=OFF >/dev/null &&
    python3 "$root/scripts/same_as_shipped.py" "$1" "$shipped"
  local status=$?
  rm -rf "$shipped"
  return $status
}

# clear_results <build directory>: removes what an earlier run of the tests left, before the
# phase configures, so that a phase whose configure or build fails counts no test and
# reports that none ran instead of the earlier run's cases.
clear_results() {
  rm -rf "$1/ctest-output.log" "$1/ctest-rerun.log" "$1/test-results" "$1"/ctest-*.junit.xml
}

# run_tests <build directory> <ctest arguments...>
run_tests() {
  local build="$1"
  shift
  (cd "$build" && xvfb-run -a -s "-screen 0 1024x768x24" ctest --output-on-failure -j "$test_jobs" \
    --output-junit "$build/ctest-run.junit.xml" "$@" | tee "$build/ctest-output.log") && return 0
  rerun_leak_checker_crashes "$build"
}

# count_cases <build directory>: "<passed> <failed> <skipped>" test cases of its last run,
# from ctest's JUnit files and the results each test program wrote (scripts/count_cases.py).
count_cases() {
  local build="$1"
  local junit=()
  [ -f "$build/ctest-run.junit.xml" ] && junit+=("$build/ctest-run.junit.xml")
  [ -f "$build/ctest-rerun.junit.xml" ] && junit+=("$build/ctest-rerun.junit.xml")
  if [ ${#junit[@]} -eq 0 ]; then echo "0 0 0"; return; fi
  python3 "$root/scripts/count_cases.py" "$build/test-results" "${junit[@]}" || echo "0 1 0"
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
  (cd "$build" && xvfb-run -a -s "-screen 0 1024x768x24" ctest --output-on-failure --rerun-failed \
    --output-junit "$build/ctest-rerun.junit.xml" | tee "$build/ctest-rerun.log") && return 0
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
report=()
for phase in $phases; do
  echo "==== $phase"
  phase_started=$(date +%s)
  cases=""
  case "$phase" in
    sanitize)
      clear_results "$root/build-test"
      if configure_sanitize_build; then run_tests "$root/build-test" "$@" || failed+=("$phase")
      else failed+=("$phase"); fi
      cases=$(count_cases "$root/build-test") ;;
    release)
      clear_results "$root/build-release"
      if configure_release_build; then run_tests "$root/build-release" "$@" || failed+=("$phase")
      else failed+=("$phase"); fi
      cases=$(count_cases "$root/build-release") ;;
    threads) "$root/scripts/threads.sh" || failed+=("$phase") ;;
    fuzz)
      # The fuzz targets are the sanitize phase's; a run of this phase alone builds them.
      # The budget is about a minute and a half of the machine's time whatever its cores:
      # fuzzing seconds shared by the targets, 90 s worth a core (at least 5 s a target).
      { [ -f "$root/build-test/build.ninja" ] || configure_sanitize_build; } &&
        FUZZ_BUILD_DIR="$root/build-test" FUZZ_TOTAL_SECONDS="${FUZZ_TOTAL_SECONDS:-$(( 90 * $(nproc) ))}" \
          "$root/scripts/fuzz.sh" || failed+=("$phase") ;;
    *) echo "unknown phase '$phase'" >&2; failed+=("$phase") ;;
  esac
  line=$(printf '%-9s %4d min %02d s' "$phase" $(( ($(date +%s) - phase_started) / 60 )) $(( ($(date +%s) - phase_started) % 60 )))
  [ -z "$cases" ] || line+=$(printf ', %d test cases passed, %d failed, %d skipped' $cases)
  report+=("$line")
done

if [ ${#failed[@]} -ne 0 ]; then
  for phase in "${failed[@]}"; do
    case "$phase" in
      sanitize) summarise_failures "$root/build-test" "$phase" ;;
      release) summarise_failures "$root/build-release" "$phase" ;;
    esac
  done
fi
echo "---- time per phase (wall)"
printf '%s\n' "${report[@]}"
total_passed=0
total_failed=0
for phase in sanitize release; do
  [[ " $phases " == *" $phase "* ]] || continue
  build="$root/build-test"; [ "$phase" = release ] && build="$root/build-release"
  read -r p f _ < <(count_cases "$build")
  total_passed=$((total_passed + p)); total_failed=$((total_failed + f))
done
if [ ${#failed[@]} -ne 0 ]; then
  echo "FAILED phases: ${failed[*]}"
  echo "tests: $total_passed passed, $total_failed failed"
  exit 1
fi
echo "every phase passed: $phases"
echo "tests: $total_passed passed, $total_failed failed"
