// The WAV file layout (C++, header only), as sound_load_wav reads it and the tool tells and
// writes it: a 12-byte RIFF header ("RIFF", size, "WAVE"), then chunks of an 8-byte header
// (identifier, size) and their data, an odd size padded by a byte, all little-endian. walk()
// is the one reading of the chunks: the loader, `korvex info` and `korvex pack` all use it.
#pragma once

#include <cstdint>
#include <cstring>

#include "korvex/byte_order.hpp"

namespace korvex::wav {

constexpr uint32_t RIFF_HEADER_SIZE = 12; // "RIFF", the size, "WAVE"
constexpr uint32_t CHUNK_HEADER_SIZE = 8; // a chunk's identifier and size
// The format chunk: at least 16 bytes; the fields looked at lie in its first 40.
constexpr uint32_t FORMAT_SIZE_LEAST = 16;
constexpr uint32_t FORMAT_READ = 40;           // the format chunk's bytes that are looked at
constexpr uint16_t FORMAT_PCM = 1;             // the format tag of PCM samples
constexpr uint16_t FORMAT_EXTENSIBLE = 0xFFFE; // the tag whose subformat says what it holds
constexpr uint32_t RATE_HIGHEST = 23000;       // the highest rate the loader plays
// The longest data chunk a sound slot takes (it keeps one sample less).
constexpr uint32_t DATA_LONGEST = 65535;

// Offsets in the format chunk.
namespace format {
constexpr uint32_t TAG = 0;          // the format tag
constexpr uint32_t CHANNELS = 2;     // channels
constexpr uint32_t RATE = 4;         // samples a second
constexpr uint32_t BYTE_RATE = 8;    // bytes a second
constexpr uint32_t BLOCK_ALIGN = 12; // bytes a sample frame
constexpr uint32_t BITS = 14;        // bits a sample
constexpr uint32_t SUBFORMAT = 24;   // the extensible format's subformat GUID
} // namespace format

// Whether the 12 bytes at head are a RIFF header of a WAVE file.
inline bool is_riff_wave(const uint8_t* head) {
    return std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0;
}

// What a format chunk says.
struct Format {
    uint16_t tag = 0;        // the subformat's for WAVE_FORMAT_EXTENSIBLE (0 when it is not PCM)
    bool extensible = false; // the chunk's tag is FORMAT_EXTENSIBLE
    uint16_t channels = 0;   // channels
    uint32_t rate = 0;       // samples a second
    uint16_t bits = 0;       // bits a sample
};

// The fields of a format chunk of `size` bytes whose first min(size, FORMAT_READ) bytes are at
// `chunk` (the rest zero).
inline Format format_read(const uint8_t* chunk, uint32_t size) {
    // KSDATAFORMAT_SUBTYPE_PCM after its first two bytes (which hold the format tag, 1).
    static constexpr uint8_t PCM_GUID_TAIL[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                  0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    Format f;
    f.tag = le16(chunk + format::TAG);
    f.channels = le16(chunk + format::CHANNELS);
    f.rate = le32(chunk + format::RATE);
    f.bits = le16(chunk + format::BITS);
    if (f.tag == FORMAT_EXTENSIBLE) {
        f.extensible = true;
        // A chunk too short to hold the subformat GUID is no PCM.
        bool pcm = size >= FORMAT_READ &&
                   std::memcmp(chunk + format::SUBFORMAT + 2, PCM_GUID_TAIL, 14) == 0;
        f.tag = pcm ? le16(chunk + format::SUBFORMAT) : 0;
    }
    return f;
}

// Why the loader refuses the format, in a few words ("" when it takes it): it plays PCM (or
// extensible with the PCM subformat), 1 channel, 8 bits, 1 to 23,000 samples a second.
inline const char* format_problem(const Format& f) {
    if (f.tag != FORMAT_PCM)
        return f.extensible ? "not PCM samples (extensible format)" : "not PCM samples";
    if (f.channels != 1) return "not mono";
    if (f.rate == 0) return "a rate of 0 samples a second";
    if (f.rate > RATE_HIGHEST) return "more than 23,000 samples a second";
    if (f.bits != 8) return "not 8 bits per sample";
    return "";
}

// What a walk ends with; the number is sound_load_wav's result for it.
enum class Verdict : uint8_t {
    plays = 0,
    read_failed = 2,
    malformed = 3,
    unsupported = 4,
    too_long = 5
};

// Why, when the verdict is not `plays`.
enum class Problem : uint8_t {
    none,
    read_failed,
    not_riff,           // no "RIFF" ... "WAVE" header
    no_format,          // the file ends before a format chunk
    no_data,            // the file ends after the format chunk, before the data chunk
    format_short,       // a format chunk below 16 bytes
    past_end,           // a chunk before the data whose size runs past the end of the file
    data_before_format, // the data chunk comes first
    format_refused,     // a format chunk of samples the loader does not play (the judge's)
    data_too_long,      // more than DATA_LONGEST bytes of samples
};

// The walk's findings. `chunk_*` tell the chunk the problem lies in (or the data chunk).
struct Walk {
    Verdict verdict = Verdict::malformed; // what the walk ends with
    Problem problem = Problem::none;      // why, when it does not play
    Format format;                        // of the first format chunk
    uint32_t formats = 0;                 // format chunks read
    Format refused;                       // the format chunk refused (format_refused)
    bool has_data = false;                // a data chunk was reached
    uint32_t data_length = 0;             // as the data chunk states it (it may run past the file)
    uint64_t data_at = 0;                 // where its samples start
    char chunk_id[5] = {};                // the chunk the problem lies in, or the data chunk
    uint64_t chunk_at = 0;                // where that chunk's header starts
    uint32_t chunk_size = 0;              // the size that chunk states
};

// Walks the chunks up to the start of the samples. Source gives
//   bool read(uint8_t* into, uint32_t count, uint32_t& got)  false on a read failure; got
//                                                           short at the end of the file
//   bool skip(uint64_t count)                               false on a seek failure
//   uint64_t left()                                         bytes after the position
// and, when the walk ends with `plays` or `too_long`, is left at the first sample.
// on_chunk(id, at, size) hears of every chunk header read, in file order; judge(format) says
// why a format chunk is refused ("" when it is not), format_problem for the loader.
// With read_on, a refused format chunk does not end the walk: it goes on to the data chunk for
// its length (a tool's advice), the verdict staying the refusal.
template <class Source, class OnChunk, class Judge>
Walk walk(Source& in, OnChunk&& on_chunk, Judge&& judge, bool read_on = false) {
    Walk w, refusal;
    bool refused = false;
    auto end = [&](Verdict v, Problem p) {
        if (!refused) {
            w.verdict = v, w.problem = p;
            return w;
        }
        refusal.has_data = w.has_data, refusal.data_length = w.data_length;
        refusal.data_at = w.data_at;
        return refusal;
    };
    uint8_t riff[RIFF_HEADER_SIZE];
    uint32_t got = 0;
    if (!in.read(riff, sizeof riff, got)) return end(Verdict::read_failed, Problem::read_failed);
    if (got < sizeof riff || !is_riff_wave(riff)) return end(Verdict::malformed, Problem::not_riff);
    for (uint64_t at = RIFF_HEADER_SIZE;;) {
        uint8_t header[CHUNK_HEADER_SIZE];
        if (!in.read(header, sizeof header, got))
            return end(Verdict::read_failed, Problem::read_failed);
        if (got < sizeof header)
            return end(Verdict::malformed, w.formats ? Problem::no_data : Problem::no_format);
        uint32_t size = le32(header + 4);
        std::memcpy(w.chunk_id, header, 4);
        w.chunk_at = at, w.chunk_size = size;
        on_chunk(static_cast<const uint8_t*>(header), at, size);
        at += CHUNK_HEADER_SIZE;
        if (std::memcmp(header, "data", 4) == 0) {
            if (!w.formats) return end(Verdict::malformed, Problem::data_before_format);
            w.has_data = true, w.data_length = size, w.data_at = at;
            // The samples may run past the end: the rest of the slot is silence.
            return size > DATA_LONGEST ? end(Verdict::too_long, Problem::data_too_long)
                                       : end(Verdict::plays, Problem::none);
        }
        if (size > in.left()) return end(Verdict::malformed, Problem::past_end);
        uint64_t rest = uint64_t{size} + (size & 1);
        if (std::memcmp(header, "fmt ", 4) == 0) {
            if (size < FORMAT_SIZE_LEAST) return end(Verdict::malformed, Problem::format_short);
            uint8_t chunk[FORMAT_READ] = {};
            uint32_t want = size < FORMAT_READ ? size : FORMAT_READ;
            if (!in.read(chunk, want, got)) return end(Verdict::read_failed, Problem::read_failed);
            if (got < want) return end(Verdict::malformed, Problem::past_end);
            Format f = format_read(chunk, size);
            if (!w.formats++) w.format = f;
            // Every format chunk must be one the loader plays: which one the samples follow
            // would be a guess.
            if (*judge(f) && !refused) {
                w.refused = f;
                if (!read_on) return end(Verdict::unsupported, Problem::format_refused);
                refusal = w;
                refusal.verdict = Verdict::unsupported, refusal.problem = Problem::format_refused;
                refused = true;
            }
            rest -= want;
        }
        if (!in.skip(rest)) return end(Verdict::read_failed, Problem::read_failed);
        at += uint64_t{size} + (size & 1);
    }
}

// The walk with the loader's judge; and with no one hearing of the chunks.
template <class Source, class OnChunk> Walk walk(Source& in, OnChunk&& on_chunk) {
    return walk(in, on_chunk, format_problem);
}
template <class Source> Walk walk(Source& in) {
    return walk(in, [](const uint8_t*, uint64_t, uint32_t) {});
}

// A source over bytes in memory.
class MemorySource {
  public:
    // Over the size bytes at data, from the first.
    MemorySource(const uint8_t* data, uint64_t size) : data_(data), size_(size) {}
    // What walk() asks of a source (above).
    bool read(uint8_t* into, uint32_t count, uint32_t& got) {
        got = static_cast<uint32_t>(count < left() ? count : left());
        if (got) std::memcpy(into, data_ + at_, got);
        at_ += got;
        return true;
    }
    // What walk() asks of a source (above).
    bool skip(uint64_t count) {
        at_ = count < left() ? at_ + count : size_;
        return true;
    }
    // What walk() asks of a source (above).
    uint64_t left() const { return size_ - at_; }
    // The position: after a walk that plays, the first sample.
    uint64_t at() const { return at_; }

  private:
    const uint8_t* data_;
    uint64_t size_, at_ = 0;
};

} // namespace korvex::wav
