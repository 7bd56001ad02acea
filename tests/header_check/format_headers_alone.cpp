// The header-only file layouts in a program of their own, every part used once: built with
// warnings as errors by each compiler of the machine (tests/CMakeLists.txt).
#include <vector>

#include "korvex/byte_order.hpp"
#include "korvex/fli_format.hpp"
#include "korvex/wav_format.hpp"

int main() {
    std::vector<uint8_t> b;
    korvex::le16_append(b, korvex::fli::FILE_MAGIC);
    korvex::le32_append(b, korvex::wav::DATA_LONGEST);
    uint8_t head[8] = {};
    korvex::le16_store(head, 1), korvex::le32_store(head + 2, 2);
    korvex::wav::MemorySource source(b.data(), b.size());
    korvex::wav::Walk walk = korvex::wav::walk(source);
    korvex::wav::Format f = korvex::wav::format_read(head, 16);
    unsigned used = korvex::le16(b.data()) + korvex::fli::le32(head) +
                    korvex::fli::frames_played(0, 200) + static_cast<unsigned>(walk.verdict) +
                    (*korvex::wav::format_problem(f) ? 1u : 0u) +
                    (korvex::fli::chunk_name(korvex::fli::chunk::COPY) ? 1u : 0u);
    return used == 12345;
}
