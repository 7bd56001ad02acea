// korvex fli OUT.fli FRAME... : an FLI animation from 320 x 200 pictures (or folders of them,
// taken in name order), made with tools/fli_encoder.h. Frames are read as `korvex convert`
// reads pictures (picture_source.h) and written one at a time: only the frame before is kept,
// so memory does not grow with the number of frames. The file is made under a temporary name
// and takes OUT's name once it is whole.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "colour_map.h"
#include "commands.h"
#include "fli_encoder.h"
#include "korvex/fli_format.hpp"
#include "picture_source.h"
#include "platform/host/files.h"
#include "tool_support.h"

namespace {

namespace fs = std::filesystem;

struct FliOptions {
    std::string out, palette_from;
    std::vector<std::string> frames;
    uint16_t speed = 5;
    int colours = 0;
    bool dither = false;
};

// The names `korvex convert` reads, for the pictures in a folder.
bool picture_name(const fs::path& path) {
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* e : {".bmp", ".pcx", ".kvx", ".png", ".gif", ".jpg", ".jpeg", ".tga"})
        if (ext == e) return true;
    return false;
}

// The pictures named: files as given, folders as their pictures in name order.
std::vector<std::string> frame_paths(const std::vector<std::string>& given) {
    std::vector<std::string> paths;
    for (const std::string& g : given) {
        std::error_code ec;
        if (!fs::is_directory(g, ec)) {
            paths.push_back(g);
            continue;
        }
        std::vector<std::string> inside;
        for (const auto& entry : fs::directory_iterator(g, ec))
            if (entry.is_regular_file() && picture_name(entry.path()))
                inside.push_back(entry.path().string());
        if (ec) tool::fail(g + ": the folder cannot be read (" + ec.message() + ")");
        if (inside.empty())
            tool::fail(g + ": the folder holds no pictures (.bmp, .pcx, .kvx, .png, .gif, .jpg, "
                           ".tga)");
        std::sort(inside.begin(), inside.end());
        paths.insert(paths.end(), inside.begin(), inside.end());
    }
    return paths;
}

tool::Source read_frame(const std::string& path) {
    tool::Input input(path);
    tool::Source s = tool::read_source(input);
    if (s.width != 320 || s.height != 200)
        tool::fail(path + ": the picture is " + std::to_string(s.width) + " x " +
                   std::to_string(s.height) + "; every frame of an animation must be 320 x 200");
    return s;
}

// The file being written: a temporary one beside OUT (or in the temporary folder when OUT is a
// pipe or a device), renamed to OUT, or copied into it, once it is whole; removed when the
// command fails.
class Output {
  public:
    explicit Output(const std::string& name) : name_(name) {
        korvex::host::PathInfo info;
        special_ =
            korvex::host::path_info(name, info) && info.kind != korvex::host::PathInfo::Kind::file;
        if (special_ && info.kind == korvex::host::PathInfo::Kind::directory)
            tool::fail(name + ": is a folder");
        size_t slash = name.find_last_of("/\\");
        std::string folder = special_                     ? korvex::host::temp_directory()
                             : slash == std::string::npos ? std::string(".")
                                                          : name.substr(0, slash);
        std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
        file_ = korvex::host::File::create_temporary(
            folder, special_ ? "korvex-fli-" : base + ".partial-", temp_);
        if (!file_.is_open()) tool::fail(tool::because(name, "cannot be written"));
        // A temporary file is its owner's only; OUT gets the usual permissions.
        korvex::host::permissions_as_created(temp_);
    }
    ~Output() {
        file_.close();
        if (!done_) std::remove(temp_.c_str());
    }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    void write(const tool::fli::Bytes& b) {
        if (!write_all(file_, b.data(), b.size()))
            tool::fail(tool::because(name_, "cannot be written"));
    }
    void write_at_start(const tool::fli::Bytes& b) {
        if (file_.seek(0, korvex::host::File::From::start) != 0)
            tool::fail(tool::because(name_, "cannot be written"));
        write(b);
    }
    void finish() {
        file_.close();
        if (special_) {
            copy_out();
        } else if (std::rename(temp_.c_str(), name_.c_str()) != 0) {
            // Windows renames over no file: the old OUT goes first, once the new one is whole.
            std::remove(name_.c_str());
            if (std::rename(temp_.c_str(), name_.c_str()) != 0)
                tool::fail(tool::because(name_, "cannot be written"));
        }
        done_ = !special_;
    }

  private:
    static bool write_all(korvex::host::File& f, const uint8_t* p, size_t n) {
        while (n > 0) {
            int64_t w = f.write(p, n);
            if (w <= 0) return false;
            p += w, n -= static_cast<size_t>(w);
        }
        return true;
    }

    void copy_out() {
        korvex::host::File in = korvex::host::File::open_read(temp_);
        korvex::host::File out = korvex::host::File::create(name_);
        if (!in.is_open() || !out.is_open()) tool::fail(tool::because(name_, "cannot be written"));
        uint8_t buffer[1 << 16];
        int64_t n;
        while ((n = in.read(buffer, sizeof buffer)) > 0)
            if (!write_all(out, buffer, static_cast<size_t>(n)))
                tool::fail(tool::because(name_, "cannot be written"));
        if (n < 0) tool::fail(tool::because(name_, "cannot be written"));
    }

