# The environment every test runs in, for scripts/test.sh and scripts/starved.sh (sourced;
# needs $root): sound to OpenAL Soft's null device, the sanitizers' options and their
# suppressions, one rasterizer thread.
export ALSOFT_DRIVERS=null
# Ten frames of where a block was allocated and freed name the code at fault (and reach the
# decoder entry point a suppression names); walking the default thirty on every allocation
# was about a tenth of the sanitized tests' time.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:malloc_context_size=10"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export SDL_AUDIODRIVER=dummy
# No shader cache on disk: nothing written to the home folder, and no cache thread of the
# graphics driver still winding down while the leak checker stops every thread at exit.
export MESA_SHADER_CACHE_DISABLE=true

# llvmpipe draws on one thread per core by default; with a test process per core that is
# many times more threads than cores, all waking for every frame.
export LP_NUM_THREADS=1
