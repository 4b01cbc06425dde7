# A bound method call from Lua against a bare C function call, and starting a script
# from kept bytecode against compiling its file.
engine_benchmark(bench_script SOURCES ${CMAKE_CURRENT_LIST_DIR}/script.cpp DEPENDS bindings)
