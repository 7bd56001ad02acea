// korvex list FILE: the datafile's packets, their kinds as the tags decode under the password
// given (a wrong password shows as unknown kinds) and their sizes.
#include <cstdio>
#include <memory>
#include <string>

#include "commands.h"
#include "datafile_listing.h"
#include "datafile_password.h"
#include "tool_support.h"

namespace {

struct ListOptions {
    std::string file;
    tool::PasswordOptions password;
};

// The unit depends on the kind, and p.size is the unpacked size, not the bytes the datafile spends
// on the packet.
std::string size_text(const tool::PacketFacts& p) {
    switch (p.kind) {
    case tool::PacketKind::image: return std::to_string(p.width) + " x " + std::to_string(p.height);
    case tool::PacketKind::sound: return std::to_string(p.size) + " samples";
    // A blender map takes 256 bytes for each colour, so 16,384 bytes show as 64 colours.
    case tool::PacketKind::blender: return std::to_string(p.size / 256) + " colours";
    case tool::PacketKind::unknown: return "-";
    default: return std::to_string(p.size) + " bytes";
    }
}

void list(const ListOptions& o) {
    std::string password = tool::password_of(o.password);
    auto packets = tool::datafile_packets(o.file, password);
    std::printf("%s: %zu packets\n", o.file.c_str(), packets.size());
    std::printf("%4s  %-8s  %-14s  %s\n", "id", "kind", "size", "stored");
    int unknown = 0;
    for (const tool::PacketFacts& p : packets) {
        std::printf("%4d  %-8s  %-14s  %u bytes\n", p.id, tool::kind_name(p.kind),
                    size_text(p).c_str(), p.stored);
        // The comparison adds 1 for an unknown packet and 0 for any other.
        unknown += p.kind == tool::PacketKind::unknown;
    }
    // An empty text means the listing stands. Otherwise the table has already been printed, and it
    // is flushed so that it is out before fail ends the command.
    std::string none = tool::no_known_kind(o.file, packets, !password.empty());
    if (!none.empty()) {
        std::fflush(stdout);
        tool::fail(none);
    }
    // Reached only when no_known_kind had no complaint, so a partly unknown datafile gets this
    // remark and the command still ends normally.
    if (unknown > 0)
        std::printf("%d packets of unknown kind: a wrong password, or damaged data\n", unknown);
}

} // namespace

void add_list_command(CLI::App& app) {
    // Shared with the callback, which runs after this function has returned; the parser fills the
    // same object through the references given below.
    auto options = std::make_shared<ListOptions>();
    CLI::App* sub = app.add_subcommand("list", "");
    tool::describe(sub, "List a datafile's packets",
                   "Each packet's id, kind as its tag decodes under the password, size "
                   "unpacked, and bytes stored. When no packet has a known kind the password "
                   "is missing or wrong: the command says so and ends with status 1.",
                   "  korvex list game.dat --password-file key.txt");
    sub->add_option("IN", options->file, "the datafile")->required();
    tool::add_password_options(sub, options->password);
    sub->callback([options] { list(*options); });
}
