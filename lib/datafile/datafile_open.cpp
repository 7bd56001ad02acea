// Opening and closing the one datafile: "KVXPaCk", a byte that gives packet_limit, then the
// directory. The password is the caller's key: it is kept only while the datafile is open and
// wiped when it closes.
#include <cstring>

#include "korvex/korvex.h"
#include "lib/core/errors.h"
#include "lib/core/library_state.h"
#include "lib/datafile/datafile_reader.h"
#include "lib/datafile/datafile_shutdown.h"
#include "platform/machine.h"

namespace korvex::datafile {

namespace {

constexpr char MAGIC[7] = {'K', 'V', 'X', 'P', 'a', 'C', 'k'};

void password_keep(const char* password) {
    DatafileState& d = state.datafile;
    std::memset(d.password, 0, sizeof d.password);
    size_t n = password ? strnlen(password, DATAFILE_PASSWORD_MAX) : 0;
    if (n > 0) std::memcpy(d.password, password, n);
    d.password_length = static_cast<uint8_t>(n);
    for (size_t i = 0; i < sizeof d.password_stream; ++i)
        d.password_stream[i] = n ? static_cast<uint8_t>(d.password[i % n]) : 0;
}

int16_t open_failure(int16_t result, uint8_t code) {
    error_set(code);
    critical_error_guard_disarm();
    return result;
}

} // namespace

void datafile_release() {
    DatafileState& d = state.datafile;
    if (d.datafile_open_flag == 1) platform::machine().dos.file_close(d.datafile_handle);
    d.datafile_open_flag = 0;
    password_keep(nullptr);
    std::memset(d.read_block, 0, sizeof d.read_block);
    std::memset(d.plain_block, 0, sizeof d.plain_block);
}

} // namespace korvex::datafile

namespace korvex {

void datafile_shutdown() {
    datafile::datafile_release();
}

} // namespace korvex

using namespace korvex;

extern "C" {

KORVEX_API int16_t datafile_open(const char* file_name, const char* password) {
    DatafileState& d = state.datafile;
    if (d.datafile_open_flag == 1) {
        error_set(err::two_datafiles);
        return 4;
    }
    critical_error_guard_arm();
    auto& dos = platform::machine().dos;
    int32_t handle = file_name ? dos.file_open(file_name) : -1;
    if (handle < 0) return datafile::open_failure(1, err::file_open);
    auto file = static_cast<uint16_t>(handle);
    uint8_t header[8];
    uint32_t got = 0;
    if (!dos.file_read(file, header, sizeof header, &got)) {
        dos.file_close(file);
        return datafile::open_failure(2, err::file_read);
    }
    // A file too short for the header is no datafile either.
    if (got != sizeof header || std::memcmp(header, datafile::MAGIC, sizeof datafile::MAGIC) != 0) {
        dos.file_close(file);
        return datafile::open_failure(3, err::bad_format);
    }
    d.packet_limit = static_cast<uint16_t>(header[7] + 1);
    datafile::password_keep(password);
    d.datafile_handle = file;
    d.datafile_open_flag = 1;
    critical_error_guard_disarm();
    return 0;
}

KORVEX_API void datafile_close(void) {
    datafile::datafile_release();
}

} // extern "C"
