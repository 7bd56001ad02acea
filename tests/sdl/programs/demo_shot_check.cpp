// korvex-demo-shot-check SCREENSHOT SHEET [--moved] [--pattern-line TEXT]: checks the screen a
// run of korvex-demo left (its --screenshot file), for tests/sdl/demo_xvfb_check.sh.
//
//   - the ship (cell 1 of the sprite sheet SHEET, cut as the demo cuts it) is on the screen,
//     with --moved somewhere other than its start (160, 180);
//   - at least one plain bullet (cell 5) is on the screen clear of the turret and the ship;
//   - the read-outs at (10, 56) and (10, 64) show the angles for the ship found there:
//     "sprite :" and angle_of from the turret (160, 50) to the ship, " angle :" and
//     (63 - that) & 255, printed in the text colour (the entry nearest to white), compared
//     pixel for pixel over x 10-150 with the same texts printed on a cleared layer;
//   - with --pattern-line, the pattern line at (10, 48) shows TEXT.
//
// Prints what it found, one line each; exit status 0 when every check holds, 1 otherwise, 2 for
// bad arguments or unreadable files. Runs headless.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "korvex/korvex.h"

namespace {

constexpr int16_t SHOT = 1, SHEET = 2, SCRATCH = 3;
constexpr int TURRET_X = 160, TURRET_Y = 50;

struct Sprite {
    int w = 0, h = 0;
    std::vector<uint8_t> pixels;
};

Sprite cut(int cell) {
    uint8_t block[16 * 16 + 4];
    auto x = static_cast<int16_t>(17 * cell + 1);
    sprite_get(SHEET, x, 1, static_cast<int16_t>(x + 15), 16, block);
    Sprite s;
    s.w = (block[0] | block[1] << 8) / 8;
    s.h = block[2] | block[3] << 8;
    s.pixels.assign(block + 4, block + 4 + s.w * s.h);
    return s;
}

struct Screen {
    uint8_t pixels[64000];
    uint8_t at(int x, int y) const { return pixels[320 * y + x]; }
};

// Every opaque pixel of the sprite at (x, y) shows on the screen.
bool exactly_at(const Screen& screen, const Sprite& s, int x, int y) {
    for (int j = 0; j < s.h; ++j)
        for (int i = 0; i < s.w; ++i) {
            uint8_t p = s.pixels[s.w * j + i];
            if (p != 0 && screen.at(x + i, y + j) != p) return false;
        }
    return true;
}

// A bullet may lie under the aiming line (colour 1, drawn after the bullets): its opaque pixels
// show, or the line does, and most of them show.
bool bullet_at(const Screen& screen, const Sprite& s, int x, int y) {
    int opaque = 0, shown = 0;
    for (int j = 0; j < s.h; ++j)
        for (int i = 0; i < s.w; ++i) {
            uint8_t p = s.pixels[s.w * j + i];
            if (p == 0) continue;
            ++opaque;
            uint8_t q = screen.at(x + i, y + j);
            if (q == p)
                ++shown;
            else if (q != 1)
                return false;
        }
    return opaque > 0 && 2 * shown > opaque;
}

bool overlaps(int x, int y, int ox, int oy) {
    return x > ox - 16 && x < ox + 16 && y > oy - 16 && y < oy + 16;
}

// Whether the rows y..y+7 over x 10-150 show `text` in the text colour, as text_print draws it.
bool shows_text(const Screen& screen, const std::string& text, int16_t y, int16_t colour) {
    layer_clear(SCRATCH);
    text_print(SCRATCH, text.c_str(), 10, y, colour, STYLE_KEEP);
    const uint8_t* expected = layer_map(SCRATCH);
    for (int row = y; row < y + 8; ++row)
        for (int x = 10; x <= 150; ++x)
            if ((expected[320 * row + x] == colour) != (screen.at(x, row) == colour)) return false;
    return true;
}

std::string number(int v) {
    return std::string(" ").append(std::to_string(v));
}

// The value whose read-out the screen shows, for the report; -1 when none.
int shown_value(const Screen& screen, const char* label, int16_t y, int16_t colour) {
    for (int v = 0; v < 256; ++v)
        if (shows_text(screen, label + number(v), y, colour)) return v;
    return -1;
}

[[noreturn]] void usage(const char* problem) {
    std::fprintf(stderr, "korvex-demo-shot-check: %s\n", problem);
    std::fprintf(stderr, "usage: korvex-demo-shot-check SCREENSHOT SHEET [--moved] "
                         "[--pattern-line TEXT]\n");
    std::exit(2);
}

} // namespace

