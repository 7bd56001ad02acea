// korvex font IN OUT.fnt: the 2,305-byte font file that font_load reads, from a PSF console font
// (as Debian's /usr/share/consolefonts, gzipped or not) or a picture of a 16 x 16 grid of glyph
// cells; korvex font --preview IN OUT.bmp draws a font file's 256 glyphs with text_print.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#if defined(KORVEX_TOOL_ZLIB)
#include <zlib.h>
#else
#include <stb_image.h>
#endif

#include "commands.h"
#include "font_sources.h"
#include "foreign_picture.h"
#include "korvex/korvex.h"
#include "tool_support.h"

namespace {

struct FontOptions {
    std::string in, out;
    int height = 0; // 0: the glyphs' own, at most 8
    bool fixed = false, preview = false;
};

// More than any console font holds; a gzip bomb stops here.
constexpr size_t MAX_FONT_BYTES = 16u << 20;

// The file's bytes, gunzipped when it is compressed.
#if defined(KORVEX_TOOL_ZLIB)
std::vector<uint8_t> read_maybe_gzipped(const tool::Input& in) {
    gzFile f = gzopen(in.path(), "rb");
    if (!f) tool::fail(in.name() + ": cannot be opened");
    std::vector<uint8_t> bytes;
    uint8_t buffer[1 << 16];
    int n;
    while ((n = gzread(f, buffer, sizeof buffer)) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + n);
        if (bytes.size() > MAX_FONT_BYTES) {
            gzclose(f);
            tool::fail(in.name() + ": more than 16 MB, larger than any font");
        }
    }
    int status = gzclose(f);
    if (n < 0 || status != Z_OK) tool::fail(in.name() + ": cannot be read (a damaged gzip file?)");
    return bytes;
}
#else
// Without zlib: the gzip member's header is read here and its deflate data inflated by
// stb_image, into a buffer of the largest size a font may have.
std::vector<uint8_t> read_maybe_gzipped(const tool::Input& in) {
    std::ifstream file(in.path(), std::ios::binary);
    if (!file) tool::fail(in.name() + ": cannot be opened");
    std::vector<uint8_t> bytes;
    char buffer[1 << 16];
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
        bytes.insert(bytes.end(), buffer, buffer + file.gcount());
        if (bytes.size() > MAX_FONT_BYTES)
            tool::fail(in.name() + ": more than 16 MB, larger than any font");
    }
    if (bytes.size() < 2 || bytes[0] != 0x1F || bytes[1] != 0x8B) return bytes; // not gzipped
    auto damaged = [&] { tool::fail(in.name() + ": cannot be read (a damaged gzip file?)"); };
    // Header: magic, method 8 (deflate), flags, time, extra flags, system; then what the flags
    // announce (extra field, name, comment, header CRC).
    if (bytes.size() < 18 || bytes[2] != 8) damaged();
    uint8_t flags = bytes[3];
    size_t at = 10;
    if (flags & 4) {
        if (at + 2 > bytes.size()) damaged();
        at += 2 + (bytes[at] | bytes[at + 1] << 8);
    }
    for (uint8_t text : {uint8_t{8}, uint8_t{16}})
        if (flags & text) {
            while (at < bytes.size() && bytes[at] != 0) ++at;
            ++at;
        }
    if (flags & 2) at += 2;
    if (at + 8 > bytes.size()) damaged();
    std::vector<uint8_t> out(MAX_FONT_BYTES + 1);
    int n = stbi_zlib_decode_noheader_buffer(
        reinterpret_cast<char*>(out.data()), static_cast<int>(out.size()),
        // The trailer goes in too: stb_image's inflate may look a few bytes past the last block.
        reinterpret_cast<const char*>(bytes.data() + at), static_cast<int>(bytes.size() - at));
    if (n < 0) damaged();
    if (static_cast<size_t>(n) > MAX_FONT_BYTES)
        tool::fail(in.name() + ": more than 16 MB, larger than any font");
    // The member ends with the size of what it holds (mod 2^32).
    const uint8_t* tail = bytes.data() + bytes.size() - 4;
    uint32_t size = tail[0] | tail[1] << 8 | tail[2] << 16 | static_cast<uint32_t>(tail[3]) << 24;
    if (size != static_cast<uint32_t>(n)) damaged();
    out.resize(static_cast<size_t>(n));
    return out;
}
#endif

// The glyph grid of a picture: ink is every pixel unlike the background, the picture's most
// common colour.
bool grid_from_picture(const tool::Input& in, const std::vector<uint8_t>& bytes,
                       tool::GlyphSet& set, std::string& error) {
    tool::Loaded picture = tool::load(in);
    std::vector<uint32_t> colours; // an index, or RGBA
    int w = 0, h = 0;
    if (picture.result == 0 && picture.width <= 320 && picture.height <= 200) {
        w = picture.width, h = picture.height;
        const uint8_t* layer = layer_map(0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) colours.push_back(layer[y * 320 + x]);
    } else {
        tool::ForeignPicture f;
        if (!tool::foreign_decode(bytes, 16 * 8, 16 * 32, f, error)) return false;
        w = f.width, h = f.height;
        for (size_t i = 0; i < size_t(w) * size_t(h); ++i) {
            uint32_t rgba;
            std::memcpy(&rgba, &f.rgba[i * 4], 4);
            colours.push_back(rgba);
        }
    }
    std::map<uint32_t, size_t> counts;
    for (uint32_t c : colours) ++counts[c];
    uint32_t background = 0;
    size_t most = 0;
    for (const auto& [c, n] : counts)
        if (n > most) most = n, background = c;
    std::vector<bool> ink;
    for (uint32_t c : colours) ink.push_back(c != background);
    return tool::grid_glyphs(w, h, ink, set, error);
}

