# The collision broad phase per frame: N moving objects (four segments and a circle each)
# among 1,000 static segments in a 6,400 x 4,800 world, with candidate pairs per frame.
engine_benchmark(bench_collision SOURCES ${CMAKE_CURRENT_LIST_DIR}/collision.cpp DEPENDS collision)
