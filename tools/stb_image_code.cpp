// stb_image's code, for a build whose system has no stb library to link (Windows from Debian's
// cross compilers); elsewhere the system's is linked and this file is empty.
#if defined(KORVEX_TOOL_STB_CODE)
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#endif
