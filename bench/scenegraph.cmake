# Building, updating and reading back a scene of game-object-shaped node trees.
engine_benchmark(bench_scenegraph SOURCES ${CMAKE_CURRENT_LIST_DIR}/scenegraph.cpp DEPENDS engine)
