/*
 * Reads a WAV file's chunks and turns the outcome into words and a sox command. wav_facts feeds a
 * StreamSource to korvex::wav::walk, collecting chunk names through a callback, then problem_of
 * words the walk's problem from the fields it left. wav_fix works from those same facts without
 * opening the file again, so it depends on the data length the walk found, even past a refused
 * format. Chunk names from the file pass through printable, and paths in the command through
 * quoted.
 */
#include "wav_facts.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace tool {

namespace {

std::string extension(const std::string& path) {
    size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return "";
    std::string ext = path.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

// Makes a path one shell word. Inside single quotes only the quote itself is special, so each one
// closes, escapes and reopens: it's.wav becomes 'it'\''s.wav'.
std::string quoted(const std::string& s) {
    if (s.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._/-") ==
        std::string::npos)
        return s;
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The file as the walk reads it.
class StreamSource {
  public:
    explicit StreamSource(std::ifstream& in) : in_(in) {
        in_.seekg(0, std::ios::end);
        std::streamoff end = in_.tellg();
        // tellg gives -1 on failure, which counts as an empty file.
        size_ = end > 0 ? static_cast<uint64_t>(end) : 0;
        in_.seekg(0);
    }
    bool read(uint8_t* into, uint32_t count, uint32_t& got) {
        in_.read(reinterpret_cast<char*>(into), count);
        got = static_cast<uint32_t>(in_.gcount());
        at_ += got;
        if (in_.bad()) return false;
        // A short read at the end of the file sets the eof and fail bits; cleared, they do not
        // block the next read or seek. got tells the walk how much came.
        in_.clear();
        return true;
    }
    bool skip(uint64_t count) {
        // Clamped to the file's size, so an oversized chunk length cannot carry at_ past the end
        // and make left() wrap round.
        at_ = count < left() ? at_ + count : size_;
        in_.seekg(static_cast<std::streamoff>(at_));
        return !in_.bad();
    }
    uint64_t left() const { return size_ - at_; }

  private:
    std::ifstream& in_;
    uint64_t size_ = 0, at_ = 0;
};

std::string printable(const char* id) {
    std::string s(id, 4);
    for (char& c : s)
        if (!std::isprint(static_cast<unsigned char>(c))) c = '?';
    return s;
}

std::string ordinal(uint32_t n) {
    static const char* const words[] = {"first", "second", "third"};
    return n >= 1 && n <= 3 ? words[n - 1] : std::to_string(n) + "th";
}

std::string format_line(const korvex::wav::Format& f) {
    return (f.tag == korvex::wav::FORMAT_PCM ? std::string("PCM")
                                             : "format tag " + std::to_string(f.tag)) +
           (f.extensible ? " (extensible)" : "") + ", " + std::to_string(f.channels) + " channel" +
           (f.channels == 1 ? "" : "s") + ", " + std::to_string(f.bits) + " bits, " +
           std::to_string(f.rate) + " samples a second";
}

std::string problem_of(const korvex::wav::Walk& w) {
    using korvex::wav::Problem;
    std::string chunk =
        "the '" + printable(w.chunk_id) + "' chunk at byte " + std::to_string(w.chunk_at);
    switch (w.problem) {
    case Problem::none:
    case Problem::read_failed: return "";
    case Problem::not_riff: return "not a RIFF WAVE file";
    case Problem::no_format: return "no format chunk";
    case Problem::no_data: return "no data chunk";
    case Problem::format_short:
        return "its format chunk (at byte " + std::to_string(w.chunk_at) + ") holds " +
               std::to_string(w.chunk_size) + " bytes, fewer than the 16 of its fields";
    case Problem::past_end:
        return chunk + " says it holds " + std::to_string(w.chunk_size) +
               " bytes, past the end of the file";
    case Problem::data_before_format:
        return "the data chunk (at byte " + std::to_string(w.chunk_at) +
               ") comes before any format chunk";
    case Problem::format_refused:
        // With a single format chunk the reason stands alone; with more, the position and contents
        // show which one was refused.
        if (w.formats == 1) return korvex::wav::format_problem(w.refused);
        return "the " + ordinal(w.formats) + " format chunk (at byte " +
               std::to_string(w.chunk_at) + ": " + format_line(w.refused) + ") is " +
               korvex::wav::format_problem(w.refused);
    case Problem::data_too_long: return "more than 65,535 samples";
    }
    return "";
}

} // namespace

std::string wav_format_line(const korvex::wav::Format& f) {
    return format_line(f);
}

bool looks_like_wav(const std::string& path) {
    // The name alone is enough, even for a missing file; otherwise a file shorter than the header
    // fails the gcount test.
    if (extension(path) == ".wav") return true;
    std::ifstream in(path, std::ios::binary);
    uint8_t head[korvex::wav::RIFF_HEADER_SIZE] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    return in.gcount() == sizeof head && korvex::wav::is_riff_wave(head);
}

WavFacts wav_facts(const std::string& path) {
    WavFacts f;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        f.walk.verdict = korvex::wav::Verdict::read_failed;
        f.walk.problem = korvex::wav::Problem::read_failed;
        return f;
    }
    StreamSource source(in);
    // Read on past a refused format to the data chunk: the fix's trim needs its length.
    f.walk = korvex::wav::walk(
        source,
        [&f](const uint8_t* id, uint64_t, uint32_t) {
            // Bounds the list, since a file can hold a huge number of empty chunks; the walk
            // itself goes on.
            if (f.chunks.size() < 1000)
                f.chunks.push_back(printable(reinterpret_cast<const char*>(id)));
        },
        korvex::wav::format_problem, true);
    f.riff = f.walk.problem != korvex::wav::Problem::not_riff &&
             f.walk.problem != korvex::wav::Problem::read_failed;
    f.problem = problem_of(f.walk);
    return f;
}

std::string wav_fix(const std::string& path, const WavFacts& f) {
    size_t dot = path.find_last_of('.');
    std::string out = (dot == std::string::npos ? path : path.substr(0, dot)) + "-8bit.wav";
    const korvex::wav::Format& format = f.format();
    uint32_t rate =
        format.rate == 0 || format.rate > korvex::wav::RATE_HIGHEST ? 22050 : format.rate;
    std::string cmd = "sox " + quoted(path) + " -r " + std::to_string(rate) +
                      " -c 1 -b 8 -e unsigned-integer " + quoted(out);
    // At most 65,535 samples at the new rate (the library keeps one less than the file holds).
    uint32_t frame = format.channels * ((format.bits + 7u) / 8u);
    uint32_t length = f.walk.data_length;
    uint64_t samples = frame ? length / frame : length;
    // The count after resampling: where the rate fell back to 22050, 144,000 samples at 48,000
    // become 66,150, which is over the limit. A zero rate leaves the count unscaled and avoids a
    // division by zero.
    if (format.rate) samples = samples * rate / format.rate;
    if (samples > 65536) {
        char seconds[32];
        // Taking off 0.005 makes the two-decimal rounding go down: at 22050, 65536 / 22050 = 2.972
        // becomes 2.967 and prints as 2.97, about 65,488 samples. Rounding up could pass the
        // limit.
        std::snprintf(seconds, sizeof seconds, "%.2f", 65536.0 / rate - 0.005);
        cmd += std::string(" trim 0 ") + seconds;
    }
    return cmd;
}

} // namespace tool
