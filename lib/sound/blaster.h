// The BLASTER environment variable: where the card's port, interrupt line and DMA channel are.
#pragma once

#include <cstdint>
#include <string_view>

namespace korvex::sound {

// Fills each of port, line and channel that is -1 from the environment block's BLASTER value
// (A followed by three digits read as hexadecimal, I and D by one digit, upper case first).
void blaster_read(std::string_view environment, int16_t& port, int16_t& line, int16_t& channel);

} // namespace korvex::sound
