# A frame of N 32 x 32 sprites in an 800 x 600 window, as a game draws it (update, view,
# clear, swap): time and main-thread CPU per frame, draw calls and heap allocations per
# frame. bench/peers/ compares it with a peer engine on the same scene.
engine_benchmark(bench_sprites SOURCES ${CMAKE_CURRENT_LIST_DIR}/sprites.cpp DEPENDS engine)
