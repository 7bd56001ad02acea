// libFuzzer target for image_load: every input is a picture file, loaded into a base-memory
// layer (exactly 64,000 bytes, so the sanitizer sees any stray write) at positions inside,
// across and outside the layer's edges, and into an expanded-memory layer, whose window is
// 65,536 bytes: its last 1,536 are poisoned during the load, so an overrun there is seen too.
// A picture that loads at the origin is saved again in each format and must load back with the
// same size, pixels and palette.
#include <cstring>

#include <sanitizer/asan_interface.h>

#include "fuzz/fuzz_support.h"

namespace {

const fuzz::ScratchFile input(".in"), output(".out");
const char* const input_path = input.path();
const char* const output_path = output.path();
constexpr int16_t LAYER = LAYER_BASE(0), COPY = LAYER_BASE(1), EMS_LAYER = 1;
constexpr size_t WINDOW_BYTES = 65536, LAYER_BYTES = 64000;

bool ready() {
    return lib_init(1, 0, 0) == 0 && base_layer_alloc(0) && base_layer_alloc(1);
}

// The load maps the layer's pages already in the window, so nothing else touches the poisoned
// tail until it is unpoisoned.
void load_into_expanded_memory(int16_t x, int16_t y) {
    uint8_t* window = layer_map(EMS_LAYER);
    std::memset(window, 0, LAYER_BYTES);
    ASAN_POISON_MEMORY_REGION(window + LAYER_BYTES, WINDOW_BYTES - LAYER_BYTES);
    uint8_t palette[768];
    int16_t width, height;
    image_load(EMS_LAYER, x, y, input_path, palette, &width, &height);
    ASAN_UNPOISON_MEMORY_REGION(window + LAYER_BYTES, WINDOW_BYTES - LAYER_BYTES);
    fuzz::check_closed();
}

using fuzz::check;

void round_trip(int16_t width, int16_t height, const uint8_t* palette) {
    if (width > 320 || height > 200) return;
    const uint8_t* pixels = layer_map(LAYER);
    for (int16_t format : {IMAGE_MEMORY, IMAGE_BMP, IMAGE_PCX}) {
        check(image_save(LAYER, 0, 0, static_cast<int16_t>(width - 1),
                         static_cast<int16_t>(height - 1), output_path, palette, format) == 0,
              "round trip: save");
        layer_clear(COPY);
        uint8_t back[768];
        std::memcpy(back, palette, 768);
        int16_t w = 0, h = 0;
        check(image_load(COPY, 0, 0, output_path, back, &w, &h) == 0, "round trip: load");
        check(w == width && h == height, "round trip: size");
        // BMP and PCX keep 6-bit values only.
        for (int i = 0; i < 768; ++i)
            check((format == IMAGE_MEMORY ? palette[i] : (palette[i] & 63)) == back[i],
                  "round trip: palette");
        const uint8_t* copy = layer_map(COPY);
        for (int y = 0; y < height; ++y)
            check(std::memcmp(pixels + 320 * y, copy + 320 * y, width) == 0, "round trip: pixels");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::start_once(ready);
    input.write(data, size);

    static const int16_t places[][2] = {{0, 0}, {-7, 190}, {300, -3}, {-400, 50}, {319, 199}};
    for (const auto& at : places) {
        layer_clear(LAYER);
        uint8_t palette[768] = {};
        int16_t width = 0, height = 0;
        int16_t result = image_load(LAYER, at[0], at[1], input_path, palette, &width, &height);
        fuzz::check_closed();
        if (result == 0 && at[0] == 0 && at[1] == 0) round_trip(width, height, palette);
        load_into_expanded_memory(at[0], at[1]);
    }
    return 0;
}
