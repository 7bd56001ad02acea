// libFuzzer target for the datafile reader: every input is opened as a datafile with and
// without a password, and every id is unpacked as every kind into buffers of exactly the size
// the packet asks for (heap blocks, so the sanitizer sees any write past them), onto a
// base-memory layer of exactly 64,000 bytes at places across its edges, into a sound slot and
// into blender maps of several sizes.
#include <vector>

#include "fuzz/fuzz_support.h"

namespace {

const fuzz::ScratchFile input(".dat");
const char* const input_path = input.path();
constexpr int16_t LAYER = LAYER_BASE(0);

bool ready() {
    // Maps of 1, 3 and 256 colours.
    return lib_init(1, 1, 0) == 0 && base_layer_alloc(0) && blender_create(1, 7, 7) == 0 &&
           blender_create(2, 10, 12) == 0 && blender_create(3, 0, 255) == 0;
}

void check_clean() {
    if (headless_critical_guard_armed() || headless_files_open() > 1) std::abort();
}

// Exact-size buffers: a size the packet gives, never more.
void unpack_all(int16_t id) {
    uint32_t size = 0;
    if (packet_size(id, &size) == 0 && size <= (1u << 20)) {
        std::vector<uint8_t> exact(size);
        sprite_unpack(id, exact.data(), size);
        data_unpack(id, exact.data(), size);
        // One byte short must be refused without a write.
        if (size > 0) {
            std::vector<uint8_t> short_by_one(size - 1);
            sprite_unpack(id, short_by_one.data(), size - 1);
            data_unpack(id, short_by_one.data(), size - 1);
        }
    }
    std::vector<uint8_t> font(FONT_RECORD_SIZE), palette(768), cursor(64);
    font_unpack(id, font.data());
    palette_unpack(id, palette.data());
    cursor_unpack(id, cursor.data());
    static const int16_t places[][2] = {{0, 0}, {-7, 190}, {300, -3}, {319, 199}};
    for (const auto& at : places) image_unpack(id, LAYER, at[0], at[1]);
    image_unpack(id, 1, 5, 5);
    sound_unpack(id, 1);
    for (int16_t map = 1; map <= 4; ++map) blender_unpack(id, map);
    check_clean();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::start_once(ready);
    input.write(data, size);

    for (const char* password : {"", "KORVEX", "ABCDEFGHIJ"}) {
        int16_t opened = datafile_open(input_path, password);
        check_clean();
        // Every id the reader accepts, and a few it must refuse.
        for (int id = -2; id <= 129; ++id) {
            if (opened != 0 && id > 0) break;
            unpack_all(static_cast<int16_t>(id));
        }
        datafile_close();
        fuzz::check_closed();
    }
    return 0;
}
