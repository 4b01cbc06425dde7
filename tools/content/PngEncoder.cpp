// The PNG encoder every picture of the generator is written with, in a file of its own so
// that sanitized builds can compile its compression loops optimised (see CMakeLists.txt).
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
