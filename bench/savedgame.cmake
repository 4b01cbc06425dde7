# Saving and loading a whole game of 1,000 objects through the in-memory saved-game API.
engine_benchmark(bench_savedgame SOURCES ${CMAKE_CURRENT_LIST_DIR}/savedgame.cpp DEPENDS framework)
