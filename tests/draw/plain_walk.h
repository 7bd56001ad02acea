// The drawing operations written as plain walks, one pixel at a time in the documented order,
// with the clip test on every pixel: the yardstick that the library's faster forms (clipped
// spans, whole-row moves, run-based fill) must match exactly. They draw on a Picture with the
// clip box already cut to the layer.
#pragma once

#include <cstdint>
#include <vector>

#include "draw_support.h"

namespace korvex::test::plain {

struct Clip {
    int x1 = 0, y1 = 0, x2 = 319, y2 = 199;
    bool pass(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

// The library's clip box as drawing sees it: the stored box cut to the layer.
inline Clip clip_now(int x1, int y1, int x2, int y2) {
    return Clip{std::max(x1, 0), std::max(y1, 0), std::min(x2, 319), std::min(y2, 199)};
}

// A random clip box, reaching past the layer's edges and given in either order: set in the
// library, and returned as drawing will see it.
inline Clip random_clip_box(Random& rnd) {
    int bx1 = rnd.between(-20, 319), bx2 = rnd.between(0, 340);
    int by1 = rnd.between(-20, 199), by2 = rnd.between(0, 220);
    clip_box_set(static_cast<int16_t>(bx1), static_cast<int16_t>(by1), static_cast<int16_t>(bx2),
                 static_cast<int16_t>(by2));
    return clip_now(std::min(bx1, bx2), std::min(by1, by2), std::max(bx1, bx2), std::max(by1, by2));
}

struct View {
    int w, h;
    const uint8_t* p;
    uint8_t at(int c, int r) const { return p[static_cast<size_t>(r) * w + c]; }
};

inline View view(const std::vector<uint8_t>& b) {
    return View{(b[0] | (b[1] << 8)) >> 3, b[2] | (b[3] << 8), b.data() + 4};
}

inline void write(Picture& l, int x, int y, uint8_t c) {
    l[static_cast<size_t>(320 * y + x)] = c;
}

// sprite_put and its variants: kind selects the source pixel and what is written.
// fast: every pixel, all 16 bits of the height, bounded by the layer instead of the clip box.
enum class Put { plain, flipped, silhouette, bitwise, pattern, fast };

inline void sprite_put(Picture& l, const Clip& clip, bool solid, int x, int y,
                       const std::vector<uint8_t>& block, Put kind = Put::plain, int arg = 0) {
    View b = view(block);
    int h = kind == Put::flipped || kind == Put::fast ? b.h : (b.h & 0xFF);
    Clip layer_edges;
    const Clip& k = kind == Put::fast ? layer_edges : clip;
    if (kind == Put::fast) solid = true;
    for (int r = 0; r < h; ++r) {
        if (y + r < k.y1) continue;
        if (y + r > k.y2) break;
        for (int c = 0; c < b.w; ++c) {
            uint8_t p = b.at(c, r);
            if (kind == Put::flipped)
                p = b.at((arg & 1) ? b.w - 1 - c : c, (arg & 2) ? b.h - 1 - r : r);
            if (kind == Put::pattern) {
                uint8_t bits = static_cast<uint8_t>(r % 2 == 0 ? arg : ~arg);
                if (!((bits >> (c % 8)) & 1)) continue;
            }
            if (p == 0 && (!solid || kind == Put::silhouette)) continue;
            if (x + c < k.x1 || x + c > k.x2) continue;
            uint8_t& d = l[static_cast<size_t>(320 * (y + r) + x + c)];
            if (kind == Put::silhouette)
                d = static_cast<uint8_t>(arg);
            else if (kind == Put::bitwise) {
                uint8_t op = static_cast<uint8_t>(arg);
                d = op == 1 ? d & p : op == 2 ? d | p : d ^ p;
            } else
                d = p;
        }
    }
}

inline void sprite_put_into(std::vector<uint8_t>& dest, int x, int y,
                            const std::vector<uint8_t>& source, bool solid) {
    View d = view(dest), s = view(source);
    for (int r = 0; r < s.h; ++r)
        for (int c = 0; c < s.w; ++c) {
            uint8_t p = s.at(c, r);
            if (p == 0 && !solid) continue;
            if (y + r < 0 || y + r >= d.h || x + c < 0 || x + c >= d.w) continue;
            dest[4 + static_cast<size_t>(y + r) * d.w + x + c] = p;
        }
}

inline void sprite_put_rotated(Picture& l, const Clip& k, bool solid, int x, int y,
                               const std::vector<uint8_t>& block, int angle, unsigned scale) {
    View b = view(block);
    int hw = b.w >> 1, hh = b.h >> 1;
    int32_t C = COS_TABLE[angle & 255] * 100 / static_cast<int32_t>(scale);
    int32_t S = COS_TABLE[(angle + 64) & 255] * 100 / static_cast<int32_t>(scale);
    int32_t U0 = 256 * hw - hw * C + hh * S, V0 = 256 * hh - hh * C - hw * S;
    for (int j = 0; j < b.h; ++j) {
        int32_t U = U0 - j * S, V = V0 + j * C;
        if (y + j >= k.y1 && y + j <= k.y2) {
            for (int i = 0; i < b.w; ++i, U += C, V += S) {
                if (x + i < k.x1 || x + i > k.x2) continue;
                int32_t u = U >> 8, v = V >> 8;
                if (u < 0 || u >= b.w || v < 0 || v >= b.h) continue;
                uint8_t p = b.at(u, v);
                if (p == 0 && !solid) continue;
                write(l, x + i, y + j, p);
            }
        }
    }
}

inline void sprite_put_scaled(Picture& l, const Clip& k, bool solid, int x, int y,
                              const std::vector<uint8_t>& block, unsigned nw, unsigned nh) {
    View b = view(block);
    uint16_t xstep = static_cast<uint16_t>(128u * b.w / nw);
    uint16_t ystep = static_cast<uint16_t>(128u * b.h / nh);
    uint32_t va = 0;
    for (unsigned j = 0; j < nh; ++j, va += ystep) {
        if (static_cast<int>(y + j) < k.y1 || static_cast<int>(y + j) > k.y2) continue;
        uint32_t ua = 0;
        for (unsigned i = 0; i < nw; ++i, ua += xstep) {
            int px = static_cast<int>(x + i);
            if (px < k.x1 || px > k.x2) continue;
            uint8_t p = b.at(static_cast<int>(ua / 128), static_cast<int>(va / 128));
            if (p == 0 && !solid) continue;
            write(l, px, y + static_cast<int>(j), p);
        }
    }
}

// block_copy within one picture set (source and destination distinct pictures).
inline void block_copy(const Picture& from, int x1, int y1, int x2, int y2, Picture& to,
                       const Clip& k, bool solid, int x, int y) {
    int w = x2 - x1 + 1, h = (y2 - y1 + 1) & 0xFF;
    for (int r = 0; r < h; ++r) {
        if (y + r < k.y1) continue;
        if (y + r > k.y2) break;
        for (int c = 0; c < w; ++c) {
            int sx = x1 + c, sy = y1 + r;
            if (sx < 0 || sx > 319 || sy < 0 || sy > 199) continue; // off the source layer
            uint8_t p = from[static_cast<size_t>(320 * sy + sx)];
            if (p == 0 && !solid) continue;
            if (x + c < k.x1 || x + c > k.x2) continue;
            write(to, x + c, y + r, p);
        }
    }
}

inline int sprite_collide_layer(const Picture& l, const Clip& k, int x, int y,
                                const std::vector<uint8_t>& block) {
    View b = view(block);
    for (int r = 0; r < (b.h & 0xFF); ++r) {
        if (y + r < k.y1) continue;
        if (y + r > k.y2) break;
        for (int c = 0; c < b.w; ++c)
            if (b.at(c, r) != 0 && x + c >= k.x1 && x + c <= k.x2) {
                uint8_t p = l[static_cast<size_t>(320 * (y + r) + x + c)];
                if (p != 0) return p;
            }
    }
    return 0;
}

// The flood fill with a ring of 1,279 seeds and no overflow test, as first designed.
// `overflowed` reports whether a seed was lost (overwritten before it was taken, or left when
// the ring ran empty); only then may the result differ from a complete fill.
inline void ring_fill(Picture& l, const Clip& k, int x, int y, uint8_t colour, bool& overflowed) {
    constexpr int SIZE = 1279;
    std::vector<std::pair<int16_t, int16_t>> ring(SIZE, {0, 0});
    std::vector<bool> waiting(SIZE, false);
    overflowed = false;
    uint8_t target = l[static_cast<size_t>(320 * y + x)];
    if (target == colour) return;
    int head = 0, tail = 1;
    waiting[0] = true;
    auto is_target = [&](int px, int py) {
        return k.pass(px, py) && l[static_cast<size_t>(320 * py + px)] == target;
    };
    auto append = [&](int dx, int dy) {
        if (waiting[static_cast<size_t>(tail)]) overflowed = true;
        ring[static_cast<size_t>(tail)] = {static_cast<int16_t>(dx), static_cast<int16_t>(dy)};
        waiting[static_cast<size_t>(tail)] = true;
        tail = (tail + 1) % SIZE;
    };
    for (;;) {
        int dx = ring[static_cast<size_t>(head)].first, dy = ring[static_cast<size_t>(head)].second;
        waiting[static_cast<size_t>(head)] = false;
        auto scan = [&](int k0, int step) {
            for (int kx = k0;; kx += step) {
                int px = x + kx, py = y + dy;
                if (!is_target(px, py)) break;
                write(l, px, py, colour);
                if (is_target(px, py - 1)) append(kx, dy - 1);
                if (is_target(px, py + 1)) append(kx, dy + 1);
            }
        };
        scan(dx, 1);
        scan(dx - 1, -1);
        head = (head + 1) % SIZE;
        if (head == tail) break;
    }
    for (bool w : waiting)
        if (w) overflowed = true;
}

} // namespace korvex::test::plain
