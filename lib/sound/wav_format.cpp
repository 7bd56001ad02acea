// wav_format_inspect: the format chunk as the loader reads it (korvex/wav_format.hpp), for
// callers of the C interface.
#include "korvex/wav_format.hpp"
#include "korvex/korvex.h"

extern "C" KORVEX_API void wav_format_inspect(const uint8_t* chunk, uint32_t size, uint16_t* tag,
                                              uint16_t* channels, uint32_t* rate, uint16_t* bits,
                                              const char** problem) {
    if (!chunk) return;
    korvex::wav::Format w = korvex::wav::format_read(chunk, size);
    if (tag) *tag = w.tag;
    if (channels) *channels = w.channels;
    if (rate) *rate = w.rate;
    if (bits) *bits = w.bits;
    if (problem) *problem = korvex::wav::format_problem(w);
}
