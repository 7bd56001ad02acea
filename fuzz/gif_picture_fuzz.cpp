// libFuzzer target for the tool's GIF reading (`korvex convert` and --palette): see
// fuzz/tool_picture.h.
#include "fuzz/tool_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const uint8_t signature[] = {'G', 'I', 'F', '8'};
    fuzz::tool_picture(data, size, signature, sizeof signature);
    return 0;
}