    std::string name_, temp_;
    korvex::host::File file_;
    bool special_ = false, done_ = false;
};

// How the frames get their colours: each its own palette, or all one palette.
struct Colours {
    bool shared = false;
    uint8_t palette[768] = {};
    int last = 255; // the last entry of the shared palette pixels may take
};

// N colours chosen over all frames: a pass over them first.
Colours chosen_over(const std::vector<std::string>& paths, int count) {
    Colours c;
    tool::ColourCounts counts;
    for (const std::string& path : paths) {
        tool::Source s = read_frame(path);
        counts.add(s.rgba.data(), s.rgba.size() / 4, nullptr);
    }
    c.shared = true;
    c.last = std::max(0, counts.median_cut(count, 0, c.palette) - 1);
    return c;
}

// Thrown out of a pass in frames' own palettes when a frame has none: the pass starts again
// with a palette chosen over all frames.
struct TrueColourFrame {};

tool::fli::Frame frame_of(const tool::Source& s, const Colours& c, bool dither) {
    tool::fli::Frame f;
    if (!c.shared) {
        if (!s.indices) throw TrueColourFrame{};
        f.pixels = *s.indices;
        std::copy(s.palette, s.palette + 768, f.palette.begin());
        return f;
    }
    std::copy(c.palette, c.palette + 768, f.palette.begin());
    // A frame already in the palette keeps its indices as they are.
    if (s.indices && !dither && std::memcmp(s.palette, c.palette, 768) == 0) {
        f.pixels = *s.indices;
        return f;
    }
    tool::MapRequest r;
    r.rgba = s.rgba.data(), r.width = s.width, r.height = s.height;
    r.palette = c.palette, r.first = 0, r.last = c.last;
    r.dither = dither;
    f.pixels = tool::colours_map(r);
    return f;
}

void write_animation(const FliOptions& o, const std::vector<std::string>& paths,
                     const Colours& colours) {
    Output out(o.out);
    out.write(tool::fli::Bytes(korvex::fli::HEADER_SIZE, 0));
    uint64_t size = korvex::fli::HEADER_SIZE;
    tool::fli::Frame before;
    for (size_t i = 0; i < paths.size(); ++i) {
        tool::fli::Frame f = frame_of(read_frame(paths[i]), colours, o.dither);
        tool::fli::Bytes bytes = tool::fli::frame_bytes(i == 0 ? nullptr : &before, f);
        size += bytes.size();
        if (size > UINT32_MAX)
            tool::fail(o.out + ": the animation would pass 4 GB, the most an FLI file holds");
        out.write(bytes);
        before = std::move(f);
    }
    out.write_at_start(tool::fli::file_header(static_cast<uint32_t>(size),
                                              static_cast<uint16_t>(paths.size()), o.speed));
    out.finish();
}

// --palette, --colours N, or without them: each frame's own palette while every frame has one
// (one pass), else 256 colours chosen over all frames.
void make(const FliOptions& o) {
    std::vector<std::string> paths = frame_paths(o.frames);
    if (paths.size() > 0xFFFF) tool::fail("an animation holds at most 65535 frames");
    Colours colours;
    if (!o.palette_from.empty()) {
        tool::read_palette(o.palette_from, colours.palette);
        colours.shared = true;
    } else if (o.colours > 0) {
        colours = chosen_over(paths, o.colours);
    }
    try {
        write_animation(o, paths, colours);
    } catch (const TrueColourFrame&) {
        write_animation(o, paths, chosen_over(paths, 256));
    }
}

} // namespace

void add_fli_command(CLI::App& app) {
    auto options = std::make_shared<FliOptions>();
    CLI::App* sub = app.add_subcommand("fli", "");
    tool::describe(
        sub, "Make an FLI animation from 320 x 200 pictures",
        "One frame a picture: every picture korvex convert reads (BMP, PCX, .kvx, PNG, GIF, "
        "JPEG, TGA), in order, or folders of them taken in name order. Each frame is stored in "
        "the smallest of the FLI forms, and colours only where the palette changes.\n\n"
        "All frames in one palette: --palette FILE maps every frame to it, --colours N makes "
        "one of N colours over all frames. Without these, frames of 256 colours keep their own "
        "palettes, and when any frame is true colour one palette of 256 colours is made over "
        "all of them.",
        "  korvex fli intro.fli frames/ --speed 4\n"
        "  korvex fli intro.fli shot1.png shot2.png shot3.png --colours 64 --dither\n"
        "  korvex fli intro.fli frames/ --palette game.pal");
    sub->add_option("OUT", options->out, "animation to write (.fli)")->required();
    sub->add_option("FRAME", options->frames,
                    "pictures, in order, or folders whose pictures are taken in name order")
        ->required();
    sub->add_option("--speed", options->speed,
                    "vertical retraces (1/70 s) to wait after each frame")
        ->capture_default_str();
    CLI::Option* palette =
        sub->add_option("--palette", options->palette_from,
                        "every frame in this palette: a picture's, or a 768-byte palette file "
                        "(0 to 63 per value)");
    sub->add_option("--colours", options->colours,
                    "one palette of at most N colours made over all frames (median cut)")
        ->check(CLI::Range(1, 256))
        ->excludes(palette);
    sub->add_flag("--dither", options->dither,
                  "with a shared palette, spread each pixel's colour error (Floyd-Steinberg)");
    sub->callback([options] { make(*options); });
}
