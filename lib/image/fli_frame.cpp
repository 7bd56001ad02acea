#include "lib/image/fli_frame.h"

#include <cstdint>
#include <cstring>

#include "korvex/fli_format.hpp"
#include "lib/image/fli_chunks.h"
#include "platform/machine.h"

namespace korvex::fli {

namespace {

// DOS seeks take a signed 32-bit position.
constexpr uint32_t POSITION_LIMIT = 0x7FFFFFFF;

const char* const ENDS_IN_CHUNK = "the file ends inside a chunk";
const char* const PAST_FRAME = "a chunk runs past the end of its frame";
const char* const BELOW_HEADER = "a chunk's size is below its 6-byte header";

const char* seek_to(FliState& f, uint32_t position) {
    if (position > POSITION_LIMIT) return "a frame lies beyond the reach of a file position";
    if (f.file_at == position) return nullptr;
    if (!platform::machine().dos.file_seek(f.fli_handle, 0, static_cast<int32_t>(position),
                                           nullptr))
        return "a seek in the file failed";
    f.file_at = position;
    return nullptr;
}

// Up to n bytes; `got` says how many the file still held.
const char* read_some(FliState& f, uint8_t* to, uint32_t n, uint32_t& got) {
    got = 0;
    if (!platform::machine().dos.file_read(f.fli_handle, to, n, &got))
        return "a read from the file failed";
    f.file_at += got;
    return nullptr;
}

const char* read_exact(FliState& f, uint8_t* to, uint32_t n, const char* ended) {
    uint32_t got;
    if (const char* p = read_some(f, to, n, got)) return p;
    return got == n ? nullptr : ended;
}

const char* chunk_apply(uint16_t type, const uint8_t* data, uint32_t size, uint8_t* pixels) {
    switch (type) {
    case chunk::COLOR: return color_decode(data, size, platform::machine().vga);
    case chunk::LC: return lc_decode(data, size, pixels);
    case chunk::BLACK: black_decode(pixels); return nullptr;
    case chunk::BRUN: return brun_decode(data, size, pixels);
    case chunk::COPY: return copy_decode(data, size, pixels);
    default: return nullptr; // passed over
    }
}

// The tests of a chunk header with `room` bytes of the frame left from the header on.
const char* chunk_check(uint32_t chunk_size, uint32_t room) {
    if (chunk_size < CHUNK_HEADER_SIZE) return BELOW_HEADER;
    if (chunk_size > room) return PAST_FRAME;
    return nullptr;
}

// The frame's chunks from memory: `body` holds the `have` bytes of the file that follow the
// frame header, of the frame's `body_size`.
const char* chunks_from_memory(const uint8_t* body, uint32_t have, uint32_t body_size,
                               unsigned chunks, uint8_t* pixels) {
    uint32_t at = 0;
    for (unsigned c = 0; c < chunks; ++c) {
        if (body_size - at < CHUNK_HEADER_SIZE) return PAST_FRAME;
        if (have - at < CHUNK_HEADER_SIZE) return ENDS_IN_CHUNK;
        uint32_t chunk_size = le32(body + at);
        uint16_t type = le16(body + at + 4);
        if (const char* p = chunk_check(chunk_size, body_size - at)) return p;
        if (chunk_size > have - at) return ENDS_IN_CHUNK;
        if (const char* p = chunk_apply(type, body + at + CHUNK_HEADER_SIZE,
                                        chunk_size - CHUNK_HEADER_SIZE, pixels))
            return p;
        at += chunk_size;
    }
    return nullptr;
}

// The frame's chunks one by one from the file, each chunk's data into the buffer.
const char* chunks_from_file(FliState& f, uint32_t position, uint32_t size, unsigned chunks,
                             uint8_t* pixels) {
    uint32_t offset = FRAME_HEADER_SIZE; // of the next chunk, within the frame
    for (unsigned c = 0; c < chunks; ++c) {
        if (size - offset < CHUNK_HEADER_SIZE) return PAST_FRAME;
        uint8_t ch[CHUNK_HEADER_SIZE];
        if (const char* p = read_exact(f, ch, CHUNK_HEADER_SIZE, ENDS_IN_CHUNK)) return p;
        uint32_t chunk_size = le32(ch);
        uint16_t type = le16(ch + 4);
        if (const char* p = chunk_check(chunk_size, size - offset)) return p;
        uint32_t data = chunk_size - CHUNK_HEADER_SIZE;
        offset += chunk_size;
        if (type == chunk::BLACK || !chunk_name(type)) {
            // Nothing of the data is needed: pass over it.
            chunk_apply(type, nullptr, 0, pixels);
            if (const char* p = seek_to(f, position + offset)) return p;
            continue;
        }
        if (data > BUFFER_SIZE) return "a chunk is larger than the 64 KB chunk buffer";
        if (const char* p = read_exact(f, f.fli_buffer, data, ENDS_IN_CHUNK)) return p;
        if (const char* p = chunk_apply(type, f.fli_buffer, data, pixels)) return p;
    }
    return nullptr;
}

// Bytes [p, p + n) of the file (n at most the buffer's size) from the buffer, reading on when
// they are not all there: the part already buffered moves to the front and the rest of the
// buffer is filled in one read. `have` is less than n only where the file ends.
const char* window(FliState& f, uint32_t p, uint32_t n, const uint8_t*& bytes, uint32_t& have) {
    uint32_t end = f.buffered_at + f.buffered_length;
    if (p < f.buffered_at || p > end || end - p < n) {
        if (p >= f.buffered_at && p <= end && f.file_at == end) {
            f.buffered_length = end - p;
            std::memmove(f.fli_buffer, f.fli_buffer + (p - f.buffered_at), f.buffered_length);
        } else {
            f.buffered_length = 0;
            if (const char* problem = seek_to(f, p)) return problem;
        }
        f.buffered_at = p;
        uint32_t got;
        if (const char* problem = read_some(f, f.fli_buffer + f.buffered_length,
                                            BUFFER_SIZE - f.buffered_length, got))
            return problem;
        f.buffered_length += got;
    }
    uint32_t offset = p - f.buffered_at;
    bytes = f.fli_buffer + offset;
    have = f.buffered_length - offset < n ? f.buffered_length - offset : n;
    return nullptr;
}

const char* decode(FliState& f, uint8_t* pixels, uint32_t& frame_size) {
    uint32_t position = f.fli_position;
    if (position > POSITION_LIMIT) return "a frame lies beyond the reach of a file position";
    const uint8_t* head;
    uint32_t have;
    if (const char* p = window(f, position, FRAME_HEADER_SIZE, head, have)) return p;
    if (have < FRAME_HEADER_SIZE) return "the file ends inside a frame header";
    uint32_t size = le32(head);
    if (size < FRAME_HEADER_SIZE) return "a frame's size is below its 16-byte header";
    if (size > POSITION_LIMIT - position) return "a frame lies beyond the reach of a file position";
    frame_size = size;
    if (le16(head + 4) != FRAME_MAGIC) return nullptr; // passed over
    unsigned chunks = le16(head + 6);
    if (size > BUFFER_SIZE) {
        // Chunk by chunk: the chunks' data takes the buffer.
        f.buffered_length = 0;
        if (const char* p = seek_to(f, position + FRAME_HEADER_SIZE)) return p;
        return chunks_from_file(f, position, size, chunks, pixels);
    }
    const uint8_t* frame;
    if (const char* p = window(f, position, size, frame, have)) return p;
    return chunks_from_memory(frame + FRAME_HEADER_SIZE, have - FRAME_HEADER_SIZE,
                              size - FRAME_HEADER_SIZE, chunks, pixels);
}

} // namespace

const char* frame_decode(FliState& f, uint8_t* pixels, uint32_t& frame_size) {
    const char* problem = decode(f, pixels, frame_size);
    if (problem) read_ahead_forget(f);
    return problem;
}

} // namespace korvex::fli
