// What the libFuzzer targets share: a fresh headless machine set up once, the input as a scratch
// file for the readers that take a file name, and the checks every input must pass.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "korvex/korvex.h"
#include "korvex/machine_controls.h"
#include "lib/core/library_state.h"
#include "platform/host/files.h"
#include "platform/host/process.h"
#include "platform/machine.h"

namespace fuzz {

inline void fresh_machine() {
    korvex::platform::MachineConfig config;
    config.platform = "headless";
    korvex::platform::machine_reset(config);
    korvex::state_reset();
}

// Sets up, on the first input, the machine every input of this process's target runs on: a
// fresh headless one on which `ready` (lib_init, layers, ...) must succeed.
inline void start_once(bool (*ready)()) {
    static const bool started = (fresh_machine(), ready());
    if (!started) std::abort();
}

// A property every input must keep: the fuzzer stops on the first input that breaks one.
inline void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
}

// One scratch file per process (fuzzers may run side by side), removed at exit.
class ScratchFile {
  public:
    explicit ScratchFile(const char* what) {
        path_ = korvex::host::temp_directory() + "/korvex-fuzz-" +
                std::to_string(korvex::host::process_id()) + what;
    }
    ~ScratchFile() { std::remove(path_.c_str()); }
    const char* path() const { return path_.c_str(); }

    void write(const uint8_t* data, size_t size) const {
        FILE* f = std::fopen(path_.c_str(), "wb");
        if (!f) std::abort();
        if (size && std::fwrite(data, 1, size, f) != size) std::abort();
        std::fclose(f);
    }

  private:
    std::string path_;
};

// A reader that leaves a file open or the critical-error guard armed is a fault too.
inline void check_closed() {
    if (headless_files_open() != 0 || headless_critical_guard_armed()) std::abort();
}

} // namespace fuzz
