# Physics scenes stepped as the game steps them (velocity pass, contacts, position pass):
# box pyramids of 10, 20 and 40 rows and 50 vines of 20 nail and spring links, at 150 and
# at 10 solver iterations. When Box2D's development files are present (bench/peers/
# box2d_physics.sh installs them) the same scenes also run in Box2D 2.4 in the same
# benchmark, which prints our time over Box2D's. Box2D links into this program only.
engine_benchmark(bench_physics SOURCES ${CMAKE_CURRENT_LIST_DIR}/physics.cpp DEPENDS physics)
find_path(BOX2D_INCLUDE_DIR box2d/box2d.h)
find_library(BOX2D_LIBRARY box2d)
if(BOX2D_INCLUDE_DIR AND BOX2D_LIBRARY)
  target_compile_definitions(bench_physics PRIVATE ENGINE_BENCH_BOX2D=1)
  target_include_directories(bench_physics SYSTEM PRIVATE ${BOX2D_INCLUDE_DIR})
  target_link_libraries(bench_physics PRIVATE ${BOX2D_LIBRARY})
endif()