void make_font(const FontOptions& o) {
    tool::Input in(o.in);
    std::vector<uint8_t> bytes = read_maybe_gzipped(in);
    tool::GlyphSet set;
    std::string psf_error, grid_error;
    bool psf = bytes.size() >= 2 && ((bytes[0] == 0x36 && bytes[1] == 0x04) ||
                                     (bytes.size() >= 4 && bytes[0] == 0x72 && bytes[1] == 0xB5));
    if (psf ? !tool::psf_glyphs(bytes, set, psf_error)
            : !grid_from_picture(in, bytes, set, grid_error))
        tool::fail(o.in + ": " + (psf ? psf_error : "as a glyph grid picture: " + grid_error));
    int rows = o.height ? o.height : std::min(set.height, 8);
    std::vector<uint8_t> record = tool::font_record(set, rows, o.fixed);
    if (set.missing > 0)
        std::fprintf(stderr,
                     "korvex font: note: %d of the 256 characters have no glyph in %s; "
                     "they are left empty\n",
                     set.missing, o.in.c_str());
    if (set.height > rows)
        std::fprintf(stderr,
                     "korvex font: note: the glyphs are %d rows high; %d of their rows are "
                     "kept, picked evenly (font files hold 8 at most)\n",
                     set.height, rows);
    std::FILE* out = std::fopen(o.out.c_str(), "wb");
    bool ok = out && std::fwrite(record.data(), 1, record.size(), out) == record.size();
    if (out && std::fclose(out) != 0) ok = false;
    if (!ok) tool::fail(o.out + ": cannot write the file");
}

// 16 x 16 cells of 12 pixels by the height and 4: each glyph drawn by text_print, and below it
// a grey line as long as its width.
void preview(const FontOptions& o) {
    std::optional<int16_t> format = tool::format_for(o.out);
    if (!format) tool::usage_fail(o.out + ": unknown extension; use " + tool::EXTENSIONS);
    tool::Input in(o.in);
    std::vector<uint8_t> font = tool::read_all(in);
    if (font.size() != FONT_RECORD_SIZE)
        tool::fail(o.in + ": a font file is 2,305 bytes, this one " + std::to_string(font.size()) +
                   " (korvex font IN OUT.fnt makes one)");
    font_set(font.data());
    int rows = std::min<int>(font[2304], 8), cell_h = rows + 4;
    uint8_t palette[768] = {};
    std::memset(palette + 3, 63, 3); // 1: white glyphs
    std::memset(palette + 6, 24, 3); // 2: grey widths
    std::memset(layer_map(0), 0, 64000);
    for (int c = 1; c < 256; ++c) { // code 0 ends a text: it cannot be printed
        auto x = static_cast<int16_t>(4 + (c % 16) * 12),
             y = static_cast<int16_t>(4 + (c / 16) * cell_h);
        char text[2] = {static_cast<char>(c), 0};
        text_print(0, text, x, y, 1, 0);
        int width = font[2048 + size_t(c)];
        if (width > 0)
            box_fill(0, x, static_cast<int16_t>(y + rows + 1), static_cast<int16_t>(x + width - 1),
                     static_cast<int16_t>(y + rows + 1), 2);
    }
    auto w = static_cast<int16_t>(4 + 16 * 12), h = static_cast<int16_t>(4 + 16 * cell_h);
    if (image_save(0, 0, 0, static_cast<int16_t>(w - 1), static_cast<int16_t>(h - 1), o.out.c_str(),
                   palette, *format) != 0)
        tool::fail(o.out + ": " + tool::library_message());
}

} // namespace

void add_font_command(CLI::App& app) {
    auto options = std::make_shared<FontOptions>();
    CLI::App* sub = app.add_subcommand(
        "font",
        "Make a font file (2,305 bytes, as font_load reads) from a PSF console font, gzipped or "
        "not, or from a picture of a 16 x 16 grid of glyph cells (ink: every pixel unlike the "
        "most common colour; cells at most 8 pixels wide). Characters follow code page 437, the "
        "display adapter's own set; a PSF font's Unicode table finds each one's glyph. Widths "
        "are measured: each glyph moves to the left edge and takes its ink's width and one "
        "column of space. With --preview, draw a font file's glyphs into a picture instead.");
    sub->add_option("IN", options->in,
                    "PSF font or glyph grid picture (with --preview: a font file)")
        ->required();
    sub->add_option("OUT", options->out, "font file to write (with --preview: .bmp, .pcx or .kvx)")
        ->required();
    sub->add_option("--height", options->height,
                    "the font's height, 1 to 8 (default: the glyphs', at most 8); taller glyphs "
                    "keep that many rows, picked evenly")
        ->check(CLI::Range(1, 8));
    sub->add_flag("--fixed", options->fixed, "keep every width at 8 and the glyphs where they are");
    sub->add_flag("--preview", options->preview,
                  "draw the 256 glyphs of font file IN with text_print into picture OUT");
    sub->footer("\nExamples:\n"
                "  korvex font /usr/share/consolefonts/Lat15-VGA8.psf.gz game.fnt\n"
                "  korvex font glyphs.png game.fnt --height 7\n"
                "  korvex font --preview game.fnt game-font.bmp");
    sub->callback([options] {
        if (options->preview) {
            if (options->height || options->fixed)
                tool::usage_fail("--height and --fixed are for making a font, not --preview");
            preview(*options);
        } else {
            make_font(*options);
        }
    });
}
