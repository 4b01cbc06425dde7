# Ogg Vorbis decoding throughput, and how long one streaming pass holds the sound
# engine's source mutex with four streams playing (OpenAL Soft's null backend).
engine_benchmark(bench_audio SOURCES ${CMAKE_CURRENT_LIST_DIR}/audio.cpp DEPENDS audio)
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc)
target_link_libraries(bench_audio PRIVATE PkgConfig::VORBISENC)
