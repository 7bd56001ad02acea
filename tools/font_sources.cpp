/*
 * Builds a font's 256 glyphs from PSF bytes or from a grid of ink flags, and packs them into the
 * library's font record. psf_glyphs and grid_glyphs both reset the GlyphSet first and fill the
 * same layout, a byte a row with bit 7 leftmost, so font_record need not know the source. When
 * either returns false the set may be half filled and only the error text is of use. A PSF font
 * with a Unicode table is matched to CP437 by character; one without is taken in glyph order.
 */
#include "font_sources.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "korvex/korvex.h"

namespace tool {

namespace {

// The character each of the library's 256 codes shows: code page 437 with its graphic forms
// of the control codes, as the display adapter's own character set.
constexpr uint16_t CP437[256] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B,
    0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2,
    0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0,
    0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The caller checks that at + 3 is inside b: psf_glyphs reads up to byte 31 only after testing for
// 32 bytes. Each byte is widened first, so a top byte of 0x80 or more is not shifted into an int's
// sign bit.
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
}

// One code point from UTF-8 at b[i], advancing i; 0xFFFFFFFF for a bad sequence.
uint32_t utf8_next(const std::vector<uint8_t>& b, size_t& i, size_t end) {
    // Even a bad lead byte is consumed, so a caller's loop moves on with each call.
    uint8_t c = b[i++];
    int more = c < 0x80             ? 0
               : (c & 0xE0) == 0xC0 ? 1
               : (c & 0xF0) == 0xE0 ? 2
               : (c & 0xF8) == 0xF0 ? 3
                                    : -1;
    if (more < 0) return 0xFFFFFFFF;
    // The lead byte keeps 5, 4 or 3 bits of its own when 1, 2 or 3 bytes follow. For E2 98 BA:
    // 0xE2 & 0x0F is 2, 2 << 6 | 0x18 is 0x98, and 0x98 << 6 | 0x3A is 0x263A.
    uint32_t cp = more == 0 ? c : c & (0x3F >> more);
    for (int k = 0; k < more; ++k) {
        // A byte that does not continue the sequence stays unread, so the 0xFF that ends a glyph's
        // list is still seen after a cut-off character.
        if (i >= end || (b[i] & 0xC0) != 0x80) return 0xFFFFFFFF;
        cp = cp << 6 | (b[i++] & 0x3F);
    }
    return cp;
}

} // namespace

bool psf_glyphs(const std::vector<uint8_t>& b, GlyphSet& out, std::string& error) {
    out = {};
    uint32_t count = 0, glyph_bytes = 0, header = 0, width = 0, height = 0;
    bool table = false, version2 = false;
    if (b.size() >= 4 && b[0] == 0x36 && b[1] == 0x04) {
        // Version 1 stores no width: its glyphs are 8 pixels wide, so byte 3 is both the height
        // and the bytes per glyph.
        count = (b[2] & 1) ? 512 : 256;
        table = (b[2] & 2) != 0;
        glyph_bytes = b[3];
        width = 8, height = b[3];
        header = 4;
    } else if (b.size() >= 32 && le32(b, 0) == 0x864AB572) {
        version2 = true;
        header = le32(b, 8);
        table = (le32(b, 12) & 1) != 0;
        count = le32(b, 16), glyph_bytes = le32(b, 20);
        height = le32(b, 24), width = le32(b, 28);
        // Its glyphs follow a header of at least its own 32 bytes.
        if (header < 32) {
            error = "its header is " + std::to_string(header) +
                    " bytes long, shorter than the 32 of a version 2 header";
            return false;
        }
    } else {
        error = "not a PSF console font (versions 1 and 2 are read)";
        return false;
    }
    if (width < 1 || width > 8) {
        error =
            "its glyphs are " + std::to_string(width) + " pixels wide; a font file's are at most 8";
        return false;
    }
    // At most 8 pixels wide means one byte a row, so the bytes per glyph must equal the height.
    // The limit of 32 rows keeps the memcpy in glyph() inside its array.
    if (height < 1 || height > 32 || glyph_bytes != height || count < 1 || count > 65536) {
        error = "its header is not valid (" + std::to_string(width) + " x " +
                std::to_string(height) + " glyphs of " + std::to_string(glyph_bytes) + " bytes, " +
                std::to_string(count) + " of them)";
        return false;
    }
    out.width = int(width), out.height = int(height);
    // Summed in 64 bits: the header length comes from the file and may lie near 2^32, where a
    // 32-bit sum would wrap to a small number and pass the test below.
    uint64_t glyphs_end = uint64_t(header) + uint64_t(count) * glyph_bytes;
    if (glyphs_end > b.size()) {
        error = "it ends before its glyphs (" + std::to_string(b.size()) + " of " +
                std::to_string(glyphs_end) + " bytes)";
        return false;
    }
    auto glyph = [&](uint32_t g) {
        std::array<uint8_t, 32> rows{};
        std::memcpy(rows.data(), &b[header + size_t(g) * glyph_bytes], glyph_bytes);
        return rows;
    };
    out.glyphs.assign(256, {});
    if (!table) {
        // Without a table the glyphs stand in the order of the characters.
        for (uint32_t c = 0; c < 256 && c < count; ++c) out.glyphs[c] = glyph(c);
        out.missing = count < 256 ? int(256 - count) : 0;
        return true;
    }
    // The table gives each glyph the characters it shows: find the one for each code.
    // Only the 256 characters of the library are looked for.
    std::unordered_map<uint32_t, int32_t> glyph_of;
    for (uint16_t cp : CP437) glyph_of.emplace(cp, -1);
    // An entry is filled once, so when several glyphs claim a character the first in the file
    // wins. Code points outside CP437, and the 0xFFFFFFFF of a bad sequence, are not in the map
    // and are dropped.
    auto found = [&](uint32_t cp, uint32_t g) {
        auto at = glyph_of.find(cp);
        if (at != glyph_of.end() && at->second < 0) at->second = int32_t(g);
    };
    size_t i = size_t(glyphs_end);
    for (uint32_t g = 0; g < count && i < b.size(); ++g) {
        bool sequence = false; // after the start of a sequence, code points are not single
        if (version2) {
            // A version 2 list is UTF-8 ended by 0xFF, with 0xFE opening a sequence of several
            // code points. Neither byte occurs in UTF-8, so both can be tested before decoding.
            while (i < b.size() && b[i] != 0xFF) {
                if (b[i] == 0xFE) {
                    sequence = true, ++i;
                    continue;
                }
                uint32_t cp = utf8_next(b, i, b.size());
                if (!sequence) found(cp, g);
            }
            // Steps over the 0xFF. If the table is cut off, i ends one past the data and the outer
            // loop stops; the characters not yet found then count as missing, without an error.
            ++i;
        } else {
            // Version 1 lists 16-bit little-endian units, ended by 0xFFFF. Testing i + 1 leaves an
            // odd last byte unread.
            while (i + 1 < b.size()) {
                uint32_t cp = b[i] | b[i + 1] << 8;
                i += 2;
                if (cp == 0xFFFF) break;
                if (cp == 0xFFFE) {
                    sequence = true;
                    continue;
                }
                if (!sequence) found(cp, g);
            }
        }
    }
    for (int c = 0; c < 256; ++c) {
        int32_t g = glyph_of[CP437[c]];
        if (g >= 0)
            out.glyphs[size_t(c)] = glyph(uint32_t(g));
        else if (c != 0 && c != 32)
            ++out.missing; // code 0 is never drawn, and a space needs no glyph
    }
    return true;
}

