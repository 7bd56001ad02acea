// stb_image's decoders built into the fuzz targets from the header the tool is built with, so
// that they are instrumented (the tool links the system's build of the same code).
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
