// The fixture of the datafile tests: a scratch folder, datafiles laid out byte by byte or made
// by the packer's coder, and the checks every unpack ends with.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "image/picture_files.h"
#include "lib/core/library_state.h"
#include "support/fixture.h"
#include "tools/datafile_coder.h"

namespace korvex::test {

// Stored bytes of one packet as the file holds them (already coded and scrambled).
inline Bytes stored(std::initializer_list<uint8_t> bytes) {
    return Bytes(bytes);
}

// "KVXPaCk", byte 7, a directory pointing at each packet in turn, the packets.
inline Bytes datafile_raw(uint8_t byte7, const std::vector<Bytes>& packets) {
    Bytes f{'K', 'V', 'X', 'P', 'a', 'C', 'k', byte7};
    size_t at = 8 + 4 * packets.size();
    for (const Bytes& p : packets) {
        put32(f, f.size(), static_cast<uint32_t>(at));
        at += p.size();
    }
    for (const Bytes& p : packets) f.insert(f.end(), p.begin(), p.end());
    return f;
}

// The plain stream of a user-data packet holding `data` (tag, length, bytes), coded only by
// the password: with no escapes in it the stored bytes are these plus the password.
inline Bytes user_stream(const Bytes& data) {
    return tools::packet_plain("USR", tools::length_body(data));
}

inline Bytes plus_password(Bytes b, const std::string& password) {
    for (size_t i = 0; i < b.size() && !password.empty(); ++i)
        b[i] = static_cast<uint8_t>(b[i] + password[i % password.size()]);
    return b;
}

class DatafileTest : public Korvex {
  protected:
    void TearDown() override {
        // No file left open and the guard disarmed after whatever the test did.
        EXPECT_EQ(headless_critical_guard_armed(), 0);
        EXPECT_EQ(headless_critical_prompts(), 0u);
        datafile_close();
        EXPECT_EQ(headless_files_open(), 0u);
    }

    std::string write(const Bytes& file, const std::string& name = "data.dat") {
        return scratch.write(name, file);
    }
    // Packs the plain packets with the coder and opens the file.
    int16_t open_packed(const std::vector<Bytes>& plain, const std::string& password = "",
                        const std::string& open_with = "\x01") {
        std::string path = write(tools::datafile_build(plain, password));
        return datafile_open(path.c_str(), (open_with == "\x01" ? password : open_with).c_str());
    }
    int16_t open_raw(const Bytes& file, const char* password = "") {
        return datafile_open(write(file).c_str(), password);
    }
    Bytes user_data(int16_t id, size_t capacity = 65535, int16_t* result = nullptr) {
        Bytes out(capacity, 0xEE);
        uint32_t size = 0;
        int16_t r = packet_size(id, &size);
        if (r == 0) r = data_unpack(id, out.data(), static_cast<uint32_t>(capacity));
        if (result) *result = r;
        out.resize(r == 0 ? size : 0);
        return out;
    }
    uint8_t error_code() const { return state.core.error_code; }

    ScratchDir scratch;
};

} // namespace korvex::test
