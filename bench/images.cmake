# Image loading on the CPU: colouring transparent pixels for a surface, and decoding
# run-length BMPs, each at several sizes to show the cost per pixel stays flat.
engine_benchmark(bench_images SOURCES ${CMAKE_CURRENT_LIST_DIR}/images.cpp DEPENDS renderer)
