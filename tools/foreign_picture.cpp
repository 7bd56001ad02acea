#include "foreign_picture.h"

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <stb_image.h>
// A build without these (Windows from Debian's cross compilers) reads PNGs with stb_image, as
// true colour, has no palette-only reading of PNGs, and refuses JPEGs: stb_image's JPEG decoder
// is not safe on crafted files (below).
#if defined(KORVEX_TOOL_LIBPNG) && defined(KORVEX_TOOL_ZLIB)
#define KORVEX_TOOL_PNG_PALETTES 1
#include <png.h>
#include <zlib.h>
#endif
#if defined(KORVEX_TOOL_LIBJPEG)
#include <jpeglib.h>
#endif

namespace tool {

namespace {

bool is_png(const std::vector<uint8_t>& b) {
    static const uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return b.size() >= 8 && std::memcmp(b.data(), SIGNATURE, 8) == 0;
}

// Why a picture of w x h is refused from its header, or "".
std::string size_refusal(int64_t w, int64_t h, int max_w, int max_h) {
    std::string size = std::to_string(w) + " x " + std::to_string(h);
    if (w < 1 || h < 1) return "the picture is " + size + ": it has no pixels";
    if (w > max_w || h > max_h)
        return "the picture is " + size + ", larger than the " + std::to_string(max_w) + " x " +
               std::to_string(max_h) + " layer it is converted on";
    return "";
}

#if defined(KORVEX_TOOL_PNG_PALETTES)
bool png_decode(const std::vector<uint8_t>& bytes, int max_w, int max_h, ForeignPicture& out,
                std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    struct Done {
        png_image* i;
        ~Done() { png_image_free(i); }
    } done{&image};
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        error = std::string("the PNG cannot be read (") + image.message + ")";
        return false;
    }
    error = size_refusal(image.width, image.height, max_w, max_h);
    if (!error.empty()) return false;
    out.width = static_cast<int>(image.width), out.height = static_cast<int>(image.height);
    // A palette PNG is read as it is stored: its own indices into its own palette.
    out.indexed = (image.format & PNG_FORMAT_FLAG_COLORMAP) && image.colormap_entries <= 256;
    size_t pixels = size_t{image.width} * image.height;
    if (out.indexed) {
        image.format = PNG_FORMAT_RGBA_COLORMAP;
        out.indices.assign(pixels, 0);
        out.colormap.assign(256 * 4, 0);
        if (!png_image_finish_read(&image, nullptr, out.indices.data(), 0, out.colormap.data())) {
            error = std::string("the PNG cannot be read (") + image.message + ")";
            return false;
        }
        out.colormap.resize(size_t{image.colormap_entries} * 4);
        out.rgba.resize(pixels * 4);
        for (size_t i = 0; i < pixels; ++i)
            std::memcpy(&out.rgba[i * 4], &out.colormap[size_t{out.indices[i]} * 4], 4);
        out.format = "PNG, indexed, " + std::to_string(image.colormap_entries) + " colours";
        return true;
    }
    image.format = PNG_FORMAT_RGBA;
    out.rgba.assign(pixels * 4, 0);
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        error = std::string("the PNG cannot be read (") + image.message + ")";
        return false;
    }
    out.format = "PNG, true colour";
    return true;
}
#endif

#if defined(KORVEX_TOOL_LIBJPEG)
// JPEG through libjpeg-turbo: stb_image's JPEG decoder (the Debian build of 2022) writes past
// its Huffman table and reads outside its symbol table on crafted files.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void jpeg_fail(j_common_ptr info) {
    auto* e = reinterpret_cast<JpegError*>(info->err);
    info->err->format_message(info, e->message);
    std::longjmp(e->jump, 1);
}

void jpeg_quiet(j_common_ptr, int) {}

// The decoder's state, released however the decoding ends (a longjmp skips destructors, so no
// object with one lives between the setjmp and the end).
struct JpegDecoder {
    jpeg_decompress_struct info;
    JpegError error;
    JpegDecoder() {
        info.err = jpeg_std_error(&error.manager);
        error.manager.error_exit = jpeg_fail;
        error.manager.emit_message = jpeg_quiet;
        error.message[0] = 0;
        jpeg_create_decompress(&info);
    }
    ~JpegDecoder() { jpeg_destroy_decompress(&info); }
};

bool jpeg_decode(const std::vector<uint8_t>& bytes, int max_w, int max_h, ForeignPicture& out,
                 std::string& error) {
    JpegDecoder d;
    out.rgba.clear();
    uint32_t w = 0, h = 0;
    if (setjmp(d.error.jump)) {
        error = std::string("it cannot be decoded (") + d.error.message + ")";
        out.rgba.clear();
        return false;
    }
    jpeg_mem_src(&d.info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&d.info, TRUE);
    w = d.info.image_width, h = d.info.image_height;
    if (!(error = size_refusal(w, h, max_w, max_h)).empty()) return false;
    d.info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&d.info);
    out.rgba.assign(size_t{w} * h * 4, 0);
    while (d.info.output_scanline < h) {
        JSAMPROW row = &out.rgba[size_t{d.info.output_scanline} * w * 4];
        jpeg_read_scanlines(&d.info, &row, 1);
    }
    jpeg_finish_decompress(&d.info);
    out.width = static_cast<int>(w), out.height = static_cast<int>(h);
    out.format = "JPEG";
    return true;
}
#endif

