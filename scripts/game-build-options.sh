# The options the game is built with, sourced by scripts/run-game.sh and by the test
# command, whose release phase builds with exactly these and adds only its tests, its
# benchmarks and -Werror: none of them changes how a library or the game compiles (the
# phase checks that against a configuration of run-game.sh's own folder).
# Every option is given: CMake keeps what a folder was configured with before.
game_build_options=(-DCMAKE_BUILD_TYPE=Release -DENGINE_SANITIZE=OFF -DENGINE_FUZZ=OFF -DENGINE_TSAN=OFF)
