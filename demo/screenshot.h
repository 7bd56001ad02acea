// The screen and the colour registers as an 8-bit BMP (uncompressed, 256-entry colour table
// with each 6-bit value times 4).
#pragma once

#include <string>

namespace demo {

bool screenshot_save(const std::string& path);

} // namespace demo
