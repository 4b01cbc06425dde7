# Helpers that every subsystem, test and benchmark folder uses.
#
# Each subsystem is an OBJECT library named engine_<name>. Object libraries are
# linked whole, so the static registrars and method tables of every source file
# always reach the program; a plain static archive would drop the files that
# nothing references by name.

# engine_library(<name> [SOURCES ...] [DEPENDS <subsystem>...] [LIBS <imported targets>...])
# Without sources it is an empty interface library, so that dependents configure before
# the folder has code. Every dependency must stand below <name> in the layer order, and
# every project include of its sources must name <name> itself or one of the libraries
# it depends on (directly or through them).
function(engine_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;LIBS" ${ARGN})
  engine_check_layering(${name} "${ARG_DEPENDS}" "${ARG_SOURCES}")
  if(ARG_SOURCES)
    add_library(engine_${name} OBJECT ${ARG_SOURCES})
    engine_compile_in_units(engine_${name})
    set(scope PUBLIC)
  else()
    add_library(engine_${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(engine_${name} ${scope} ${PROJECT_SOURCE_DIR})
  foreach(dep IN LISTS ARG_DEPENDS)
    target_link_libraries(engine_${name} ${scope} engine_${dep})
  endforeach()
  if(ARG_LIBS)
    target_link_libraries(engine_${name} ${scope} ${ARG_LIBS})
  endif()
  set_property(GLOBAL PROPERTY ENGINE_DEPENDS_${name} "${ARG_DEPENDS}")
endfunction()

# The library that owns a project path such as "framework/script/LuaScript.h": the layer
# whose folder is the longest prefix of it, or nothing for paths outside every layer.
function(engine_owning_layer out path)
  set(best "")
  set(best_length 0)
  foreach(layer IN LISTS ENGINE_LAYERS)
    set(folder "${ENGINE_LAYER_FOLDER_${layer}}/")
    string(LENGTH "${folder}" length)
    string(FIND "${path}" "${folder}" at)
    if(at EQUAL 0 AND length GREATER best_length)
      set(best ${layer})
      set(best_length ${length})
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

# Fails the configuration when <name> depends on a library at or above its own place in
# ENGINE_LAYERS, or when one of its sources includes a header of a library it does not
# depend on. This is what keeps the libraries free of cycles as subsystems are added.
function(engine_check_layering name depends sources)
  list(FIND ENGINE_LAYERS ${name} own_index)
  if(own_index EQUAL -1)
    message(FATAL_ERROR "Library '${name}' has no place in ENGINE_LAYERS (top-level CMakeLists.txt)")
  endif()
  foreach(dep IN LISTS depends)
    list(FIND ENGINE_LAYERS ${dep} dep_index)
    if(dep_index EQUAL -1 OR NOT dep_index LESS own_index)
      message(FATAL_ERROR "Library '${name}' may not depend on '${dep}': it stands above '${name}' in ENGINE_LAYERS")
    endif()
  endforeach()
  engine_closure(allowed ${depends})
  list(APPEND allowed ${name})
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
      engine_owning_layer(owner "${header}")
      if(owner AND NOT owner IN_LIST allowed)
        file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} ${source})
        message(FATAL_ERROR "${shown} includes \"${header}\" of library '${owner}', which '${name}' does not depend on")
      endif()
    endforeach()
  endforeach()
endfunction()

# The subsystem names <names> need, themselves included, dependencies first.
function(engine_closure out)
  set(result "")
  set(pending ${ARGN})
  while(pending)
    list(POP_FRONT pending name)
    if(NOT name IN_LIST result)
      get_property(deps GLOBAL PROPERTY ENGINE_DEPENDS_${name})
      list(APPEND result ${name})
      list(APPEND pending ${deps})
    endif()
  endwhile()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# engine_link(<target> <subsystem>...): links the objects of the subsystems and of
# everything they depend on into an executable.
function(engine_link target)
  engine_closure(all ${ARGN})
  foreach(name IN LISTS all)
    target_link_libraries(${target} PRIVATE engine_${name})
  endforeach()
endfunction()

# engine_test(<name> SOURCES ... DEPENDS <subsystem>... [SHARDS <n>] [COST <seconds>]
#             [ENVIRONMENT VAR=value...] [PRECOMPILE <header>...])
# A GoogleTest executable that ctest runs as <n> shards (<name>.1 .. <name>.<n>), each one
# process running every n-th case: starting a sanitized program of the whole engine costs
# more than most cases, so one process a case spent most of the suite's time starting up.
# Shards still run side by side; COST, the seconds one shard takes, lets ctest start the
# longest first. Each shard writes its cases' results to the build's test-results/ folder,
# where the test command counts them. To run one case: <name> --gtest_filter=<Suite.Case>.
function(engine_test name)
  cmake_parse_arguments(ARG "" "SHARDS;COST" "SOURCES;DEPENDS;LIBS;ENVIRONMENT;PRECOMPILE" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/KeepLibrariesLoaded.cpp)
  engine_link(${name} ${ARG_DEPENDS})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock ${ARG_LIBS})
  engine_test_precompiled_headers(${name} ${ARG_PRECOMPILE})
  engine_test_code_options(${name} TEST)
  engine_compile_in_units(${name})
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 1)
  endif()
  if(NOT ARG_COST)
    set(ARG_COST 10)
  endif()
  set(results ${PROJECT_BINARY_DIR}/test-results)
  foreach(shard RANGE 1 ${ARG_SHARDS})
    math(EXPR index "${shard} - 1")
    add_test(NAME ${name}.${shard}
             COMMAND ${name} --gtest_brief=1 --gtest_output=json:${results}/${name}.${shard}.json
             WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${name}.${shard} PROPERTIES
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${index};${ARG_ENVIRONMENT}"
      LABELS gtest COST ${ARG_COST} TIMEOUT 1800)
  endforeach()
