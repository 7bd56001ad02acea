// The DMA controller and the sound card as the library's ports see them.
#include "platform/devices/io_ports.h"
#include "support/fixture.h"

namespace korvex::test {

using platform::port_in;
using platform::port_out;

TEST(DmaController, AutoInitialisedTransfersWrapInTheirPage) {
    platform::Dma dma;
    uint8_t memory[0x10000];
    for (int i = 0; i < 0x10000; ++i) memory[i] = static_cast<uint8_t>(i * 3);
    uint32_t bus = dma.bus_map(memory, sizeof memory);
    ASSERT_NE(bus, 0u);
    EXPECT_EQ(bus & 0xFFFF, 0u); // a region never crosses a 64 KB page
    // Channel 1 at offset FFFEh of the page, 4 bytes, auto-initialised, memory to device.
    dma.port_write(0x0C, 0);
    dma.port_write(0x0B, 0x59);
    dma.port_write(0x83, static_cast<uint8_t>(bus >> 16));
    dma.port_write(0x02, 0xFE);
    dma.port_write(0x02, 0xFF);
    dma.port_write(0x03, 3);
    dma.port_write(0x03, 0);
    uint8_t out[10];
    EXPECT_EQ(dma.read(1, out, 2), 0u) << "masked until unmasked";
    dma.port_write(0x0A, 1);
    ASSERT_EQ(dma.read(1, out, 10), 10u);
    // FFFEh, FFFFh, then 0000h of the same page (no carry), 0001h, and again from the base.
    const int at[10] = {0xFFFE, 0xFFFF, 0, 1, 0xFFFE, 0xFFFF, 0, 1, 0xFFFE, 0xFFFF};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(out[i], memory[at[i]]) << i;
    EXPECT_EQ(dma.terminal_counts(1), 2u);
    EXPECT_EQ(dma.port_read(0x08) & 0x02, 0x02);
    EXPECT_EQ(dma.port_read(0x08), 0); // cleared by the read
    // Single-cycle: masked after its terminal count.
    dma.port_write(0x0B, 0x49);
    dma.port_write(0x03, 1);
    dma.port_write(0x03, 0);
    dma.port_write(0x0A, 1);
    EXPECT_EQ(dma.read(1, out, 10), 2u);
    EXPECT_TRUE(dma.channel(1).masked);
}

class SoundCardPorts : public Korvex {};

TEST_F(SoundCardPorts, ResetVersionAndAbsence) {
    platform::Machine& pc = platform::machine();
    auto reset = [&] {
        port_out(pc, 0x226, 1);
        port_out(pc, 0x226, 0);
        return std::pair<int, int>{port_in(pc, 0x22E) & 0x80, port_in(pc, 0x22A)};
    };
    EXPECT_EQ(reset(), std::pair(0x80, 0xAA));
    EXPECT_EQ(port_in(pc, 0x22E) & 0x80, 0);
    port_out(pc, 0x22C, 0xE1);
    EXPECT_EQ(port_in(pc, 0x22A), 0x03);
    EXPECT_EQ(port_in(pc, 0x22A), 0x02);
    // Elsewhere, and with no card, nothing answers.
    EXPECT_EQ(port_in(pc, 0x24A), 0xFF);
    headless_sound_card_set(0, 0);
    EXPECT_EQ(reset(), std::pair(0x80, 0xFF));
}

TEST_F(SoundCardPorts, TheSettingTakesTheCardOut) {
    platform::Settings settings;
    ASSERT_TRUE(settings.set("KORVEX_SOUND", "off"));
    fresh_machine(platform::config_from_settings(settings));
    ASSERT_EQ(lib_init(0, 1, 0), 0);
    EXPECT_EQ(sound_init(0, 8, 22050, 0x220, 7, 1), 2);
    lib_close();
}

TEST_F(SoundCardPorts, TheEnvironmentBlockCarriesBlaster) {
    std::string block = platform::Dos::environment_from_process();
    const char* own = std::getenv("BLASTER");
    EXPECT_EQ(block.rfind(std::string("BLASTER=") + (own ? own : "A220 I7 D1 H5 T6") + '\0', 0),
              0u);
    EXPECT_EQ(block.find("BLASTER=", 1), std::string::npos);
}

} // namespace korvex::test
