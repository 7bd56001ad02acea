// libFuzzer target for `korvex info` on an FLI animation (tools/fli_info.cpp): every input is
// listed frame by frame and played by the library. Whatever the file, the listing ends (with
// the library's verdict or a refusal), no file stays open and the guard is disarmed.
#include <CLI/CLI.hpp>

#include "fuzz/fuzz_support.h"
#include "tools/fli_info.h"

namespace {

const fuzz::ScratchFile input(".fli");

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The listing goes nowhere; the tool's one-line refusals still reach stderr.
    static FILE* quiet = std::freopen("/dev/null", "w", stdout);
    (void)quiet;
    input.write(data, size);
    fuzz::fresh_machine(); // a base-memory layer of its own for each listing
    try {
        tool::fli_info(input.path());
    } catch (const CLI::RuntimeError&) { // a file the library does not play
    }
    fuzz::check_closed();
    if (korvex::state.fli.fli_buffer != nullptr) std::abort();
    return 0;
}
