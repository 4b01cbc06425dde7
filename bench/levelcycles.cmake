# The game round its levels again and again: memory at each stop and after many cycles.
engine_benchmark(bench_levelcycles SOURCES ${CMAKE_CURRENT_LIST_DIR}/levelcycles.cpp
                 ${PROJECT_SOURCE_DIR}/tests/support/LevelCycles.cpp DEPENDS game)
engine_copy_resources(bench_levelcycles)
# Its run in the tests is one cycle of a few frames a stop.
set_tests_properties(bench_levelcycles.smoke PROPERTIES ENVIRONMENT "LEVEL_CYCLES=1;LEVEL_FRAMES=3")
