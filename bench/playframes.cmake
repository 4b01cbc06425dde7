# The game's processor time frame by frame round its levels, with a moving hero, split by
# the frame step's stages; it can keep the physics input of long position passes.
engine_benchmark(bench_playframes SOURCES ${CMAKE_CURRENT_LIST_DIR}/playframes.cpp
                 ${PROJECT_SOURCE_DIR}/tests/support/LevelCycles.cpp ${PROJECT_SOURCE_DIR}/tests/support/HeroKeys.cpp
                 ${PROJECT_SOURCE_DIR}/tests/support/PositionPassRecord.cpp DEPENDS game)
engine_copy_resources(bench_playframes)
# Its run in the tests is one cycle of a few frames a stop.
set_tests_properties(bench_playframes.smoke PROPERTIES ENVIRONMENT "LEVEL_CYCLES=1;LEVEL_FRAMES=3")
