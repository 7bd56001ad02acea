// The error code's message table and how the code is kept.
#include <string>

#include "support/fixture.h"

namespace korvex::test {

namespace {

// Takes 32 characters by explicit length because lib_error_text writes no terminator; the trailing
// spaces stay in the result, so it is compared with a padded() text.
std::string message() {
    char text[32];
    lib_error_text(text);
    return std::string(text, 32);
}

// The text may be at most 32 characters: the subtraction is unsigned, so a longer one would wrap
// to a huge count. "Unknown packet ID" has 17 characters and gets 15 spaces.
std::string padded(const std::string& s) {
    return s + std::string(32 - s.size(), ' ');
}

} // namespace

TEST_F(Korvex, EveryMessageIsExactAndPaddedTo32) {
    // The position in this list is the error code, so the order matters: 29 is "Operation
    // successful" and 30 still follows it.
    const char* expected[31] = {
        "Library already initialized",
        "386 or better CPU not found",
        "No EMM driver detected",
        "Not enough free EMS memory",
        "Unable to open file",
        "General file reading error",
        "Blender map already allocated",
        "Not enough free base memory",
        "Blender map is not active",
        "Cannot create file",
        "General file writing error",
        "Unknown or bad file format",
        "No sounds initialized",
        "DMA channel not supported",
        "Failed to reset sound card DSP",
        "High mixing speed not supported",
        "Old sound card not supported",
        "File format not supported",
        "Sound exceed 64k size limit",
        "Unknown sound slot",
        "Cannot read past end of file",
        "Can't open two FLI files at once",
        "Incompatible blender map",
        "BLASTER variable not set",
        "Sound engine not yet initialized",
        "Datafile not yet opened",
        "Unknown packet ID",
        "Bad password or corrupted data",
        "Can't open two datafiles at once",
        "Operation successful",
        "Interrupt line not supported",
    };
    for (uint8_t code = 0; code < 31; ++code) {
        state.core.error_code = code;
        EXPECT_EQ(message(), padded(expected[code])) << "code " << int(code);
    }
    // The three that fill all 32 characters.
    for (uint8_t code : {21, 24, 28}) {
        state.core.error_code = code;
        EXPECT_NE(message().back(), ' ');
    }
}

TEST_F(Korvex, MessageWritesExactly32BytesWithoutTerminator) {
    char buffer[40];
    // No message contains '#', so the last 8 bytes show a write past the 32nd.
    std::memset(buffer, '#', sizeof buffer);
    lib_error_text(buffer);
    EXPECT_EQ(std::string(buffer, 32), padded("Operation successful"));
    EXPECT_EQ(std::string(buffer + 32, 8), "########");
}

TEST_F(Korvex, CodeKeepsTheLastFailureAcrossSuccesses) {
    EXPECT_EQ(state.core.error_code, 29);
    headless_ems_set(0, 0);
    // Result 2 is also the code stored here, and entry 2 of the table is the EMM message. The
    // start below asks for 0, 0, 0 and succeeds under the same expanded memory setting.
    EXPECT_EQ(lib_init(1, 0, 0), 2);
    EXPECT_EQ(message(), padded("No EMM driver detected"));
    EXPECT_EQ(lib_init(0, 0, 0), 0); // success does not write the code
    EXPECT_NE(base_layer_alloc(0), nullptr);
    EXPECT_EQ(message(), padded("No EMM driver detected"));
    lib_close(); // and it survives shutdown
    EXPECT_EQ(message(), padded("No EMM driver detected"));
}

TEST_F(Korvex, IdentificationAndVersion) {
    // With position 0, rfind can match only at the start, so this is a prefix test.
    EXPECT_EQ(std::string(lib_id()).rfind("Korvex v1.61", 0), 0u);
    EXPECT_EQ(std::string(lib_id()).find('\n'), std::string::npos);
    // High byte 1 and low byte 3Dh, which is 61, agree with the v1.61 in the text.
    EXPECT_EQ(lib_version(), 0x013D);
}

} // namespace korvex::test
