// libFuzzer target for blender_load: every input is a BMap file, loaded into maps of several
// colour ranges. Whatever its header says, a load writes only inside the map's own table (the
// maps live in base memory of exactly their size, so the sanitizer sees a stray write), and
// drawing through the loaded map stays on the layer.
#include "fuzz/fuzz_support.h"

namespace {

constexpr int16_t LAYER = LAYER_BASE(0);
const fuzz::ScratchFile input(".bmap");

// map, first, last
constexpr int16_t MAPS[][3] = {{1, 0, 255}, {2, 16, 31}, {3, 200, 200}, {4, 0, 6}};

bool ready() {
    if (!base_layer_alloc(0)) return false;
    for (const auto& m : MAPS)
        if (blender_create(m[0], m[1], m[2]) != 0) return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::start_once(ready);
    input.write(data, size);
    // A block whose pixels cover every colour, so that each drawn pixel looks up the table.
    static uint8_t block[4 + 16 * 16] = {16 * 8, 0, 16, 0};
    for (int i = 0; i < 256; ++i) block[4 + i] = static_cast<uint8_t>(i);
    for (const auto& m : MAPS) {
        int16_t result = blender_load(m[0], input.path());
        fuzz::check_closed();
        if (result < 0 || result > 5) std::abort();
        box_fill_blended(LAYER, -3, -3, 330, 210, m[1], m[0]);
        sprite_put_blended(LAYER, 310, 190, block, m[0]);
        (void)blender_get(m[0], m[2], 255);
    }
    return 0;
}
