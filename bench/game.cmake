# The game's frame step without drawing on a level of 1,000 scripted objects, 200 of them
# boxes with rigid bodies colliding with the level's walls and with each other.
engine_benchmark(bench_game SOURCES ${CMAKE_CURRENT_LIST_DIR}/game.cpp DEPENDS bindings)
