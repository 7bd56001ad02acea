// korvex pack OUT.dat [--password PW] [--header OUT.h] ITEM...: a datafile of the items'
// packets, ids from 0 in the order given, and optionally a C header naming the ids.
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "commands.h"
#include "datafile_coder.h"
#include "datafile_password.h"
#include "pack_items.h"
#include "tool_support.h"

namespace {

using korvex::tools::Bytes;

// The order of items matters: an item's position becomes its packet id, both in the datafile and
// in the header.
struct PackOptions {
    std::string out, header;
    tool::PasswordOptions password;
    std::vector<std::string> items;
};

// Replaces whatever the file held before. The test after the write covers both a file that did not
// open and a write that failed, since either leaves the stream in a failed state.
void write_file(const std::string& path, const void* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) tool::fail(tool::because(path, "cannot write the file"));
}

// Builds the whole header in memory. The include guard comes from the header's own file name
// without its directory: out/game_ids.h gives GAME_IDS_H.
std::string header_text(const std::string& header, const std::string& datafile,
                        const std::vector<tool::PackItem>& items) {
    std::string guard;
    // The casts to unsigned char are needed because isalnum and toupper are undefined for negative
    // values, which a plain char can hold for bytes above 127.
    for (char c : std::filesystem::path(header).filename().string())
        guard += std::isalnum(static_cast<unsigned char>(c))
                     ? static_cast<char>(std::toupper(static_cast<unsigned char>(c)))
                     : '_';
    // An identifier cannot start with a digit, so 2d.h becomes 2D_H and then P_2D_H.
    if (guard.empty() || std::isdigit(static_cast<unsigned char>(guard[0]))) guard = "P_" + guard;
    std::string t = "/* Packet ids of " + std::filesystem::path(datafile).filename().string() +
                    ", written by korvex pack. */\n#ifndef " + guard + "\n#define " + guard +
                    "\n\n";
    for (size_t id = 0; id < items.size(); ++id) {
        // The file's name goes into a comment: characters that could end it are left out.
        std::string file = std::filesystem::path(items[id].file).filename().string();
        // A name such as "my ship*.bmp" comes out as "my?ship?.bmp", so no star or slash from it
        // reaches the comment.
        for (char& c : file)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_')
                c = '?';
        t += "#define " + items[id].name + " " + std::to_string(id) + " /* " + items[id].kind +
             " " + file + " */\n";
    }
    return t + "\n#endif\n";
}

// Everything is checked and built before the first write, so a bad item or password leaves an
// existing output file as it was. The datafile is written before the header; if the header then
// fails, the new datafile stays.
void pack(const PackOptions& o) {
    if (o.items.size() > korvex::tools::DATAFILE_PACKETS_MAX)
        tool::fail(std::to_string(o.items.size()) + " items; a datafile holds at most 128");
    std::vector<tool::PackItem> items;
    std::map<std::string, std::string> named; // name -> the item that has it
    for (const std::string& text : o.items) {
        tool::PackItem item = tool::item_parse(text);
        // When the name is already taken, emplace changes nothing and returns the earlier entry,
        // which lets the message quote both items.
        auto [at, fresh] = named.emplace(item.name, text);
        if (!fresh)
            tool::fail("'" + text + "' and '" + at->second + "' are both named " + item.name +
                       "; give one another name with =NAME");
        items.push_back(item);
    }
    // A separate pass, so that clashes of names are reported before any packet is made. Packets
    // keep the order of items, which header_text relies on when it numbers the names.
    std::vector<Bytes> packets;
    for (const tool::PackItem& item : items) packets.push_back(tool::item_packet(item));

    std::string password = tool::password_of(o.password);
    // A std::string can carry a zero byte, but the library stops reading there and would use a
    // shorter password than the one given.
    if (password.find('\0') != std::string::npos)
        tool::fail("the password holds a zero byte, which ends it for the library");
    // Only a note: packing goes on, and a password of exactly 8 characters gives none.
    if (password.size() > korvex::tools::PASSWORD_MAX)
        std::fprintf(stderr, "korvex pack: note: the password is longer than 8 characters; the "
                             "library uses its first 8\n");
    bool lower = false;
    // Tests only what password_kept returns, so a lower-case letter outside that part causes no
    // note.
    for (char c : korvex::tools::password_kept(password)) lower |= c >= 'a' && c <= 'z';
    if (lower)
        std::fprintf(stderr, "korvex pack: note: the password has lower-case letters; the C++ "
                             "call layer passes passwords in capitals, so only the C form "
                             "opens this file\n");

    Bytes file = korvex::tools::datafile_build(packets, password);
    write_file(o.out, file.data(), file.size());
    // Without --header the name is empty and only the datafile is written.
    if (!o.header.empty()) {
        std::string text = header_text(o.header, o.out, items);
        write_file(o.header, text.data(), text.size());
    }
}

} // namespace

void add_pack_command(CLI::App& app) {
    // Held by a shared pointer because the parser fills it, and the callback reads it, after this
    // function has returned.
    auto options = std::make_shared<PackOptions>();
    CLI::App* sub = app.add_subcommand("pack", "");
    tool::describe(
        sub, "Pack files into a datafile, with a header of ids",
        "Pack files into a datafile that the library's datafile_open and *_unpack read. Each "
        "ITEM is KIND:FILE or KIND:FILE=NAME; packets get the ids 0, 1, 2, ... in the order "
        "given (at most 128). Kinds:\n"
        "  font     a 2,305-byte font file, as font_load reads\n"
        "  image    a picture (BMP, PCX or memory image, at most 320 x 200): its pixels, for\n"
        "  sprite   image_unpack and sprite_unpack (the two kinds are the same packet)\n"
        "  palette  a picture's palette, or a 768-byte palette file (0 to 63 per value)\n"
        "  sound    a WAV file (8-bit mono PCM; the rate is not kept) or raw unsigned 8-bit\n"
        "           samples, at most 65,535\n"
        "  blender  a BMap blender map file (the packet keeps the colour count, not the range)\n"
        "  cursor   64 bytes of pointer masks, or a 16 x 16 picture: colour 0 transparent, dark\n"
        "           colours black, light ones white\n"
        "  data     any file of at most 65,535 bytes, for data_unpack\n"
        "NAME (a C identifier; by default the file's name in capitals) names the id in the "
        "--header file, so that programs need no hard-coded numbers.",
        "  korvex pack game.dat --password-file key.txt --header game_ids.h \\\n"
        "      image:ship.bmp palette:ship.bmp=SHIP_PAL font:big.fnt data:level1.bin");
    sub->add_option("OUT", options->out, "the datafile to write")->required();
    // Repeated values are collected in command-line order, which is what fixes the ids.
    sub->add_option("ITEM", options->items, "KIND:FILE[=NAME]")->required();
    tool::add_password_options(sub, options->password);
    sub->add_option("--header", options->header, "write a C header of #define NAME id");
    sub->callback([options] { pack(*options); });
}