int main(int argc, char** argv) {
    setenv("KORVEX_PLATFORM", "headless", 1);
    std::vector<std::string> files;
    bool moved = false;
    const char* pattern_line = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--moved"))
            moved = true;
        else if (!std::strcmp(argv[i], "--pattern-line") && i + 1 < argc)
            pattern_line = argv[++i];
        else if (argv[i][0] == '-')
            usage("unknown option");
        else
            files.push_back(argv[i]);
    }
    if (files.size() != 2) usage("a screenshot and a sprite sheet are needed");

    if (lib_init(3, 0, 0) != 0) usage("the library does not start");
    vga_init();
    uint8_t sheet_palette[768], palette[768];
    int16_t w = 0, h = 0;
    if (image_load(SHEET, 0, 0, files[1].c_str(), sheet_palette, &w, &h) != 0)
        usage("the sprite sheet cannot be read");
    Sprite ship = cut(1), bullet = cut(5);
    if (image_load(SHOT, 0, 0, files[0].c_str(), palette, &w, &h) != 0 || w != 320 || h != 200)
        usage("the screenshot cannot be read as a 320x200 picture");
    static Screen screen;
    std::memcpy(screen.pixels, layer_map(SHOT), sizeof screen.pixels);
    palette_set(palette);
    auto text_colour = palette_find_color(63, 63, 63);

    int failures = 0;
    auto check = [&](bool ok, const std::string& what) {
        std::printf("%s %s\n", ok ? "ok:  " : "FAIL:", what.c_str());
        failures += !ok;
    };

    std::vector<std::pair<int, int>> ships;
    for (int y = 0; y <= 200 - ship.h; ++y)
        for (int x = 0; x <= 320 - ship.w; ++x)
            if (exactly_at(screen, ship, x, y)) ships.emplace_back(x, y);
    check(ships.size() == 1,
          "the ship is on the screen once (found " + std::to_string(ships.size()) + ")");
    if (ships.size() != 1) return 1;
    auto [ship_x, ship_y] = ships[0];
    std::string where = "(" + std::to_string(ship_x) + ", " + std::to_string(ship_y) + ")";
    if (moved)
        check(ship_x != 160 || ship_y != 180, "the ship moved from (160, 180) to " + where);
    else
        std::printf("      the ship is at %s\n", where.c_str());

    int bullets = 0;
    for (int y = 0; y <= 200 - bullet.h; ++y)
        for (int x = 0; x <= 320 - bullet.w; ++x)
            if (!overlaps(x, y, TURRET_X, TURRET_Y) && !overlaps(x, y, ship_x, ship_y) &&
                bullet_at(screen, bullet, x, y))
                ++bullets;
    check(bullets > 0,
          "bullets on the screen clear of the turret (" + std::to_string(bullets) + " seen)");

    int raw =
        angle_of(TURRET_X, TURRET_Y, static_cast<int16_t>(ship_x), static_cast<int16_t>(ship_y));
    int aim = (63 - raw) & 255;
    bool raw_ok = shows_text(screen, "sprite :" + number(raw), 56, text_colour);
    bool aim_ok = shows_text(screen, " angle :" + number(aim), 64, text_colour);
    check(raw_ok, "\"sprite :" + number(raw) + "\" at (10, 56)" +
                      (raw_ok ? ""
                              : "; shown: " + std::to_string(shown_value(screen, "sprite :", 56,
                                                                         text_colour))));
    check(aim_ok, "\" angle :" + number(aim) + "\" at (10, 64)" +
                      (aim_ok ? ""
                              : "; shown: " + std::to_string(shown_value(screen, " angle :", 64,
                                                                         text_colour))));
    if (pattern_line)
        check(shows_text(screen, pattern_line, 48, text_colour),
              "\"" + std::string(pattern_line) + "\" at (10, 48)");
    lib_close();
    return failures ? 1 : 0;
}
