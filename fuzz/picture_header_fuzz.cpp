// libFuzzer target for the korvex tool's header parser: every input is the start of a file.
// Whatever it holds, the description is produced without reading past the bytes given.
#include <cstdlib>
#include <vector>

#include "tools/picture_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The tool hands over at most the first 128 bytes; longer inputs must work too.
    std::vector<uint8_t> head(data, data + size);
    if (tool::inspect_header(head).format.empty()) std::abort();
    return 0;
}