const char* stb_format(const std::vector<uint8_t>& b) {
    if (is_png(b)) return "PNG, true colour"; // a build without libpng
    if (b.size() >= 4 && std::memcmp(b.data(), "GIF8", 4) == 0) return "GIF";
    if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return "JPEG";
    if (b.size() >= 2 && b[0] == 'B' && b[1] == 'M') return "BMP";
    return "TGA";
}

#if defined(KORVEX_TOOL_PNG_PALETTES)
uint32_t be32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

void put_be32(std::vector<uint8_t>& b, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<uint8_t>(v >> shift));
}

void put_chunk(std::vector<uint8_t>& b, const char* type, const uint8_t* data, uint32_t size) {
    put_be32(b, size);
    size_t start = b.size();
    b.insert(b.end(), type, type + 4);
    b.insert(b.end(), data, data + size);
    put_be32(b, static_cast<uint32_t>(crc32(0, b.data() + start, static_cast<uInt>(size + 4))));
}
#endif

} // namespace

bool foreign_palette(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& colormap,
                     std::string& error) {
    colormap.clear();
    if (!is_png(bytes)) {
        error = "only an indexed PNG of the pictures from other tools holds a palette";
        return false;
    }
#if !defined(KORVEX_TOOL_PNG_PALETTES)
    error = "this build of the tool reads no PNG palettes (it has no libpng)";
    return false;
#else
    // The chunks before the pixels, with the picture made 1 x 1: libpng then makes the
    // colormap exactly as for the whole picture, and nothing of its size is allocated.
    std::vector<uint8_t> small(bytes.begin(), bytes.begin() + 8);
    size_t at = 8;
    bool header = false;
    for (;;) {
        if (bytes.size() - at < 12) {
            error = "the PNG cannot be read (it ends before its pixels)";
            return false;
        }
        uint32_t size = be32(&bytes[at]);
        const uint8_t* type = &bytes[at + 4];
        if (size > bytes.size() - at - 12) {
            error = "the PNG cannot be read (a chunk runs past the end of the file)";
            return false;
        }
        if (!header) {
            if (std::memcmp(type, "IHDR", 4) != 0 || size != 13) {
                error = "the PNG cannot be read (it does not start with its header)";
                return false;
            }
            uint8_t ihdr[13];
            std::memcpy(ihdr, type + 4, 13);
            if (ihdr[9] != PNG_COLOR_TYPE_PALETTE) {
                error = "the PNG has no palette (it is not indexed)";
                return false;
            }
            const uint8_t one[8] = {0, 0, 0, 1, 0, 0, 0, 1};
            std::memcpy(ihdr, one, 8);
            ihdr[12] = 0; // not interlaced
            put_chunk(small, "IHDR", ihdr, 13);
            header = true;
        } else if (std::memcmp(type, "IDAT", 4) == 0 || std::memcmp(type, "IEND", 4) == 0) {
            break;
        } else {
            small.insert(small.end(), bytes.begin() + static_cast<long>(at),
                         bytes.begin() + static_cast<long>(at + 12 + size));
        }
        at += 12 + size;
    }
    // One row: its filter byte and one pixel of index 0.
    const uint8_t row[2] = {0, 0};
    uint8_t packed[64];
    uLongf packed_size = sizeof packed;
    if (compress(packed, &packed_size, row, sizeof row) != Z_OK) {
        error = "the PNG cannot be read";
        return false;
    }
    put_chunk(small, "IDAT", packed, static_cast<uint32_t>(packed_size));
    put_chunk(small, "IEND", nullptr, 0);
    ForeignPicture one;
    if (!png_decode(small, 1, 1, one, error)) return false;
    if (!one.indexed) {
        error = "the PNG has no palette (it is not indexed)";
        return false;
    }
    colormap = std::move(one.colormap);
    return true;
#endif
}

bool foreign_decode(const std::vector<uint8_t>& bytes, int max_w, int max_h, ForeignPicture& out,
                    std::string& error) {
    out = {};
#if defined(KORVEX_TOOL_PNG_PALETTES)
    if (is_png(bytes)) return png_decode(bytes, max_w, max_h, out, error);
#endif
    if (bytes.empty() || bytes.size() > INT_MAX) {
        error = "no decoder reads it";
        return false;
    }
    int w = 0, h = 0, channels = 0;
    auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    int size = static_cast<int>(bytes.size());
    // The size first, so that a huge picture is refused before anything is allocated for it.
    if (std::strcmp(stb_format(bytes), "JPEG") == 0) {
#if defined(KORVEX_TOOL_LIBJPEG)
        return jpeg_decode(bytes, max_w, max_h, out, error);
#else
        error = "this build of the tool reads no JPEG (it has no libjpeg)";
        return false;
#endif
    }
    if (!stbi_info_from_memory(data, size, &w, &h, &channels)) {
        error = std::string("no decoder reads it (") + stbi_failure_reason() + ")";
        return false;
    }
    error = size_refusal(w, h, max_w, max_h);
    if (!error.empty()) return false;
    stbi_uc* pixels = stbi_load_from_memory(data, size, &w, &h, &channels, 4);
    if (!pixels) {
        error = std::string("it cannot be decoded (") + stbi_failure_reason() + ")";
        return false;
    }
    out.width = w, out.height = h;
    out.rgba.assign(pixels, pixels + size_t(w) * size_t(h) * 4);
    stbi_image_free(pixels);
    out.format = stb_format(bytes);
    return true;
}

} // namespace tool