endfunction()

# engine_test_code_options(<target> [TEST]): the options of a test's or a benchmark's own
# code. What the tests check is the engine's code, built as the build type says; their own
# code compiles fastest unoptimised (half the time of -O1 with gcc) and, in sanitized builds,
# without the fuzzer's coverage (both sanitizers still check it). Benchmarks keep the build
# type's optimisation where it is theirs to measure.
function(engine_test_code_options target)
  # A test source compiled in a unit is an included file to gcc, which then warns of every
  # case whose fixture sits in the file's anonymous namespace, as it would in a header.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  if(ENGINE_FUZZ OR ENGINE_SANITIZE)
    target_compile_options(${target} PRIVATE -O0 $<$<CXX_COMPILER_ID:Clang>:-fno-sanitize=fuzzer-no-link>)
  elseif("TEST" IN_LIST ARGN AND CMAKE_BUILD_TYPE STREQUAL "Release")
    target_compile_options(${target} PRIVATE -O0)
  endif()
endfunction()

# Every test source includes the test framework and much of the standard library; parsing
# them once per test program instead of once per source was most of a test's compile time,
# and parsing them once per build instead of once per program saves as much again: every
# test program reuses the header made for engine_test_headers. A reused header holds the
# definitions it was made with, so every test program compiles with the same ones (the
# sound and window library's _REENTRANT included). A program that names headers of its own
# (engine_test's PRECOMPILE) gets a header of its own, of both.
set(ENGINE_TEST_HEADERS
    <gtest/gtest.h> <gmock/gmock.h> <algorithm> <cmath> <cstdint> <cstring> <functional> <map> <memory> <string>
    <vector>)
# engine_test_precompiled_headers(<test program> [<header of its own>...])
function(engine_test_precompiled_headers name)
  if(NOT TARGET engine_test_headers)
    add_library(engine_test_headers OBJECT ${PROJECT_SOURCE_DIR}/tests/support/TestHeaders.cpp)
    target_link_libraries(engine_test_headers PRIVATE GTest::gtest GTest::gmock)
    target_compile_definitions(engine_test_headers PRIVATE _REENTRANT)
    target_precompile_headers(engine_test_headers PRIVATE ${ENGINE_TEST_HEADERS})
    engine_test_code_options(engine_test_headers TEST)
  endif()
  target_compile_definitions(${name} PRIVATE _REENTRANT)
  if(ARGN)
    target_precompile_headers(${name} PRIVATE ${ENGINE_TEST_HEADERS} ${ARGN})
  else()
    target_precompile_headers(${name} REUSE_FROM engine_test_headers)
  endif()
endfunction()

