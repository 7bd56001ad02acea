// The drawing benchmarks' work done by SDL2 on INDEX8 surfaces, under the names of
// draw_bench.cpp: plain and colour-keyed blits, rectangle fills and scaled blits (SDL2 has no
// software lines, ellipses, flood fill or rotation for surfaces).
#include <SDL.h>

#include <cstring>

#include "bench_names.h"
#include "draw_fixtures.h"

namespace {

using namespace korvex::bench;

// SDL zeroes the new pixels, so no clearing is needed for a blank layer. The caller owns the
// surface.
SDL_Surface* surface(int w, int h) {
    return SDL_CreateRGBSurfaceWithFormat(0, w, h, 8, SDL_PIXELFORMAT_INDEX8);
}

// Rows are placed by pitch, which may be larger than the 320 bytes of a row. With keyed set, blits
// from this surface skip index 0.
SDL_Surface* picture(bool keyed) {
    SDL_Surface* s = surface(320, 200);
    auto p = half_zero_picture();
    for (int y = 0; y < 200; ++y)
        std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch, p.data() + 320 * y, 320);
    if (keyed) SDL_SetColorKey(s, SDL_TRUE, 0);
    return s;
}

// The colour key makes index 0 the hole, matching what Allegro's sprite calls do with 0.
SDL_Surface* sprite(int size) {
    SDL_Surface* s = surface(size, size);
    for (int r = 0; r < size; ++r)
        for (int c = 0; c < size; ++c)
            static_cast<uint8_t*>(s->pixels)[r * s->pitch + c] = sprite_pixel(c, r, size);
    SDL_SetColorKey(s, SDL_TRUE, 0);
    return s;
}

// Blits between surfaces of one palette copy indices unchanged.
void share_palette(SDL_Surface* from, SDL_Surface* to) {
    // SDL counts references to a palette, so either surface can be freed first.
    SDL_SetSurfacePalette(to, from->format->palette);
}

// Takes over both surfaces and frees them, so callers pass freshly made ones. The untimed first
// blit reports an error once and lets SDL prepare its mapping between the surfaces before the
// loop.
void blit(benchmark::State& s, SDL_Surface* from, SDL_Surface* to, SDL_Rect src, SDL_Rect dst) {
    share_palette(from, to);
    SDL_Rect first = dst;
    if (SDL_BlitSurface(from, &src, to, &first) != 0) s.SkipWithError(SDL_GetError());
    time_loop(s, [&] {
        // SDL_BlitSurface writes the clipped rectangle back, so each pass needs a fresh copy. The
        // clipped case starts as (-7, 190, 16, 16) and comes back as (0, 190, 9, 10); reusing that
        // would draw the sprite at x = 0 from then on.
        SDL_Rect d = dst;
        SDL_BlitSurface(from, &src, to, &d);
    });
    SDL_FreeSurface(from), SDL_FreeSurface(to);
}

void picture_onto_layer(const char* operation, const char* size, SDL_Rect src, SDL_Rect dst,
                        bool keyed) {
    // The surfaces are created when the case runs, not at registration, and blit frees them.
    add(operation, size, "sdl2",
        [=](benchmark::State& s) { blit(s, picture(keyed), surface(320, 200), src, dst); });
}

// The cases are registered as a side effect of initialising this constant, before main runs.
const bool registered = [] {
    picture_onto_layer("layer_copy", "320x200", {0, 0, 320, 200}, {0, 0, 320, 200}, false);
    picture_onto_layer("layer_copy_transparent", "320x200", {0, 0, 320, 200}, {0, 0, 320, 200},
                       true);
    picture_onto_layer("block_copy", "64", {10, 10, 64, 64}, {100, 60, 64, 64}, false);
    picture_onto_layer("block_copy_transparent", "64", {10, 10, 64, 64}, {100, 60, 64, 64}, true);
    add("box_fill", "320x200", "sdl2", [](benchmark::State& s) {
        SDL_Surface* to = surface(320, 200);
        // A null rectangle means the whole surface.
        time_loop(s, [&] { SDL_FillRect(to, nullptr, 7); });
        SDL_FreeSurface(to);
    });
    add_sweep("box_fill", "sdl2", [](benchmark::State& s, int n) {
        SDL_Surface* to = surface(320, 200);
        // SDL_Rect holds a width and height, so n is passed as it is, without the - 1 that
        // inclusive corners need.
        SDL_Rect r{centred_x(n), centred_y(n), n, n};
        time_loop(s, [&] { SDL_FillRect(to, &r, 7); });
        SDL_FreeSurface(to);
    });
    add_sweep("sprite_put", "sdl2", [](benchmark::State& s, int n) {
        blit(s, sprite(n), surface(320, 200), {0, 0, n, n}, {centred_x(n), centred_y(n), n, n});
    });
    add("sprite_put_clipped", "16", "sdl2", [](benchmark::State& s) {
        // 9 columns and 10 rows of the sprite fall inside the surface.
        blit(s, sprite(16), surface(320, 200), {0, 0, 16, 16}, {-7, 190, 16, 16});
    });
    add_sweep("sprite_put_scaled", "sdl2", [](benchmark::State& s, int n) {
        // The sprite is 16x16 for each n; only the destination rectangle grows. The helper above
        // cannot be used, as SDL_BlitSurface ignores the destination's width and height.
        SDL_Surface *to = surface(320, 200), *spr = sprite(16);
        share_palette(spr, to);
        SDL_Rect d{centred_x(n), centred_y(n), n, n};
        if (SDL_BlitScaled(spr, nullptr, to, &d) != 0) s.SkipWithError(SDL_GetError());
        time_loop(s, [&] {
            // SDL_BlitScaled also stores the final rectangle through its argument, hence the copy.
            SDL_Rect r = d;
            SDL_BlitScaled(spr, nullptr, to, &r);
        });
        SDL_FreeSurface(spr), SDL_FreeSurface(to);
    });
    // A sprite taken from a picture: a blit into a surface of the rectangle's size.
    add_sweep("sprite_get", "sdl2", [](benchmark::State& s, int n) {
        // The picture is not keyed, so its zeros are copied as well. The n x n rectangle lands at
        // the new surface's origin.
        blit(s, picture(false), surface(n, n), {centred_x(n), centred_y(n), n, n}, {0, 0, n, n});
    });
    return true;
}();

} // namespace
