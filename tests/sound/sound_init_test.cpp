// sound_init's results, BLASTER, what the engine sets up on the card, the DMA and the interrupt
// controller, and taking it all down again (sound_close, lib_close).
#include "sound/sound_support.h"

#include "lib/core/handlers.h"

namespace korvex::test {

// Checks what sound_init returns and says, where it takes its port, line and channel from, and
// what starting and closing do to the simulated machine. The table-driven tests build a fresh
// machine for each row, set its environment, open the library and then call sound_init. That order
// matters, since fresh_machine also resets the library state and so undoes an earlier lib_init.
// Results are read from two sides: state.sound holds the engine's own record, while the headless_
// functions and platform::machine() show what reached the hardware.
TEST_F(SoundTest, BlasterFillsOnlyWhatTheCallerLeavesOpen) {
    struct Case {
        const char* entry; // the environment's
        // Here -1 leaves a value open for BLASTER to fill. One open value that BLASTER cannot
        // supply is enough for result 5, even when the other two are given.
        int16_t port, line, channel;
        int16_t result;
        uint16_t want_port;
        uint8_t want_line, want_channel;
    } cases[] = {
        {"BLASTER=A220 I5 D1 H5 T6", -1, -1, -1, 0, 0x220, 5, 1},
        {"BLASTER=a240 i7 d3", -1, -1, -1, 0, 0x240, 7, 3},
        // Upper case wins wherever it stands.
        {"BLASTER=a260 A240 i2 I7 D3 d1", -1, -1, -1, 0, 0x240, 7, 3},
        {"BLASTER=A220 I5 D1", 0x240, -1, 3, 0, 0x240, 5, 3},
        {"PATH=/bin", 0x220, 7, 1, 0, 0x220, 7, 1},
        {"PATH=/bin", -1, 7, 1, 5, 0, 0, 0},
        {"BLASTER=A220 D1", -1, -1, -1, 5, 0, 0, 0},
        {"BLASTER=A2x0 I7 D1", -1, -1, -1, 5, 0, 0, 0},
        // A line beyond the first controller is none.
        {"BLASTER=A220 I9 D1", -1, -1, -1, 5, 0, 0, 0},
        // The value is read over 30 characters at most.
        {"BLASTER=A220 I7 T6 xxxxxxxxxxxxxxxxxx D1", -1, -1, -1, 5, 0, 0, 0},
        // "blaster=" is not the variable.
        {"blaster=A220 I7 D1", -1, -1, -1, 5, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        fresh_machine();
        environment(c.entry);
        ASSERT_EQ(lib_init(0, 1, 0), 0);
        // The card stands only at the settings the row expects, so a start that chose another port
        // would fail to reset it and give 2 instead of 0.
        if (c.result == 0) headless_sound_card_place(c.want_port, c.want_line, c.want_channel);
        EXPECT_EQ(sound_init(0, 8, 22050, c.port, c.line, c.channel), c.result);
        if (c.result == 0) {
            EXPECT_EQ(state.sound.card_port, c.want_port);
            EXPECT_EQ(state.sound.card_irq, c.want_line);
            EXPECT_EQ(state.sound.dma_channel, c.want_channel);
        } else {
            EXPECT_EQ(korvex::lib_error_text(), "BLASTER variable not set");
        }
        lib_close();
    }
}

// A line the caller gives outside the first controller's 0-7 is refused for what it is, before
// anything is set up; the port or channel still unknown is reported first.
TEST_F(SoundTest, AGivenInterruptLineOutside0To7IsRefusedAsSuch) {
    struct Case {
        int16_t port, line, channel;
        int16_t result;
        const char* message;
    } cases[] = {
        {0x220, 8, 1, 8, "Interrupt line not supported"},
        {0x220, 15, 1, 8, "Interrupt line not supported"},
        {0x220, -2, 1, 8, "Interrupt line not supported"},
        {-1, 9, 1, 8, "Interrupt line not supported"},     // the port from BLASTER
        {0x220, 9, -1, 8, "Interrupt line not supported"}, // the channel from BLASTER
        {0x220, 7, 1, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        fresh_machine();
        environment("BLASTER=A220 I7 D1");
        ASSERT_EQ(lib_init(0, 1, 0), 0);
        auto vector = platform::machine().interrupts.vector_get(15);
        // Volume is asked for here because it makes a start allocate the volume table. The null
        // table checked below then shows that the refusal came before that allocation.
        EXPECT_EQ(sound_init(1, 8, 22050, c.port, c.line, c.channel), c.result);
        if (c.message) {
            EXPECT_EQ(korvex::lib_error_text(), c.message);
            EXPECT_EQ(platform::machine().interrupts.vector_get(15), vector);
            EXPECT_EQ(state.sound.volume_table, nullptr);
        }
        lib_close();
    }
    // Unknown port with no BLASTER: still "not set".
    fresh_machine();
    environment("PATH=/bin");
    ASSERT_EQ(lib_init(0, 1, 0), 0);
    EXPECT_EQ(sound_init(0, 8, 22050, -1, 9, 1), 5);
    EXPECT_EQ(korvex::lib_error_text(), "BLASTER variable not set");
    lib_close();
}

TEST_F(SoundTest, BlasterFoundOnlyWithinTheFirstThousandBytes) {
    // "X=", filler - 3 letters and a NUL make exactly filler bytes, so BLASTER starts at offset
    // filler. Offset 999 is the last one that counts, although only the B of the name lies within
    // the first 1,000 bytes.
    for (size_t filler : {size_t{900}, size_t{999}, size_t{1000}}) {
        SCOPED_TRACE(filler);
        fresh_machine();
        std::string block = "X=" + std::string(filler - 3, 'x') + std::string(1, '\0') +
                            "BLASTER=A220 I7 D1" + std::string(2, '\0');
        headless_environment_set(block.data(), static_cast<uint32_t>(block.size()));
        ASSERT_EQ(lib_init(0, 1, 0), 0);
        EXPECT_EQ(sound_init(0, 8, 22050, -1, -1, -1), filler <= 999 ? 0 : 5);
        lib_close();
    }
}

TEST_F(SoundTest, EveryResultWithItsMessage) {
    struct Case {
        const char* what;
        int16_t result;
        const char* message;
        // Runs after lib_init, so a row that needs a library opened differently must close it and
        // open it again.
        void (*set_up)();
        // The table takes 256 sample values * 64 volumes = 16,384 bytes, so 16,383 free bytes are
        // one too few. With volume_on 0 even no free memory at all is enough.
        int16_t volume_on, rate, channel;
    } cases[] = {
        {"started", 0, "Operation successful", [] {}, 1, 22050, 1},
        {"no slots", 1, "No sounds initialized",
         [] {
             lib_close();
             lib_init(2, 0, 0);
         },
         0, 22050, 1},
        {"no expanded memory", 1, "No sounds initialized",
         [] {
             lib_close();
             lib_init(0, 0, 0);
         },
         0, 22050, 1},
        {"no card", 2, "Failed to reset sound card DSP", [] { headless_sound_card_set(0, 0); }, 0,
         22050, 1},
        {"card elsewhere", 2, "Failed to reset sound card DSP",
         [] { headless_sound_card_place(0x240, 7, 1); }, 0, 22050, 1},
        {"old card", 3, "Old sound card not supported", [] { headless_sound_card_set(1, 0x0105); },
         0, 22050, 1},
        {"DSP 2.00", 0, "Operation successful", [] { headless_sound_card_set(1, 0x0200); }, 0,
         22050, 1},
        {"DMA 5", 4, "DMA channel not supported", [] {}, 0, 22050, 5},
        {"DMA -2", 4, "DMA channel not supported", [] {}, 0, 22050, -2},
        {"rate 23,001", 6, "High mixing speed not supported", [] {}, 0, 23001, 1},
        {"rate 23,000", 0, "Operation successful", [] {}, 0, 23000, 1},
        {"no memory for the table", 7, "Not enough free base memory",
         [] { headless_base_memory_set(16383); }, 1, 22050, 1},
        {"no table needed", 0, "Operation successful", [] { headless_base_memory_set(0); }, 0,
         22050, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_machine();
        environment("BLASTER=A220 I7 D1");
        ASSERT_EQ(lib_init(0, 2, 0), 0);
        c.set_up();
        uint32_t vector = headless_vector_get(0x0F);
        uint8_t mask = headless_interrupt_mask();
        // The channel is given, so it overrides BLASTER's D1. Only -1 means open: -2 is refused
        // with 4, just as 5 is.
        EXPECT_EQ(sound_init(c.volume_on, 8, c.rate, -1, -1, c.channel), c.result);
        EXPECT_EQ(korvex::lib_error_text(), c.message);
        if (c.result != 0) {
            // Nothing of the interrupt controller or the DMA was touched.
            EXPECT_EQ(headless_vector_get(0x0F), vector);
            EXPECT_EQ(headless_interrupt_mask(), mask);
            EXPECT_TRUE(platform::machine().dma.channel(1).masked);
            EXPECT_EQ(headless_sound_playing(), 0);
            EXPECT_EQ(state.sound.engine_on, 0);
        }
        lib_close();
    }
}

TEST_F(SoundTest, StartingProgramsTheCardDmaAndInterruptController) {
    // Must be read before the start, which puts the engine's own handler in this vector.
    uint32_t system_vector = headless_vector_get(0x0F);
    ASSERT_EQ(sound_init(1, 8, 22050, -1, -1, -1), 0);
    const SoundState& s = state.sound;
    EXPECT_EQ(s.engine_on, 1);
    EXPECT_EQ(s.irq_mask_bit, 0x80);
    EXPECT_EQ(s.dma_page_port, 0x83);
    // Channel n of the first DMA controller has its address at port 2n and its count at 2n + 1,
    // which gives 2 and 3 for channel 1.
    EXPECT_EQ(s.dma_address_port, 0x02);
    EXPECT_EQ(s.dma_count_port, 0x03);
    EXPECT_EQ(s.volume_on, 1);
    EXPECT_EQ(s.saved_vector, system_vector);
    EXPECT_EQ(headless_vector_get(0x0F), handler_address(LibraryHandler::sound_card));
    // A clear bit in the controller's mask lets the line through.
    EXPECT_EQ(headless_interrupt_mask() & 0x80, 0);
    // Auto-initialised single transfers from memory over the 512-byte buffer.
    const auto& ch = platform::machine().dma.channel(1);
    EXPECT_FALSE(ch.masked);
    // 59h is 01 01 10 01 in binary: single transfers, auto-initialise with rising addresses,
    // reading from memory, channel 1.
    EXPECT_EQ(ch.mode, 0x59);
    // The controller moves one byte more than its count says, so 512 bytes are programmed as 511.
    EXPECT_EQ(ch.base_count, 511);
    EXPECT_EQ((uint32_t{ch.page} << 16 | ch.base_address), s.buffer_bus_address);
    // 256 - 1,000,000 / 22,050 = 211: the card plays 22,222 a second.
    EXPECT_EQ(headless_sound_rate(), 22222u);
    EXPECT_EQ(headless_sound_playing(), -1);
    // The volume table: (s - 128) * v / 64 + 128, truncated toward zero.
    for (int smp : {0, 1, 127, 128, 129, 200, 255})
        for (int v : {0, 1, 31, 63})
            EXPECT_EQ(s.volume_table[smp * 64 + v], (smp - 128) * v / 64 + 128) << smp << " " << v;
    // A second start changes nothing.
    EXPECT_EQ(sound_init(0, 2, 11025, -1, -1, -1), 0);
    // The second call asked for 2 voices and no volume, yet it returned 0 and left the first
    // start's settings in place.
    EXPECT_EQ(s.voice_count, 8);
    EXPECT_EQ(s.volume_on, 1);
}

TEST_F(SoundTest, ClosingPutsEverythingBack) {
    uint32_t system_vector = headless_vector_get(0x0F);
    uint32_t memory = headless_base_memory_free();
    // sound_close goes first because it leaves the library open for the second start; after
    // lib_close there would be none to start from.
    for (bool by_lib_close : {false, true}) {
        SCOPED_TRACE(by_lib_close);
        start(1);
        run_blocks(3);
        if (by_lib_close)
            lib_close();
        else
            sound_close();
        EXPECT_EQ(state.sound.engine_on, 0);
        EXPECT_EQ(state.sound.volume_table, nullptr);
        EXPECT_EQ(headless_base_memory_free(), memory);
        EXPECT_EQ(headless_vector_get(0x0F), system_vector);
        EXPECT_EQ(headless_interrupt_mask() & 0x80, 0x80);
        EXPECT_EQ(headless_sound_playing(), 0);
        // The card is quiet from then on.
        take_all();
        run_blocks(4);
        EXPECT_TRUE(take_all().empty());
        // Operations that need the engine do nothing now.
        sound_close();
        sound_pause();
        mixer_volume_set(3);
        // Still FFh, so mixer_volume_set(3) did not reach the card.
        EXPECT_EQ(headless_sound_master_volume(), 0xFF);
    }
}

// A start that fails at the card keeps the volume table it has already allocated. The next start
// must reuse it rather than take a second one, and lib_close must give it back.
TEST_F(SoundTest, AVolumeTableKeptFromAFailedStartIsUsedAgain) {
    headless_sound_card_set(0, 0);
    EXPECT_EQ(sound_init(1, 8, 22050, -1, -1, -1), 2);
    // The kept table is already missing from this figure, so an equal figure after the good start
    // means nothing more was allocated.
    uint32_t free_after_failure = headless_base_memory_free();
    headless_sound_card_set(1, 0x0302);
    EXPECT_EQ(sound_init(1, 8, 22050, -1, -1, -1), 0);
    EXPECT_EQ(headless_base_memory_free(), free_after_failure);
    lib_close();
    EXPECT_EQ(headless_base_memory_free(), free_after_failure + VOLUME_TABLE_BYTES);
}

TEST_F(SoundTest, VoiceCountsAndRatesOutsideTheRange) {
    struct Case {
        // Voices are held to 0-32 and low rates raised to 3,892. That is the lowest rate whose
        // sample time fits the card's byte-sized setting: 1,000,000 / 3,892 = 256 us gives 256 -
        // 256 = 0, while 3,891 gives 257 us and -1.
        int16_t voices, rate;
        uint16_t want_voices, want_rate;
        uint32_t card_rate;
    } cases[] = {
        {33, 22050, 32, 22050, 22222}, {-4, 22050, 0, 22050, 22222}, {8, 3892, 8, 3892, 3906},
        {8, 3891, 8, 3892, 3906},      {8, 0, 8, 3892, 3906},        {8, -100, 8, 3892, 3906},
        {8, 8000, 8, 8000, 8000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        // Closes the library left open by SetUp or by the row before, while its machine still
        // exists. TearDown closes the last one.
        lib_close();
        fresh_machine();
        environment("BLASTER=A220 I7 D1");
        ASSERT_EQ(lib_init(0, 1, 0), 0);
        ASSERT_EQ(sound_init(0, c.voices, c.rate, -1, -1, -1), 0);
        EXPECT_EQ(state.sound.voice_count, c.want_voices);
        // The engine keeps the rate asked for, after the lower limit, and not the card's rounded
        // one: 22,050 here against 22,222 on the card.
        EXPECT_EQ(state.sound.mixing_rate, c.want_rate);
        EXPECT_EQ(headless_sound_rate(), c.card_rate);
    }
}

} // namespace korvex::test
