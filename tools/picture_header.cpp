/*
 * Explains from a file's first bytes what picture it is and why the library would refuse it.
 * inspect_header chooses a reader by the first byte; the reader checks that its header is
 * complete, describes the format and then tests the fields in order, so the first objection is the
 * one told. An empty refusal means that none was found. No pixel is decoded and the readers share
 * no state.
 */
#include "picture_header.h"

#include <algorithm>

namespace tool {

namespace {

// A read past the end gives 0 instead of touching memory outside the vector. The low byte comes
// first: 0x40, 0x01 is 320.
uint32_t le16(const std::vector<uint8_t>& b, size_t at) {
    return at + 2 <= b.size() ? static_cast<uint32_t>(b[at] | b[at + 1] << 8) : 0;
}
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return le16(b, at) | le16(b, at + 2) << 16;
}

const char* const TO_8BIT_BMP = "convert IN -type Palette -compress none BMP3:OUT.bmp";
const char* const TO_8BIT_PCX = "convert IN -type Palette PCX:OUT.pcx";

// Why a size is refused, or empty: the library's pictures are 1 to 32767 pixels each way.
std::string size_refusal(const char* what, int64_t n) {
    // n is signed and 64 bits wide so that negative and oversized header values arrive unchanged.
    // what must be "width" or "height", since its first letter picks the closing word.
    if (n < 1)
        return std::string(what) + " " + std::to_string(n) + ": a picture is at least 1 pixel " +
               (what[0] == 'w' ? "wide" : "high");
    if (n > 32767)
        return std::string(what) + " " + std::to_string(n) +
               ": the library reads pictures of at most 32767 x 32767 pixels";
    return "";
}

// The order is the priority: callers list width before height, so a picture wrong both ways is
// told about its width.
std::string first_of(std::initializer_list<std::string> reasons) {
    for (const std::string& r : reasons)
        if (!r.empty()) return r;
    return "";
}

// `korvex convert` reads what the library does not (foreign_picture.h) and makes what it does.
const char* const KORVEX_CONVERT = "korvex convert IN OUT.bmp (--colours N or --palette FILE "
                                   "to choose the colours)";

std::string depth_refusal(uint32_t bits) {
    return std::to_string(bits) +
           " bits per pixel: the library reads 256-colour (8-bit) pictures only; "
           "reduce it to 256 colours: " +
           KORVEX_CONVERT;
}

// The OS/2 form: a 12-byte info header with 16-bit sizes, no compression field.
HeaderFacts os2_bmp(const std::vector<uint8_t>& b) {
    HeaderFacts f;
    // 14 bytes of file header and 12 of info header; the fields read below lie within them.
    if (b.size() < 26) {
        f.format = "BMP, OS/2 form";
        f.refusal = "the header is cut short (" + std::to_string(b.size()) + " of 26 bytes)";
        return f;
    }
    uint32_t bits = le16(b, 24), planes = le16(b, 22);
    f.format = "BMP, OS/2 form, " + std::to_string(bits) +
               " bits per pixel, uncompressed, 12-byte info header, rows bottom-up";
    // inspect_header has already matched the 'B', so only the second byte is left to test.
    if (b[1] != 'M')
        f.refusal = "the second byte is not 'M'";
    else if (bits != 8)
        f.refusal = depth_refusal(bits);
    else if (planes != 1)
        f.refusal = std::to_string(planes) + " planes: a BMP has exactly 1";
    else
        f.refusal =
            first_of({size_refusal("width", le16(b, 18)), size_refusal("height", le16(b, 20))});
    return f;
}

HeaderFacts bmp(const std::vector<uint8_t>& b) {
    // The info header's length at offset 14 tells the two forms apart. This must come before the
    // 54-byte test, because an OS/2 header is complete at 26 bytes.
    if (b.size() >= 18 && le32(b, 14) == 12) return os2_bmp(b);
    HeaderFacts f;
    if (b.size() < 54) {
        f.format = "BMP";
        f.refusal = "the header is cut short (" + std::to_string(b.size()) + " of 54 bytes)";
        return f;
    }
    uint32_t info = le32(b, 14), bits = le16(b, 28), planes = le16(b, 26);
    uint32_t compression = le32(b, 30);
    // Read as signed: a negative height means rows stored top-down, while a negative width is
    // refused by size_refusal.
    auto width = static_cast<int32_t>(le32(b, 18));
    auto height = static_cast<int32_t>(le32(b, 22));
    f.format = "BMP, " + std::to_string(bits) + " bits per pixel, ";
    static const char* const methods[] = {
        "uncompressed", "compressed with RLE8", "compressed with RLE4", "bit fields", "JPEG",
        "PNG"};
    // methods has entries 0 to 5; a larger number from the file must not index it and is printed
    // instead.
    f.format +=
        compression < 6 ? methods[compression] : "compression " + std::to_string(compression);
    f.format += ", " + std::to_string(info) + "-byte info header, rows ";
    f.format += height < 0 ? "top-down" : "bottom-up";
    if (b[1] != 'M') {
        f.refusal = "the second byte is not 'M'";
    } else if (bits != 8) {
        // Depth is tested before compression, so a 4-bit RLE4 file is told of its depth and not of
        // its compression.
        f.refusal = depth_refusal(bits);
    } else if (compression == 1 || compression == 2) {
        f.refusal = std::string("BMP ") + methods[compression] +
                    ": the library reads uncompressed BMP only; saving it uncompressed fixes "
                    "this, e.g. " +
                    TO_8BIT_BMP + " (Pillow writes uncompressed BMP by default)";
    } else if (compression != 0) {
        f.refusal = "compression " + std::to_string(compression) +
                    ": the library reads uncompressed BMP only; save it uncompressed, e.g. " +
                    TO_8BIT_BMP;
    } else if (planes != 1) {
        f.refusal = std::to_string(planes) + " planes: a BMP has exactly 1";
    } else {
        // A negative height only orders the rows; its size is what the loader counts.
        int64_t rows = height < 0 ? -static_cast<int64_t>(height) : height;
        // rows is negated in 64 bits because -2147483648 has no positive 32-bit counterpart. A
        // height of -200 counts as 200 rows; 0 is refused.
        f.refusal = first_of({size_refusal("width", width), size_refusal("height", rows)});
    }
    return f;
}

// The window's corners are unsigned 16-bit numbers; the size is max - min + 1 each way.
std::string pcx_size_refusal(const char* what, uint32_t min, uint32_t max) {
    if (max < min)
        return std::string(what) + " window from " + std::to_string(min) + " to " +
               std::to_string(max) + ": its maximum is below its minimum";
    // Both corners belong to the picture: 0 to 319 is 320 pixels, and 0 to 65535 is 65536, which
    // size_refusal turns down.
    return size_refusal(what, static_cast<int64_t>(max) - min + 1);
}

HeaderFacts pcx(const std::vector<uint8_t>& b) {
    HeaderFacts f;
    if (b.size() < 128) {
        f.format = "PCX";
        f.refusal = "the header is cut short (" + std::to_string(b.size()) + " of 128 bytes)";
        return f;
    }
    // The 128-byte test above is what makes these direct reads valid, up to offset 65.
    uint32_t version = b[1], encoding = b[2], bits = b[3], planes = b[65];
    f.format = "PCX version " + std::to_string(version) + ", " +
               (encoding == 1 ? "run-length coded" : "encoding " + std::to_string(encoding)) +
               ", " + std::to_string(bits) + " bits per pixel in " + std::to_string(planes) +
               (planes == 1 ? " plane" : " planes") + ", " + std::to_string(le16(b, 66)) +
               " bytes per line";
    // Tested before the general case below, which would also catch it, so that the message can
    // name a 24-bit picture.
    if (bits == 8 && planes == 3) {
        f.refusal = "a 24-bit PCX (8 bits in 3 planes): the library reads 256-colour PCX only; "
                    "reduce it to 256 colours, e.g. " +
                    std::string(TO_8BIT_PCX);
    } else if (bits != 8 || planes != 1) {
        f.refusal = "the library reads 256-colour PCX (8 bits in 1 plane) only; e.g. " +
                    std::string(TO_8BIT_PCX);
    } else if (version != 5) {
        f.refusal = "version " + std::to_string(version) + ": the library reads version 5 only";
    } else if (encoding != 1) {
        f.refusal = "the library reads run-length coded PCX only";
    } else {
        // The corner words run left, top, right, bottom from offset 4, so the width pairs 4 with 8
        // and the height 6 with 10.
        f.refusal = first_of({pcx_size_refusal("width", le16(b, 4), le16(b, 8)),
                              pcx_size_refusal("height", le16(b, 6), le16(b, 10))});
    }
    return f;
}

HeaderFacts memory_image(const std::vector<uint8_t>& b) {
    HeaderFacts f;
    if (b.size() < 7) {
        f.format = "memory image";
        f.refusal = "the header is cut short";
        return f;
    }
    // The word at offset 1 alone chooses the form: 0xA000 is a full-screen dump, anything else a
    // sprite block.
    bool screen = le16(b, 1) == 0xA000;
    f.format = screen ? "memory image, full-screen form" : "memory image, sprite form";
    if (screen) {
        if (le16(b, 5) == 0) f.refusal = "data length 0: the screen dump holds no pixels";
    } else if (b.size() < 11) {
        // The sprite's size words sit at 7 and 9, so 11 bytes are needed. A width word of 128 is
        // 16 pixels; one below 8 comes to 0 and is refused.
        f.refusal = "the sprite block's size is cut short";
    } else {
        // Widths count in units of 8; heights are signed 16-bit words.
        f.refusal = first_of({size_refusal("width", le16(b, 7) >> 3),
                              size_refusal("height", static_cast<int16_t>(le16(b, 9)))});
    }
    return f;
}

const char* other_kind(const std::vector<uint8_t>& b) {
    auto starts = [&](std::initializer_list<uint8_t> magic) {
        // The length test guards std::equal, which would otherwise read past the end of a short
        // head.
        return b.size() >= magic.size() && std::equal(magic.begin(), magic.end(), b.begin());
    };
    if (starts({0x89, 'P', 'N', 'G'})) return "a PNG picture";
    if (starts({'G', 'I', 'F', '8'})) return "a GIF picture";
    if (starts({0xFF, 0xD8, 0xFF})) return "a JPEG picture";
    return nullptr;
}

} // namespace

HeaderFacts inspect_header(const std::vector<uint8_t>& head) {
    if (head.empty()) return {"empty file", "the file is empty"};
    // One byte decides: a file starting with 'B' goes to bmp even when no 'M' follows, and the
    // reader reports that.
    switch (head[0]) {
    case 0xFD: return memory_image(head);
    case 'B': return bmp(head);
    case 10: return pcx(head);
    default: break;
    }
    HeaderFacts f;
    const char* kind = other_kind(head);
    f.format = kind ? kind : "unknown";
    // What is not known to be a picture gets no advice on converting one.
    f.refusal = kind ? std::string(kind) +
                           ": the library reads 8-bit BMP, 8-bit PCX and its memory-image "
                           "format; make one with " +
                           KORVEX_CONVERT
                     : "not a BMP, PCX or memory-image file";
    return f;
}

} // namespace tool