# engine_compile_in_units(<target>): the target's sources compile sixteen to a unit. Most of a
# source's compile time is the headers and templates it shares with its neighbours, so this
# more than halves the build. A source whose file-local names clash with another's stays out
# (engine_keep_separate).
function(engine_compile_in_units target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
endfunction()

# engine_keep_separate(<source>...): sources of the calling folder compiled on their own, not
# with others in a unit (engine_library): their file-local names are shared by other sources.
function(engine_keep_separate)
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# engine_optimise_when_sanitized(<source>...): sources of the calling folder whose loops run
# over every pixel or every row of a frame. In the sanitized builds they are optimised and
# carry no fuzzing coverage, keeping both sanitizers' checks, so that the tests spend their
# time on what they check instead of in a few hot loops. The coverage has to go too: in
# such loops it costs as much as the optimisation saves. Readers of outside input keep it.
function(engine_optimise_when_sanitized)
  # Their own options keep them out of the units in the sanitized builds; kept out in every
  # build, the other sources are grouped alike in all of them.
  engine_keep_separate(${ARGN})
  if(ENGINE_FUZZ OR ENGINE_SANITIZE)
    set_source_files_properties(${ARGN} PROPERTIES
      COMPILE_OPTIONS "-O2;$<$<CXX_COMPILER_ID:Clang>:-fno-sanitize=fuzzer-no-link>")
  endif()
endfunction()

# engine_benchmark(<name> SOURCES ... DEPENDS <subsystem>...)
# A Google Benchmark executable, also run once briefly by ctest so it never rots.
function(engine_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/KeepLibrariesLoaded.cpp)
  engine_link(${name} ${ARG_DEPENDS})
  target_link_libraries(${name} PRIVATE benchmark::benchmark benchmark::benchmark_main ${ARG_LIBS})
  engine_test_code_options(${name})
  add_test(NAME ${name}.smoke COMMAND ${name} --benchmark_min_time=0.001)
  set_tests_properties(${name}.smoke PROPERTIES LABELS bench TIMEOUT 300)
endfunction()

# Copies the game's data beside an executable, as the program expects it: the committed
# data and what the content generator drew (tools/content). The copy is its own step,
# redone whenever either changes, so a rebuild never runs a program on stale data; it is
# made once per folder, as programs built side by side share their Resources folder and
# two copies into it at once collide.
function(engine_copy_resources target)
  string(MD5 folder_key "${CMAKE_CURRENT_BINARY_DIR}")
  set(copy_target resources_${folder_key})
  if(NOT TARGET ${copy_target})
    file(GLOB_RECURSE committed CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/Resources/*)
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/resources.stamp)
    add_custom_command(
      OUTPUT ${stamp}
      COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/Resources ${CMAKE_CURRENT_BINARY_DIR}/Resources
      COMMAND ${CMAKE_COMMAND} -E copy_directory ${ENGINE_CONTENT_DIR}/Resources ${CMAKE_CURRENT_BINARY_DIR}/Resources
      COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
      DEPENDS ${committed} ${ENGINE_CONTENT_DIR}/content.stamp
      VERBATIM)
    add_custom_target(${copy_target} DEPENDS ${stamp})
    add_dependencies(${copy_target} game_content)
  endif()
  add_dependencies(${target} ${copy_target})
endfunction()

# engine_subsystem(<name> [DEPENDS ...] [LIBS ...] [EXCLUDE <file>...]): the library of every
# .cpp and .h below the calling folder, less the folders of other layers nested in it
# (framework/script belongs to script, not to framework) and the EXCLUDE files. Headers are
# listed so that the include check reads them too.
function(engine_subsystem name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;LIBS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(sources "")
  foreach(file IN LISTS files)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${file})
    engine_owning_layer(owner "${relative}")
    get_filename_component(file_name ${file} NAME)
    if(owner STREQUAL name AND NOT file_name IN_LIST ARG_EXCLUDE)
      list(APPEND sources ${file})
    endif()
  endforeach()
  set(compiled ${sources})
  list(FILTER compiled INCLUDE REGEX "\\.cpp$")
  if(compiled)
    engine_library(${name} SOURCES ${sources} DEPENDS ${ARG_DEPENDS} LIBS ${ARG_LIBS})
  else()
    engine_check_layering(${name} "${ARG_DEPENDS}" "${sources}")
    engine_library(${name} DEPENDS ${ARG_DEPENDS} LIBS ${ARG_LIBS})
  endif()
endfunction()

# engine_subsystem_tests(<name> [SHARDS <n>] [COST <seconds>] [PRECOMPILE <header>...]): one test executable,
# <name>_tests, of every .cpp in the calling test folder, linked with the subsystem and what
# it depends on, run as <n> shards (see engine_test).
function(engine_subsystem_tests name)
  cmake_parse_arguments(ARG "" "SHARDS;COST" "" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    engine_test(${name}_tests SOURCES ${sources} DEPENDS ${name} ${ARG_UNPARSED_ARGUMENTS}
                SHARDS ${ARG_SHARDS} COST ${ARG_COST})
  endif()
endfunction()


# engine_display_tests(<program> <shards> <suite pattern>): the cases matching the gtest
# pattern leave the program's shards (1 to <shards>) and run as <program>.display on an X
# server of their own, where no other test's window can lie over theirs and take a press
# or the pointer. Nothing when xvfb-run is missing.
function(engine_display_tests program shards pattern)
  find_program(XVFB_RUN xvfb-run)
  if(NOT XVFB_RUN)
    return()
  endif()
  foreach(shard RANGE 1 ${shards})
    set_property(TEST ${program}.${shard} APPEND PROPERTY ENVIRONMENT "GTEST_FILTER=-${pattern}")
  endforeach()
  add_test(NAME ${program}.display
           COMMAND ${XVFB_RUN} -a -s "-screen 0 1024x768x24" $<TARGET_FILE:${program}>
                   --gtest_brief=1 --gtest_filter=${pattern}
                   --gtest_output=json:${PROJECT_BINARY_DIR}/test-results/${program}.display.json
           WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(${program}.display PROPERTIES LABELS gtest TIMEOUT 300)
endfunction()
