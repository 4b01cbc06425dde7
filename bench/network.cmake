# Frames through the socket engine over loopback: throughput and round trips, TCP and UDP.
engine_benchmark(bench_network SOURCES ${CMAKE_CURRENT_LIST_DIR}/network.cpp DEPENDS network_engine)
