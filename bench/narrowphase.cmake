# The shape tests: a small fast object against a thin wall at rising speeds (and whether it
# passes through), and movers against a large collision tile map.
engine_benchmark(bench_narrowphase SOURCES ${CMAKE_CURRENT_LIST_DIR}/narrowphase.cpp DEPENDS collision)
