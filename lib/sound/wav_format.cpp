#include "lib/sound/wav_format.h"
#include "korvex/korvex.h"

#include <cstring>

namespace korvex::sound {

namespace {
// KSDATAFORMAT_SUBTYPE_PCM after its first two bytes (which hold the format tag, 1).
constexpr uint8_t PCM_GUID_TAIL[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                       0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
} // namespace

WavFormat wav_format_read(const uint8_t* chunk, uint32_t size) {
    WavFormat f;
    f.tag = le16(chunk);
    f.channels = le16(chunk + 2);
    f.rate = le32(chunk + 4);
    f.bits = le16(chunk + 14);
    if (f.tag == FORMAT_EXTENSIBLE) {
        f.extensible = true;
        // The subformat GUID at 24; a chunk too short to hold it is no PCM.
        bool pcm = size >= FORMAT_READ && std::memcmp(chunk + 26, PCM_GUID_TAIL, 14) == 0;
        f.tag = pcm ? le16(chunk + 24) : 0;
    }
    return f;
}

const char* wav_format_problem(const WavFormat& f) {
    if (f.tag != FORMAT_PCM)
        return f.extensible ? "not PCM samples (extensible format)" : "not PCM samples";
    if (f.channels != 1) return "not mono";
    if (f.rate > RATE_HIGHEST) return "more than 23,000 samples a second";
    if (f.bits != 8) return "not 8 bits per sample";
    return "";
}

WavVerdict wav_format_check(const uint8_t* chunk, uint32_t size) {
    return *wav_format_problem(wav_format_read(chunk, size)) ? WavVerdict::not_supported
                                                             : WavVerdict::ok;
}

} // namespace korvex::sound

extern "C" KORVEX_API void wav_format_inspect(const uint8_t* chunk, uint32_t size, uint16_t* tag,
                                              uint16_t* channels, uint32_t* rate,
                                              uint16_t* bits, const char** problem) {
    if (!chunk) return;
    korvex::sound::WavFormat w = korvex::sound::wav_format_read(chunk, size);
    if (tag) *tag = w.tag;
    if (channels) *channels = w.channels;
    if (rate) *rate = w.rate;
    if (bits) *bits = w.bits;
    if (problem) *problem = korvex::sound::wav_format_problem(w);
}
