# A host syncing 200 networked objects to 3 clients over loopback: time and bytes per frame.
engine_benchmark(bench_netsync SOURCES ${CMAKE_CURRENT_LIST_DIR}/netsync.cpp DEPENDS network)
