# The game from its entry: start-up to the first drawn frame, and one frame of the menu.
engine_benchmark(bench_gamestart SOURCES ${CMAKE_CURRENT_LIST_DIR}/gamestart.cpp DEPENDS game)
engine_copy_resources(bench_gamestart)
