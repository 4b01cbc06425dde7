# The 2D relation tests and transforms that collision and physics run per shape pair,
# and the 4x4 inverse the renderer takes per camera.
engine_benchmark(bench_math SOURCES ${CMAKE_CURRENT_LIST_DIR}/math.cpp DEPENDS math)
