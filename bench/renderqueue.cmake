# The render queue per frame: routing and sorting sprite items, and drawing a scene of
# N sprites through it, with the draw calls per frame reported for judging batching.
engine_benchmark(bench_renderqueue SOURCES ${CMAKE_CURRENT_LIST_DIR}/renderqueue.cpp DEPENDS engine)
