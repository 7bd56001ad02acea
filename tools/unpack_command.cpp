// korvex unpack FILE DIR: every packet of a datafile back to a file the library reads, named
// by id and kind (000-image.bmp, 001-sound.wav, ...): images as BMP with a palette packet's
// colours, sounds as WAV, fonts, palettes, pointers and user data as their raw bytes, blender
// maps as BMap files (colours from 0, since a packet keeps the count only).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "commands.h"
#include "datafile_listing.h"
#include "datafile_password.h"
#include "korvex/korvex.h"
#include "pack_items.h"
#include "tool_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct UnpackOptions {
    std::string file, dir;
    tool::PasswordOptions password;
    int palette = -1;
    uint32_t rate = 22050;
};

void write_file(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out)
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    if (!out) tool::fail(tool::because(path, "cannot write the file"));
}

const char* extension(tool::PacketKind kind) {
    switch (kind) {
    case tool::PacketKind::font: return ".fnt";
    case tool::PacketKind::image: return ".bmp";
    case tool::PacketKind::sound: return ".wav";
    case tool::PacketKind::palette: return ".pal";
    case tool::PacketKind::blender: return ".bmap";
    case tool::PacketKind::cursor: return ".cur";
    default: return ".bin";
    }
}

// The palette for images: the packet --palette names, else the first palette packet, else
// grey steps.
Bytes image_palette(const std::vector<tool::PacketFacts>& packets, int chosen) {
    Bytes palette(768);
    if (chosen >= 0) {
        if (palette_unpack(static_cast<int16_t>(chosen), palette.data()) != 0)
            tool::fail("--palette " + std::to_string(chosen) + ": " + tool::library_message());
        return palette;
    }
    for (const tool::PacketFacts& p : packets)
        if (p.kind == tool::PacketKind::palette && palette_unpack(p.id, palette.data()) == 0)
            return palette;
    for (int i = 0; i < 768; ++i) palette[i] = static_cast<uint8_t>(i / 3 / 4);
    return palette;
}

// One packet to its file; false (after a line on stderr) when the library refuses it.
bool unpack_one(const tool::PacketFacts& p, const std::string& path, const Bytes& palette,
                uint32_t rate, std::string& written) {
    if (p.kind == tool::PacketKind::unknown) {
        std::fprintf(stderr,
                     "korvex unpack: packet %d: unknown kind (a wrong password, or damaged "
                     "data); not written\n",
                     p.id);
        return false;
    }
    written = path + extension(p.kind);
    Bytes out(p.size);
    bool saved_by_library = false; // BMP and BMap files are written by the library itself
    int16_t r = 0;
    switch (p.kind) {
    case tool::PacketKind::font: r = font_unpack(p.id, out.data()); break;
    case tool::PacketKind::palette: r = palette_unpack(p.id, out.data()); break;
    case tool::PacketKind::cursor: r = cursor_unpack(p.id, out.data()); break;
    case tool::PacketKind::data: r = data_unpack(p.id, out.data(), p.size); break;
    case tool::PacketKind::sound:
        r = sound_unpack(p.id, 1);
        if (r == 0) {
            // Slot 1 is the four pages after layer 1's; the window shows them once mapped.
            uint8_t* window = layer_map(1);
            ems_window_map(4);
            out = tool::wav_file(Bytes(window, window + p.size), rate);
        }
        break;
    case tool::PacketKind::blender:
        blender_free(1);
        r = blender_create(1, 0, static_cast<int16_t>(p.size / 256 - 1));
        if (r == 0) r = blender_unpack(p.id, 1);
        if (r == 0 && blender_save(1, written.c_str()) != 0)
            tool::fail(written + ": " + tool::library_message());
        saved_by_library = true;
        break;
    case tool::PacketKind::image:
        if (p.width == 0 || p.height == 0 || p.width > 320 || p.height > 200) {
            // Larger than a layer, or empty: the sprite block as it unpacks.
            written = path + ".spr";
            r = sprite_unpack(p.id, out.data(), p.size);
            break;
        }
        layer_clear(0);
        r = image_unpack(p.id, 0, 0, 0);
        if (r == 0 && image_save(0, 0, 0, static_cast<int16_t>(p.width - 1),
                                 static_cast<int16_t>(p.height - 1), written.c_str(),
                                 palette.data(), IMAGE_BMP) != 0)
            tool::fail(written + ": " + tool::library_message());
        saved_by_library = true;
        break;
    case tool::PacketKind::unknown: break;
    }
    if (r != 0) {
        std::fprintf(stderr, "korvex unpack: packet %d: %s\n", p.id,
                     tool::library_message().c_str());
        return false;
    }
    if (!saved_by_library) write_file(written, out);
    return true;
}

void unpack(const UnpackOptions& o) {
    // One sound slot to unpack sounds into; the screen layer takes the images.
    if (lib_init(1, 1, 0) != 0) tool::fail(tool::library_message());
    std::string password = tool::password_of(o.password);
    auto packets = tool::datafile_packets(o.file, password);
    std::string none = tool::no_known_kind(o.file, packets, !password.empty());
    if (!none.empty()) tool::fail(none + "; nothing written");
    std::error_code error;
    std::filesystem::create_directories(o.dir, error);
    if (!std::filesystem::is_directory(o.dir))
        tool::fail(o.dir + ": cannot make the folder (" +
                   (error ? error.message() : std::string("something else has that name")) + ")");
    Bytes palette = image_palette(packets, o.palette);
    int failed = 0;
    for (const tool::PacketFacts& p : packets) {
        char stem[16];
        std::snprintf(stem, sizeof stem, "%03d-%s", p.id, tool::kind_name(p.kind));
        std::string written;
        if (unpack_one(p, (std::filesystem::path(o.dir) / stem).string(), palette, o.rate, written))
            std::printf("%d %s -> %s\n", p.id, tool::kind_name(p.kind), written.c_str());
        else
            ++failed;
    }
    lib_close();
    if (failed > 0) tool::fail(std::to_string(failed) + " packets not written");
}

} // namespace

void add_unpack_command(CLI::App& app) {
    auto options = std::make_shared<UnpackOptions>();
    CLI::App* sub = app.add_subcommand("unpack", "");
    tool::describe(
        sub, "Unpack a datafile's packets into files",
        "Write every packet of a datafile to a file the library reads, in DIR, named by id and "
        "kind: images as BMP (with the colours of the --palette packet, else of the first "
        "palette packet, else grey), sounds as 8-bit WAV, fonts (.fnt), palettes (.pal), "
        "pointer masks (.cur) and user data (.bin) as their bytes, blender maps as BMap files "
        "covering colours from 0. When no packet has a known kind the password is missing or "
        "wrong: nothing is written and the command ends with status 1.",
        "  korvex unpack game.dat out/ --password-file key.txt");
    sub->add_option("IN", options->file, "the datafile")->required();
    sub->add_option("DIR", options->dir, "folder for the files (made when missing)")->required();
    tool::add_password_options(sub, options->password);
    sub->add_option("--palette", options->palette, "id of the palette packet for the images")
        ->check(CLI::Range(0, 127));
    sub->add_option("--rate", options->rate, "sample rate written into the WAV files")
        ->check(CLI::Range(1, 65535))
        ->capture_default_str();
    sub->callback([options] { unpack(*options); });
}
