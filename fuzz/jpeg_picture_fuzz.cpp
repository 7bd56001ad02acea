// libFuzzer target for the tool's JPEG reading (`korvex convert` and --palette): see
// fuzz/tool_picture.h.
#include "fuzz/tool_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const uint8_t signature[] = {0xFF, 0xD8, 0xFF};
    fuzz::tool_picture(data, size, signature, sizeof signature);
    return 0;
}
