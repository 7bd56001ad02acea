// Loading samples into a sound slot: WAV files and raw bytes from any file.
//
// A WAV file is walked chunk by chunk (korvex/wav_format.hpp) for its "fmt " and "data"
// chunks, so that files from real tools (a LIST or fact chunk before the data, an 18- or 40-byte
// format chunk) load; files whose format chunk is the first, 16 bytes long, and followed by the
// data chunk read exactly as at fixed offsets. The samples must be 8-bit unsigned PCM, mono, 1 to
// 23,000 a second (WAVE_FORMAT_EXTENSIBLE counts as PCM only with the PCM subformat). A chunk
// before the data that runs past the end of the file makes it no WAV file. As always the
// slot's length is one less than the data chunk's and its last sample is not used. A data chunk
// that the file cuts short leaves the rest of the slot silent.
#include <algorithm>
#include <cstring>

#include "korvex/korvex.h"
#include "korvex/wav_format.hpp"
#include "lib/core/errors.h"
#include "lib/core/library_state.h"
#include "lib/sound/sound_engine.h"
#include "platform/machine.h"

using namespace korvex;

namespace {

// A file reader that knows where it is and when the file has ended.
class FileCursor {
  public:
    explicit FileCursor(uint16_t handle) : handle_(handle) {}
    // false on a read failure; `got` tells how much came before the end.
    bool read(void* into, uint32_t count, uint32_t& got) {
        got = 0;
        if (!platform::machine().dos.file_read(handle_, into, count, &got)) return false;
        at_ += got;
        return true;
    }
    bool skip(uint64_t count) {
        uint64_t to = static_cast<uint64_t>(at_) + count;
        if (to > 0x7FFFFFFF) to = 0x7FFFFFFF;
        if (!platform::machine().dos.file_seek(handle_, 0, static_cast<int32_t>(to), nullptr))
            return false;
        at_ = static_cast<uint32_t>(to);
        return true;
    }

    // The file's size, for left(): false when it cannot be told.
    bool measure() {
        auto& dos = platform::machine().dos;
        return dos.file_seek(handle_, 2, 0, &size_) &&
               dos.file_seek(handle_, 0, static_cast<int32_t>(at_), nullptr);
    }
    uint64_t left() const { return size_ > at_ ? size_ - at_ : 0; }

  private:
    uint16_t handle_;
    uint32_t at_ = 0, size_ = 0;
};

// Maps the slot, fills its 64 KB with silence and reads up to `length` bytes into it.
bool slot_fill(int16_t slot, FileCursor& file, uint32_t length, uint32_t& got) {
    ems_window_map(static_cast<uint16_t>(sound::slot_first_page(slot)));
    uint8_t* window = state.core.ems_window;
    std::memset(window, 128, SLOT_BYTES);
    bool ok = length == 0 || file.read(window, length, got);
    sound::slot_publish();
    return ok;
}

struct Guarded {
    Guarded() { critical_error_guard_arm(); }
    ~Guarded() { critical_error_guard_disarm(); }
};

struct OpenFile {
    int32_t handle;
    // A null name is a file that cannot be opened.
    explicit OpenFile(const char* name)
        : handle(name ? platform::machine().dos.file_open(name) : -1) {}
    ~OpenFile() {
        if (handle >= 0) platform::machine().dos.file_close(static_cast<uint16_t>(handle));
    }
};

int16_t fail(int16_t result, uint8_t code) {
    error_set(code);
    return result;
}

} // namespace

extern "C" {

KORVEX_API int16_t sound_load_wav(int16_t slot, const char* file_name) {
    Guarded guard;
    if (sound::slot_first_page(slot) < 0) return fail(6, err::sound_slot);
    OpenFile file(file_name);
    if (file.handle < 0) return fail(1, err::file_open);
    FileCursor cursor(static_cast<uint16_t>(file.handle));
    if (!cursor.measure()) return fail(2, err::file_read);
    wav::Walk walk = wav::walk(cursor);
    switch (walk.verdict) {
    case wav::Verdict::plays: break;
    case wav::Verdict::read_failed: return fail(2, err::file_read);
    case wav::Verdict::malformed: return fail(3, err::bad_format);
    case wav::Verdict::unsupported: return fail(4, err::sound_format);
    case wav::Verdict::too_long: return fail(5, err::sound_too_big);
    }
    uint32_t data_length = walk.data_length;
    // An empty data chunk makes an empty sound (its length would otherwise wrap to 65,535).
    uint32_t length = data_length == 0 ? 0 : data_length - 1;
    state.sound.slot_length[slot] = static_cast<uint16_t>(length);
    uint32_t got = 0;
    if (!slot_fill(slot, cursor, length, got)) return fail(2, err::file_read);
    return 0;
}

KORVEX_API int16_t sound_load_raw(int16_t slot, const char* file_name, uint32_t offset,
                                  uint16_t length) {
    Guarded guard;
    if (sound::slot_first_page(slot) < 0) return fail(4, err::sound_slot);
    OpenFile file(file_name);
    if (file.handle < 0) return fail(1, err::file_open);
    // Offsets past what a DOS seek can reach lie past the end of any file.
    if (offset > 0x7FFFFFFF) return fail(3, err::past_end);
    if (!platform::machine().dos.file_seek(static_cast<uint16_t>(file.handle), 0,
                                           static_cast<int32_t>(offset), nullptr))
        return fail(2, err::file_read);
    FileCursor cursor(static_cast<uint16_t>(file.handle));
    state.sound.slot_length[slot] = length;
    uint32_t got = 0;
    if (!slot_fill(slot, cursor, length, got)) return fail(2, err::file_read);
    if (length > 0 && got == 0) return fail(3, err::past_end);
    return 0;
}

} // extern "C"
