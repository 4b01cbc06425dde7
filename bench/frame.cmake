# The locked frame of the rendering application: how close each frame's period comes to
# 1/60 s and how much processor time an idle frame costs.
engine_benchmark(bench_frame SOURCES ${CMAKE_CURRENT_LIST_DIR}/frame.cpp DEPENDS engine)
