// Entering a packet: the common tests of every unpack operation and the directory look-up.
//
// The directory entry of packet id p is the 32-bit offset at byte 8 + 4p. Ids are accepted
// from 0 to packet_limit and never above 255: an id with a high byte would seek to an entry that
// no packet owns. The id and the limit are compared unsigned: as signed bytes a byte 7 of 127
// (a limit of 128) made no packet reachable, which datafiles from other tools have. The limit
// stays a byte: byte 7 = 255 gives 0, one packet, as `korvex pack` writes a one-packet file. A
// directory entry that cannot be read whole, or an offset the file cannot seek to, gives result 3
// like a wrong tag rather than decoding whatever the block last held.
#include <cstring>

#include "korvex/korvex.h"
#include "lib/core/errors.h"
#include "lib/core/library_state.h"
#include "lib/datafile/datafile_reader.h"
#include "platform/machine.h"

namespace korvex::datafile {

namespace {

constexpr uint32_t DIRECTORY_START = 8;

bool id_accepted(int16_t id) {
    return id >= 0 && id <= 255 && id <= state.datafile.packet_limit;
}

bool directory_seek(int16_t id) {
    DatafileState& d = state.datafile;
    auto& dos = platform::machine().dos;
    uint8_t entry[4];
    uint32_t got = 0;
    if (!dos.file_seek(d.datafile_handle, 0, static_cast<int32_t>(DIRECTORY_START + 4u * id),
                       nullptr) ||
        !dos.file_read(d.datafile_handle, entry, sizeof entry, &got) || got != sizeof entry)
        return false;
    uint32_t offset =
        entry[0] | entry[1] << 8 | entry[2] << 16 | static_cast<uint32_t>(entry[3]) << 24;
    return offset <= INT32_MAX &&
           dos.file_seek(d.datafile_handle, 0, static_cast<int32_t>(offset), nullptr);
}

} // namespace

int16_t unpack_failure(int16_t result, uint8_t code) {
    error_set(code);
    return result;
}

int16_t packet_corrupt() {
    return unpack_failure(3, err::bad_password);
}

UnpackScope::UnpackScope() {
    critical_error_guard_arm();
}

UnpackScope::~UnpackScope() {
    critical_error_guard_disarm();
}

int16_t UnpackScope::enter_any(int16_t id, uint8_t tag[4]) {
    if (state.datafile.datafile_open_flag != 1) return unpack_failure(1, err::datafile_closed);
    if (!id_accepted(id)) return unpack_failure(2, err::packet_id);
    decoder_reset();
    if (!directory_seek(id)) return packet_corrupt();
    if (!values_read(tag, 4)) return packet_corrupt();
    return 0;
}

int16_t UnpackScope::enter(int16_t id, const char kind[3]) {
    uint8_t tag[4];
    if (int16_t r = enter_any(id, tag)) return r;
    if (std::memcmp(tag, kind, 3) != 0 || tag[3] != TAG_END) return packet_corrupt();
    return 0;
}

} // namespace korvex::datafile
