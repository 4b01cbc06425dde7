# The HUD per frame: a GUI of 200 controls updated and queued for drawing.
engine_benchmark(bench_gui SOURCES ${CMAKE_CURRENT_LIST_DIR}/gui.cpp DEPENDS gui)
# The default skins are read beside the program.
engine_copy_resources(bench_gui)
