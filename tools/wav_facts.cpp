#include "wav_facts.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "korvex/korvex.h"

namespace tool {

namespace {

// As the sound loader reads them: the longest format chunk it looks at, and the highest rate.
constexpr uint32_t FORMAT_READ = 40;
constexpr uint32_t RATE_HIGHEST = 23000;

std::string extension(const std::string& path) {
    size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return "";
    std::string ext = path.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

std::string quoted(const std::string& s) {
    if (s.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._/-") ==
        std::string::npos)
        return s;
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

} // namespace

bool looks_like_wav(const std::string& path) {
    if (extension(path) == ".wav") return true;
    std::ifstream in(path, std::ios::binary);
    char head[12] = {};
    in.read(head, sizeof head);
    return in.gcount() == 12 && std::memcmp(head, "RIFF", 4) == 0 &&
           std::memcmp(head + 8, "WAVE", 4) == 0;
}

WavFacts wav_facts(const std::string& path) {
    WavFacts f;
    std::ifstream in(path, std::ios::binary);
    uint8_t head[12];
    in.read(reinterpret_cast<char*>(head), sizeof head);
    if (in.gcount() != 12 || std::memcmp(head, "RIFF", 4) || std::memcmp(head + 8, "WAVE", 4))
        return f;
    f.riff = true;
    for (int n = 0; n < 1000; ++n) {
        uint8_t h[8];
        in.read(reinterpret_cast<char*>(h), sizeof h);
        if (in.gcount() != 8) break;
        uint32_t size = static_cast<uint32_t>(h[4]) | static_cast<uint32_t>(h[5]) << 8 |
                        static_cast<uint32_t>(h[6]) << 16 | static_cast<uint32_t>(h[7]) << 24;
        std::string id(reinterpret_cast<char*>(h), 4);
        for (char& c : id)
            if (!std::isprint(static_cast<unsigned char>(c))) c = '?';
        f.chunks.push_back(id);
        if (id == "fmt " && !f.has_format) {
            uint8_t chunk[FORMAT_READ] = {};
            uint32_t want = std::min<uint32_t>(size, sizeof chunk);
            in.read(reinterpret_cast<char*>(chunk), want);
            if (static_cast<uint32_t>(in.gcount()) != want || size < 16) break;
            const char* problem = "";
            wav_format_inspect(chunk, size, &f.tag, &f.channels, &f.rate, &f.bits, &problem);
            f.has_format = true;
            f.extensible = (chunk[0] | chunk[1] << 8) == 0xFFFE;
            f.refusal = problem;
            in.seekg(size - want + (size & 1), std::ios::cur);
        } else if (id == "data") {
            f.has_data = true;
            f.data_length = size;
            break;
        } else {
            in.seekg(static_cast<std::streamoff>(size) + (size & 1), std::ios::cur);
        }
        if (!in) break;
    }
    return f;
}

std::string wav_fix(const std::string& path, const WavFacts& f) {
    size_t dot = path.find_last_of('.');
    std::string out = (dot == std::string::npos ? path : path.substr(0, dot)) + "-8bit.wav";
    uint32_t rate = f.rate == 0 || f.rate > RATE_HIGHEST ? 22050 : f.rate;
    std::string cmd = "sox " + quoted(path) + " -r " + std::to_string(rate) +
                      " -c 1 -b 8 -e unsigned-integer " + quoted(out);
    // At most 65,535 samples at the new rate (the library keeps one less than the file holds).
    uint32_t frame = f.channels * ((f.bits + 7) / 8);
    uint64_t samples = frame ? f.data_length / frame : f.data_length;
    if (f.rate) samples = samples * rate / f.rate;
    if (samples > 65536) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.2f", 65536.0 / rate - 0.005);
        cmd += std::string(" trim 0 ") + seconds;
    }
    return cmd;
}

} // namespace tool
