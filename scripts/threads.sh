#!/usr/bin/env bash
# The thread-checker phase: builds the tests of the engine's threaded parts with clang's
# ThreadSanitizer (build-tsan/) and runs their threaded cases. Any report of the checker
# in project code fails the run; scripts/tsan.supp names the few reports inside libraries
# built without the checker that it cannot judge.
#
# What runs, and why it catches new threaded tests without a list of them:
#   core_tests            the cases with "Thread" in their name: the thread manager, the
#                         allocator mutex, and whatever else starts threads says so
#   audio_tests           every case: a sound engine runs its streaming thread from start-up
#   network_engine_tests  every case: a session runs its I/O (and broadcast) thread
#   network_tests         every case, with the peer program the two-process cases start
#                         (a long frame's cases run as network_tests.long_frame.*)
# Arguments go to both ctest runs. JOBS sets the build's and ctest's parallelism.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-tsan"
jobs="${JOBS:-$(nproc)}"
started=$SECONDS
"$root/scripts/install-deps.sh" || exit 1

export ALSOFT_DRIVERS=null
export SDL_AUDIODRIVER=dummy
export MESA_SHADER_CACHE_DISABLE=true
# The first report ends the test program, which fails its test.
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/scripts/tsan.supp"

run_phase() {
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DENGINE_TSAN=ON -DENGINE_SANITIZE=OFF -DENGINE_FUZZ=OFF -DENGINE_TESTS=ON -DENGINE_BENCHMARKS=OFF &&
    cmake --build "$build" -j "$jobs" --target core_tests audio_tests network_engine_tests network_tests net_peer ||
    return 1
  # Tests name their program and a shard number (core_tests.1); the network layer's
  # tests host a game, which needs a display.
  (cd "$build" && xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    GTEST_FILTER="*Thread*" ctest --output-on-failure --no-tests=error -j "$0" -R "^core_tests\.[0-9]+\$" "${@}"
    core=$?
    ctest --output-on-failure --no-tests=error -j "$0" \
      -R "^(audio_tests|network_engine_tests|network_tests)\.([0-9]+|long_frame\..*)\$" "${@}"
    others=$?
    [ $core -eq 0 ] && [ $others -eq 0 ]' "$jobs" "$@")
}

run_phase "$@"
status=$?
echo "thread-checker phase: $((SECONDS - started)) s wall, $([ $status -eq 0 ] && echo passed || echo FAILED)"
exit $status