bool grid_glyphs(int width, int height, const std::vector<bool>& ink, GlyphSet& out,
                 std::string& error) {
    out = {};
    if (width % 16 != 0 || height % 16 != 0) {
        error = "a glyph grid is 16 x 16 cells: its size must divide by 16 each way, not " +
                std::to_string(width) + " x " + std::to_string(height);
        return false;
    }
    out.width = width / 16, out.height = height / 16;
    if (out.width > 8 || out.height > 32) {
        error = "its cells are " + std::to_string(out.width) + " x " + std::to_string(out.height) +
                " pixels; a font file's glyphs are at most 8 wide (and up to 32 rows are read)";
        return false;
    }
    out.glyphs.assign(256, {});
    for (int c = 0; c < 256; ++c)
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x) {
                // Cells run left to right, then down. In a 128 x 128 picture, code 65 is column 1
                // of row 4, so its top left pixel is (8, 32).
                int px = (c % 16) * out.width + x, py = (c / 16) * out.height + y;
                if (ink[size_t(py) * size_t(width) + size_t(px)])
                    out.glyphs[size_t(c)][size_t(y)] |= uint8_t(0x80 >> x);
            }
    return true;
}

std::vector<uint8_t> font_record(const GlyphSet& set, int rows, bool fixed) {
    std::vector<uint8_t> record(FONT_RECORD_SIZE, 0);
    for (int c = 0; c < 256; ++c) {
        uint8_t glyph[8] = {};
        // rows must not exceed 8, the bytes in glyph. From 14 source rows, 8 picks give rows 0, 1,
        // 3, 5, 7, 8, 10 and 12.
        for (int r = 0; r < rows; ++r) {
            // Taller glyphs: rows picked evenly; shorter ones: the rows they have.
            int from = set.height > rows ? r * set.height / rows : r;
            if (from < set.height) glyph[r] = set.glyphs[size_t(c)][size_t(from)];
        }
        // Taken over the picked rows, so a glyph whose ink lies only in dropped rows counts as
        // empty.
        uint8_t all = 0;
        for (uint8_t row : glyph) all |= row;
        int width = 8;
        if (!fixed) {
            // An 8-pixel cell gives a width of 4; the lower bound keeps a 1-pixel cell from
            // getting 0.
            if (all == 0) {
                width = std::max(1, set.width / 2);
            } else {
                // Both searches end because all has a bit set. Ink in columns 2 to 5 makes all
                // 0x3C, shift 2 and last 5: the rows move left by 2 and the width is 5, four of
                // ink and one of space. Ink across all 8 columns would give 9, hence the cap.
                int shift = 0;
                while (!(all & (0x80 >> shift))) ++shift;
                int last = 7;
                while (!(all & (0x80 >> last))) --last;
                for (uint8_t& row : glyph) row = uint8_t(row << shift);
                width = std::min(8, last - shift + 2);
            }
        }
        // Each glyph takes 8 bytes whatever rows is, so the widths start at 256 * 8 = 2048 and the
        // height byte follows them at 2304.
        std::memcpy(&record[size_t(c) * 8], glyph, 8);
        record[2048 + size_t(c)] = uint8_t(width);
    }
    record[2304] = uint8_t(rows);
    return record;
}

} // namespace tool
