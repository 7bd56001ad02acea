// libFuzzer target for the tool's PNG reading (`korvex convert` and --palette): see
// fuzz/tool_picture.h.
#include "fuzz/tool_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const uint8_t signature[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    fuzz::tool_picture(data, size, signature, sizeof signature);
    return 0;
}
