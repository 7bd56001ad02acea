#include "lib/image/fli_frame.h"

#include <cstdint>

#include "lib/image/fli_chunks.h"
#include "lib/image/fli_format.h"
#include "platform/machine.h"

namespace korvex::fli {

namespace {

// DOS seeks take a signed 32-bit position.
constexpr uint32_t POSITION_LIMIT = 0x7FFFFFFF;

const char* seek_to(platform::Dos& dos, uint16_t handle, uint32_t position) {
    if (position > POSITION_LIMIT) return "a frame lies beyond the reach of a file position";
    if (!dos.file_seek(handle, 0, static_cast<int32_t>(position), nullptr))
        return "a seek in the file failed";
    return nullptr;
}

const char* read_exact(platform::Dos& dos, uint16_t handle, uint8_t* to, uint32_t n,
                       const char* ended) {
    uint32_t got = 0;
    if (!dos.file_read(handle, to, n, &got)) return "a read from the file failed";
    return got == n ? nullptr : ended;
}

const char* chunk_apply(uint16_t type, const uint8_t* data, uint32_t size, uint8_t* pixels,
                        platform::Vga& vga) {
    switch (type) {
    case chunk::COLOR: return color_decode(data, size, vga);
    case chunk::LC: return lc_decode(data, size, pixels);
    case chunk::BRUN: return brun_decode(data, size, pixels);
    case chunk::COPY: return copy_decode(data, size, pixels);
    default: return nullptr;
    }
}

} // namespace

const char* frame_decode(uint16_t handle, uint32_t position, uint8_t* buffer, uint8_t* pixels,
                         uint32_t& frame_size) {
    platform::Machine& pc = platform::machine();
    platform::Dos& dos = pc.dos;
    if (const char* p = seek_to(dos, handle, position)) return p;
    uint8_t head[FRAME_HEADER_SIZE];
    if (const char* p =
            read_exact(dos, handle, head, FRAME_HEADER_SIZE, "the file ends inside a frame header"))
        return p;
    uint32_t size = le32(head);
    if (size < FRAME_HEADER_SIZE) return "a frame's size is below its 16-byte header";
    if (size > POSITION_LIMIT - position) return "a frame lies beyond the reach of a file position";
    if (le16(head + 4) == FRAME_MAGIC) {
        unsigned chunks = le16(head + 6);
        uint32_t offset = FRAME_HEADER_SIZE; // of the next chunk, within the frame
        for (unsigned c = 0; c < chunks; ++c) {
            if (size - offset < CHUNK_HEADER_SIZE) return "a chunk runs past the end of its frame";
            uint8_t ch[CHUNK_HEADER_SIZE];
            if (const char* p =
                    read_exact(dos, handle, ch, CHUNK_HEADER_SIZE, "the file ends inside a chunk"))
                return p;
            uint32_t chunk_size = le32(ch);
            uint16_t type = le16(ch + 4);
            if (chunk_size < CHUNK_HEADER_SIZE) return "a chunk's size is below its 6-byte header";
            if (chunk_size > size - offset) return "a chunk runs past the end of its frame";
            uint32_t data = chunk_size - CHUNK_HEADER_SIZE;
            offset += chunk_size;
            if (type == chunk::BLACK) black_decode(pixels);
            if (type == chunk::BLACK || !chunk_name(type)) {
                // Nothing of the data is needed: pass over it.
                if (data != 0)
                    if (const char* p = seek_to(dos, handle, position + offset)) return p;
                continue;
            }
            if (data > BUFFER_SIZE) return "a chunk is larger than the 64 KB chunk buffer";
            if (const char* p =
                    read_exact(dos, handle, buffer, data, "the file ends inside a chunk"))
                return p;
            if (const char* p = chunk_apply(type, buffer, data, pixels, pc.vga)) return p;
        }
    }
    frame_size = size;
    return nullptr;
}

} // namespace korvex::fli
