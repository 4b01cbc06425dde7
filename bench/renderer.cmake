# The renderer's state-application and draw path: N textured quads drawn through an
# effect (save, apply, draw, restore per quad), the baseline for render-queue work.
engine_benchmark(bench_renderer SOURCES ${CMAKE_CURRENT_LIST_DIR}/renderer.cpp DEPENDS renderer)
