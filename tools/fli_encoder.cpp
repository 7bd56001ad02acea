#include "fli_encoder.h"

#include <algorithm>
#include <cstring>

#include "korvex/fli_format.hpp"

namespace tool::fli {

namespace {

using namespace korvex::fli;

constexpr int ROW = WIDTH;
// Packets move at most 127 pixels either way, which every player reads alike.
constexpr int PACKET_MAX = 127;
// Equal pixels worth a run of their own rather than a place in a copy.
constexpr int BRUN_RUN_MIN = 3, LC_RUN_MIN = 4;

int run_length(const uint8_t* p, int from, int to) {
    int n = 1;
    while (from + n < to && p[from + n] == p[from]) ++n;
    return n;
}

// Pixels [from, to) of a row as runs and copies, each packet's bytes through `emit`: a run is
// (count, value), a copy (-count, bytes). `run_min` says when equal pixels make a run.
template <typename Emit>
void packets(const uint8_t* row, int from, int to, int run_min, Emit emit) {
    int x = from;
    while (x < to) {
        int run = std::min(run_length(row, x, to), PACKET_MAX);
        if (run >= run_min) {
            emit(run, row + x);
            x += run;
            continue;
        }
        // A copy up to the next run worth making.
        int end = x;
        while (end < to && end - x < PACKET_MAX && run_length(row, end, to) < run_min) ++end;
        emit(-(end - x), row + x);
        x = end;
    }
}

Bytes chunk(uint16_t type, const Bytes& data) {
    Bytes b;
    put32(b, static_cast<uint32_t>(CHUNK_HEADER_SIZE + data.size()));
    put16(b, type);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

} // namespace

Bytes brun_data(const uint8_t* pixels) {
    Bytes d;
    d.reserve(PIXELS + HEIGHT * 4);
    for (int y = 0; y < HEIGHT; ++y) {
        const uint8_t* row = pixels + y * ROW;
        size_t count_at = d.size();
        d.push_back(0);
        int n = 0;
        // BRUN's signs: positive repeats, negative copies.
        packets(row, 0, ROW, BRUN_RUN_MIN, [&](int size, const uint8_t* at) {
            d.push_back(static_cast<uint8_t>(static_cast<int8_t>(size)));
            if (size > 0)
                d.push_back(*at);
            else
                d.insert(d.end(), at, at - size);
            ++n;
        });
        d[count_at] = static_cast<uint8_t>(n); // at most 128 packets in 320 pixels
    }
    return d;
}

Bytes lc_data(const uint8_t* before, const uint8_t* pixels) {
    auto row_changed = [&](int y) {
        return std::memcmp(before + y * ROW, pixels + y * ROW, ROW) != 0;
    };
    int first = 0, last = HEIGHT - 1;
    while (first < HEIGHT && !row_changed(first)) ++first;
    if (first == HEIGHT) return {};
    while (!row_changed(last)) --last;

    Bytes d;
    put16(d, static_cast<uint16_t>(first));
    put16(d, static_cast<uint16_t>(last - first + 1));
    for (int y = first; y <= last; ++y) {
        const uint8_t* old = before + y * ROW;
        const uint8_t* row = pixels + y * ROW;
        size_t count_at = d.size();
        d.push_back(0);
        int n = 0, x = 0;
        auto changed = [&](int c) { return old[c] != row[c]; };
        for (;;) {
            int c = x;
            while (c < ROW && !changed(c)) ++c;
            if (c == ROW) break;
            // A skip byte reaches 255 columns; a copy of one unchanged pixel bridges the rest.
            while (c - x > 255) {
                d.insert(d.end(), {255, 1, row[x + 255]});
                x += 256;
                ++n;
            }
            // The changed stretch, taking in gaps too short to pay for a packet of their own.
            int end = c + 1;
            for (int gap = 0; end + gap < ROW && gap < 3;) {
                if (changed(end + gap)) {
                    end += gap + 1;
                    gap = 0;
                } else {
                    ++gap;
                }
            }
            uint8_t skip = static_cast<uint8_t>(c - x);
            // LC's signs: positive copies, negative repeats.
            packets(row, c, end, LC_RUN_MIN, [&](int size, const uint8_t* at) {
                d.push_back(skip);
                skip = 0;
                d.push_back(static_cast<uint8_t>(static_cast<int8_t>(-size)));
                if (size > 0)
                    d.push_back(*at);
                else
                    d.insert(d.end(), at, at - size);
                ++n;
            });
            x = end;
        }
        d[count_at] = static_cast<uint8_t>(n); // fewer than 160 packets in 320 pixels
    }
    return d;
}

Bytes color_data(const uint8_t* before, const uint8_t* palette) {
    auto changed = [&](int i) {
        return !before || std::memcmp(before + 3 * i, palette + 3 * i, 3) != 0;
    };
    Bytes d;
    put16(d, 0);
    uint16_t count = 0;
    int next = 0; // the entry after the last one written
    for (int i = 0; i < 256;) {
        if (!changed(i)) {
            ++i;
            continue;
        }
        int end = i;
        while (end < 256 && changed(end)) ++end;
        d.push_back(static_cast<uint8_t>(i - next));
        d.push_back(static_cast<uint8_t>(end - i)); // 256 entries: 0
        for (int k = 3 * i; k < 3 * end; ++k) d.push_back(palette[k] & 63);
        ++count;
        next = i = end;
    }
    if (count == 0) return {};
    d[0] = static_cast<uint8_t>(count);
    d[1] = static_cast<uint8_t>(count >> 8);
    return d;
}

Bytes frame_bytes(const Frame* before, const Frame& f) {
    std::vector<Bytes> chunks;
    Bytes colors = color_data(before ? before->palette.data() : nullptr, f.palette.data());
    if (!colors.empty()) chunks.push_back(chunk(chunk::COLOR, colors));

    bool black = std::all_of(f.pixels.begin(), f.pixels.end(), [](uint8_t v) { return !v; });
    Bytes best;
    if (black) {
        best = chunk(chunk::BLACK, {});
    } else {
        best = chunk(chunk::COPY, f.pixels);
        Bytes brun = chunk(chunk::BRUN, brun_data(f.pixels.data()));
        if (brun.size() < best.size()) best = std::move(brun);
    }
    if (before) {
        Bytes lc = lc_data(before->pixels.data(), f.pixels.data());
        if (lc.empty())
            best.clear(); // nothing changed: no pixel chunk at all
        else if (lc.size() + CHUNK_HEADER_SIZE < best.size())
            best = chunk(chunk::LC, lc);
    }
    if (!best.empty()) chunks.push_back(std::move(best));

    Bytes frame;
    uint32_t size = FRAME_HEADER_SIZE;
    for (const Bytes& c : chunks) size += static_cast<uint32_t>(c.size());
    put32(frame, size);
    put16(frame, FRAME_MAGIC);
    put16(frame, static_cast<uint16_t>(chunks.size()));
    frame.resize(FRAME_HEADER_SIZE, 0);
    for (const Bytes& c : chunks) frame.insert(frame.end(), c.begin(), c.end());
    return frame;
}

Bytes file_header(uint32_t size, uint16_t frames, uint16_t speed) {
    Bytes head;
    put32(head, size);
    put16(head, FILE_MAGIC);
    put16(head, frames);
    put16(head, WIDTH);
    put16(head, HEIGHT);
    put16(head, DEPTH);
    put16(head, 0);
    put16(head, speed);
    head.resize(HEADER_SIZE, 0);
    return head;
}

Bytes encode(const std::vector<Frame>& frames, uint16_t speed) {
    Bytes out(HEADER_SIZE, 0);
    const Frame* before = nullptr;
    for (const Frame& f : frames) {
        Bytes frame = frame_bytes(before, f);
        out.insert(out.end(), frame.begin(), frame.end());
        before = &f;
    }
    Bytes head =
        file_header(static_cast<uint32_t>(out.size()), static_cast<uint16_t>(frames.size()), speed);
    std::copy(head.begin(), head.end(), out.begin());
    return out;
}

} // namespace tool::fli
