#include "demo/screenshot.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "korvex/headless.h"

namespace demo {

namespace {

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

} // namespace

bool screenshot_save(const std::string& path) {
    std::vector<uint8_t> screen(64000), palette(768);
    headless_screen_read(screen.data());
    headless_palette_read(palette.data());

    std::vector<uint8_t> out;
    out.reserve(1078 + 64000);
    out.push_back('B'), out.push_back('M');
    put32(out, 1078 + 64000), put32(out, 0), put32(out, 1078);
    put32(out, 40), put32(out, 320), put32(out, 200);
    put16(out, 1), put16(out, 8);
    put32(out, 0), put32(out, 64000), put32(out, 3790), put32(out, 3780);
    put32(out, 0), put32(out, 0);
    for (int i = 0; i < 256; ++i) {
        out.push_back(static_cast<uint8_t>(palette[i * 3 + 2] * 4));
        out.push_back(static_cast<uint8_t>(palette[i * 3 + 1] * 4));
        out.push_back(static_cast<uint8_t>(palette[i * 3] * 4));
        out.push_back(0);
    }
    for (int y = 199; y >= 0; --y) out.insert(out.end(), &screen[y * 320], &screen[y * 320] + 320);

    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool ok = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    return std::fclose(file) == 0 && ok;
}

} // namespace demo
