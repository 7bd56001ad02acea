// The screen and the colour registers as a picture file: after the last frame (--screenshot),
// in the format the name's extension asks for, and numbered 8-bit BMPs for the window's
// screenshot key.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace demo {

// BMP: uncompressed, 256-entry colour table with each 6-bit value times 4; PCX: the library's
// 256-colour PCX; PNG: 8-bit indexed, the same colours as the BMP.
enum class ShotFormat { bmp, pcx, png };
// The format a name's extension (any case) asks for; none for another name.
std::optional<ShotFormat> screenshot_format(const std::string& path);
constexpr const char* SCREENSHOT_EXTENSIONS = ".bmp, .pcx or .png";

bool screenshot_save(const std::string& path, ShotFormat format = ShotFormat::bmp);

// Numbered screenshots "korvex-shot-0001.bmp" to "korvex-shot-9999.bmp" in one directory. Each
// takes the first number from the one after the last taken (1 at first) whose name is free, so
// nothing is ever overwritten and a run's shots come in order.
constexpr int SCREENSHOT_LAST_NUMBER = 9999;
std::string screenshot_name(int number);
// The first number from `from` to the last whose name `taken` refuses; 0 when there is none.
int screenshot_free_number(int from, const std::function<bool(const std::string& name)>& taken);

// In `directory` ("" for the current one, where the names are then just the file names).
class NumberedScreenshots {
  public:
    explicit NumberedScreenshots(std::string directory) : directory_(std::move(directory)) {}
    // Saves the screen under the next free name; returns the path written, or "" with the
    // reason in `error`.
    std::string save(std::string& error);

  private:
    std::string directory_;
    int next_ = 1;
};

} // namespace demo
