// Animations whose header the library refuses (result 4, error 11), for every operation that
// opens one: fli_play and fli_open.
#pragma once

#include <vector>

#include "image/fli_files.h"

namespace korvex::test {

struct RefusedFli {
    const char* what;
    Bytes fli;
};

inline std::vector<RefusedFli> refused_fli_headers() {
    using namespace fli_bytes;
    return {
        {"640x480", file({fill_frame(1)}, {.width = 640, .height = 480})},
        {"bad magic", file({fill_frame(1)}, {.magic = 0x1234})},
        {"an FLC's magic", file({fill_frame(1)}, {.magic = 0xAF12})},
        {"depth 16", file({fill_frame(1)}, {.depth = 16})},
        {"shorter than the tested fields", Bytes(17, 0)},
        {"empty", Bytes{}},
    };
}

} // namespace korvex::test
