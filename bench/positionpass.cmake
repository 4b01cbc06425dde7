# The physics engine's position pass: vines reached through the world, or a pass that
# bench_playframes recorded.
engine_benchmark(bench_positionpass SOURCES ${CMAKE_CURRENT_LIST_DIR}/positionpass.cpp
                 ${PROJECT_SOURCE_DIR}/tests/support/PositionPassRecord.cpp DEPENDS physics)
