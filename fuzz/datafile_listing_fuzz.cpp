// libFuzzer target for what `korvex list` and `korvex unpack` learn of a datafile
// (tools/datafile_listing.cpp): every input is listed without and with a password. Each packet
// listed is one the library accepts, its stored size lies within the file, and the listing
// leaves the datafile open for the caller and nothing else.
#include <CLI/CLI.hpp>

#include "fuzz/fuzz_support.h"
#include "tools/datafile_listing.h"

namespace {

const fuzz::ScratchFile input(".dat");

bool ready() {
    return lib_init(0, 1, 0) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::start_once(ready);
    input.write(data, size);
    for (const char* password : {"", "KORVEX"}) {
        try {
            std::vector<tool::PacketFacts> packets = tool::datafile_packets(input.path(), password);
            if (packets.size() > 256) std::abort(); // ids 0 to 255 at most
            for (size_t i = 0; i < packets.size(); ++i) {
                const tool::PacketFacts& p = packets[i];
                if (p.id != static_cast<int16_t>(i) || p.stored > size) std::abort();
            }
        } catch (const CLI::RuntimeError&) { // the library refuses the file
        }
        datafile_close();
        fuzz::check_closed();
    }
    return 0;
}
