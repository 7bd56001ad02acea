// libFuzzer target for image_load: every input is a picture file, loaded into a base-memory
// layer (exactly 64,000 bytes, so the sanitizer sees any stray write) at positions inside,
// across and outside the layer's edges. A picture that loads at the origin is saved again in
// each format and must load back with the same size, pixels and palette.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "korvex/korvex.h"
#include "korvex/machine_controls.h"
#include "lib/core/library_state.h"
#include "platform/machine.h"

namespace {

std::string scratch(const char* what) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir ? dir : "/tmp") + "/korvex-fuzz-" + std::to_string(getpid()) + what;
}

const std::string input_path = scratch(".in");
const std::string output_path = scratch(".out");
constexpr int16_t LAYER = LAYER_BASE(0), COPY = LAYER_BASE(1);

void start() {
    std::atexit([] {
        std::remove(input_path.c_str());
        std::remove(output_path.c_str());
    });
    korvex::platform::MachineConfig config;
    config.platform = "headless";
    korvex::platform::machine_reset(config);
    korvex::state_reset();
    if (!base_layer_alloc(0) || !base_layer_alloc(1)) std::abort();
}

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "round trip failed: %s\n", what);
    std::abort();
}

void round_trip(int16_t width, int16_t height, const uint8_t* palette) {
    if (width > 320 || height > 200) return;
    const uint8_t* pixels = layer_map(LAYER);
    for (int16_t format : {IMAGE_MEMORY, IMAGE_BMP, IMAGE_PCX}) {
        check(image_save(LAYER, 0, 0, static_cast<int16_t>(width - 1),
                         static_cast<int16_t>(height - 1), output_path.c_str(), palette,
                         format) == 0,
              "save");
        layer_clear(COPY);
        uint8_t back[768];
        std::memcpy(back, palette, 768);
        int16_t w = 0, h = 0;
        check(image_load(COPY, 0, 0, output_path.c_str(), back, &w, &h) == 0, "load");
        check(w == width && h == height, "size");
        // BMP and PCX keep 6-bit values only.
        for (int i = 0; i < 768; ++i)
            check((format == IMAGE_MEMORY ? palette[i] : (palette[i] & 63)) == back[i], "palette");
        const uint8_t* copy = layer_map(COPY);
        for (int y = 0; y < height; ++y)
            check(std::memcmp(pixels + 320 * y, copy + 320 * y, width) == 0, "pixels");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool started = (start(), true);
    (void)started;
    FILE* f = std::fopen(input_path.c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);

    static const int16_t places[][2] = {{0, 0}, {-7, 190}, {300, -3}, {-400, 50}, {319, 199}};
    for (const auto& at : places) {
        layer_clear(LAYER);
        uint8_t palette[768] = {};
        int16_t width = 0, height = 0;
        int16_t result =
            image_load(LAYER, at[0], at[1], input_path.c_str(), palette, &width, &height);
        if (headless_files_open() != 0 || headless_critical_guard_armed()) std::abort();
        if (result == 0 && at[0] == 0 && at[1] == 0) round_trip(width, height, palette);
    }
    return 0;
}
