/*
 * Decodes a picture file held in memory to 8-bit RGBA, refusing one larger than the caller's
 * limits. foreign_decode resets the result, then sends PNGs to libpng where it is built in and
 * everything else to stb_image. Both routes fill rgba, while only the libpng route fills indices
 * and colormap, for palette PNGs. Both check the size from the header before they allocate pixels.
 */
#include "foreign_picture.h"

#include <climits>
#include <cstring>
#include <stb_image.h>
#if defined(KORVEX_TOOL_LIBPNG)
#include <png.h>
#endif

namespace tool {

namespace {

bool is_png(const std::vector<uint8_t>& b) {
    static const uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return b.size() >= 8 && std::memcmp(b.data(), SIGNATURE, 8) == 0;
}

std::string too_large(int w, int h, int max_w, int max_h) {
    return "the picture is " + std::to_string(w) + " x " + std::to_string(h) +
           ", larger than the " + std::to_string(max_w) + " x " + std::to_string(max_h) +
           " layer it is converted on";
}

#if defined(KORVEX_TOOL_LIBPNG)
bool png_decode(const std::vector<uint8_t>& bytes, int max_w, int max_h, ForeignPicture& out,
                std::string& error) {
    png_image image;
    // libpng expects the struct zeroed before the first call. Done then frees what libpng attached
    // to it on each way out, the error returns included.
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
    out.width = static_cast<int>(image.width), out.height = static_cast<int>(image.height);
    if (image.width > static_cast<png_uint_32>(max_w) ||
        image.height > static_cast<png_uint_32>(max_h)) {
        error = too_large(out.width, out.height, max_w, max_h);
        return false;
    }
    // A palette PNG is read as it is stored: its own indices into its own palette.
    out.indexed = (image.format & PNG_FORMAT_FLAG_COLORMAP) && image.colormap_entries <= 256;
    size_t pixels = size_t{image.width} * image.height;
    if (out.indexed) {
        // The format set between begin and finish is the one libpng writes. An RGBA colormap keeps
        // the palette's transparency.
        image.format = PNG_FORMAT_RGBA_COLORMAP;
        out.indices.assign(pixels, 0);
        // Room for 256 entries is enough, since the test for indexed lets no larger palette
        // through.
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
    // libpng converts whatever the file stores to this layout. As the output has alpha, no
    // background colour is passed below; the stride of 0 means rows without padding.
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

const char* stb_format(const std::vector<uint8_t>& b) {
    if (is_png(b)) return "PNG, true colour"; // a build without libpng
    if (b.size() >= 4 && std::memcmp(b.data(), "GIF8", 4) == 0) return "GIF";
    if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return "JPEG";
    if (b.size() >= 2 && b[0] == 'B' && b[1] == 'M') return "BMP";
    return "TGA";
}

} // namespace

bool foreign_decode(const std::vector<uint8_t>& bytes, int max_w, int max_h, ForeignPicture& out,
                    std::string& error) {
    out = {};
#if defined(KORVEX_TOOL_LIBPNG)
    if (is_png(bytes)) return png_decode(bytes, max_w, max_h, out, error);
#endif
    // stb_image takes the length as an int, so a larger size could not be passed on correctly.
    if (bytes.empty() || bytes.size() > INT_MAX) {
        error = "no decoder reads it";
        return false;
    }
    int w = 0, h = 0, channels = 0;
    auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    int size = static_cast<int>(bytes.size());
    // The size first, so that a huge picture is refused before anything is allocated for it.
    if (!stbi_info_from_memory(data, size, &w, &h, &channels)) {
        error = std::string("no decoder reads it (") + stbi_failure_reason() + ")";
        return false;
    }
    if (w > max_w || h > max_h) {
        error = too_large(w, h, max_w, max_h);
        return false;
    }
    // The 4 asks for RGBA, but channels still reports the file's own count, so the copy below must
    // use 4 and not channels.
    stbi_uc* pixels = stbi_load_from_memory(data, size, &w, &h, &channels, 4);
    if (!pixels) {
        error = std::string("it cannot be decoded (") + stbi_failure_reason() + ")";
        return false;
    }
    out.width = w, out.height = h;
    // Copied so that the result owns its pixels and stb_image's buffer can be released here.
    out.rgba.assign(pixels, pixels + size_t(w) * size_t(h) * 4);
    stbi_image_free(pixels);
    out.format = stb_format(bytes);
    return true;
}

} // namespace tool
