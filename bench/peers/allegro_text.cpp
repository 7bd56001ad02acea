// Allegro 4 beside bench/text_bench.cpp: textout_ex with its 8x8 font, and translucent
// drawing through an 8-bit COLOR_MAP (rectfill in DRAW_MODE_TRANS, draw_trans_sprite), on
// 320x200 8-bit memory bitmaps.
#include <allegro.h>
#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdlib>

namespace {

constexpr const char* LINE = "Score 0012345  Lives 3  Pat 07"; // 30 characters

COLOR_MAP half_map;

struct Peer {
    BITMAP* target = nullptr;
    BITMAP* source = nullptr;
    Peer() {
        static bool started = install_allegro(SYSTEM_NONE, &errno, std::atexit) == 0;
        (void)started;
        set_color_depth(8);
        for (int f = 0; f < PAL_SIZE; ++f)
            for (int b = 0; b < PAL_SIZE; ++b)
                half_map.data[f][b] = static_cast<unsigned char>((f + b) / 2);
        color_map = &half_map;
        target = create_bitmap_ex(8, 320, 200);
        source = create_bitmap_ex(8, 320, 200);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                int i = y * 320 + x;
                target->line[y][x] = static_cast<unsigned char>(i % 13);
                source->line[y][x] = static_cast<unsigned char>(i * 7 % 251);
            }
    }
    ~Peer() {
        destroy_bitmap(target);
        destroy_bitmap(source);
    }
};

void BM_allegro_textout_ex(benchmark::State& s) {
    Peer peer;
    for (auto _ : s) {
        textout_ex(peer.target, font, LINE, 20, 100, 15, -1);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_allegro_textout_ex);

void BM_allegro_rectfill_trans_100x100(benchmark::State& s) {
    Peer peer;
    drawing_mode(DRAW_MODE_TRANS, nullptr, 0, 0);
    for (auto _ : s) {
        rectfill(peer.target, 50, 50, 149, 149, 200);
        benchmark::ClobberMemory();
    }
    solid_mode();
}
BENCHMARK(BM_allegro_rectfill_trans_100x100);

void BM_allegro_draw_trans_sprite_16x16(benchmark::State& s) {
    Peer peer;
    BITMAP* sprite = create_bitmap_ex(8, 16, 16);
    for (int i = 0; i < 256; ++i)
        sprite->line[i / 16][i % 16] = static_cast<unsigned char>(i % 5 == 0 ? 0 : i);
    for (auto _ : s) {
        draw_trans_sprite(peer.target, sprite, 100, 90);
        benchmark::ClobberMemory();
    }
    destroy_bitmap(sprite);
}
BENCHMARK(BM_allegro_draw_trans_sprite_16x16);

// The whole-layer blended copy.
void BM_allegro_draw_trans_sprite_320x200(benchmark::State& s) {
    Peer peer;
    for (auto _ : s) {
        draw_trans_sprite(peer.target, peer.source, 0, 0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_allegro_draw_trans_sprite_320x200);

} // namespace
