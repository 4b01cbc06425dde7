# Pool allocation against the heap, and object-stream throughput.
engine_benchmark(bench_core SOURCES ${CMAKE_CURRENT_LIST_DIR}/core.cpp DEPENDS core)
