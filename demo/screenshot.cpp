/*
 * Saves the visible layer as an image, either under a given name whose extension picks the format
 * or under the next free number. Numbered saves probe the folder from the number after the last
 * success, so a run doesn't return to lower numbers even if those files are deleted.
 */
#include "demo/screenshot.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "demo/png_write.h"
#include "korvex/korvex.h"

namespace demo {

// Ignores case, so shot.PNG gives png; an unknown or absent extension gives an empty result.
std::optional<ShotFormat> screenshot_format(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".bmp") return ShotFormat::bmp;
    if (ext == ".pcx") return ShotFormat::pcx;
    if (ext == ".png") return ShotFormat::png;
    return {};
}

bool screenshot_save(const std::string& path, ShotFormat format) {
    uint8_t palette[768];
    palette_get(palette);
    if (format == ShotFormat::png) {
        return png_write(path, layer_map(0), 320, 200, palette);
    }
    // The corners are inclusive, hence 319 and 199 where png_write takes 320 and 200.
    return image_save(0, 0, 0, 319, 199, path.c_str(), palette,
                      format == ShotFormat::pcx ? IMAGE_PCX : IMAGE_BMP) == 0;
}

std::string screenshot_name(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "korvex-shot-%04d.bmp", number);
    return name;
}

int screenshot_free_number(int from, const std::function<bool(const std::string& name)>& taken) {
    // Numbers start at 1, which leaves 0 to mean that none is free.
    for (int n = from < 1 ? 1 : from; n <= SCREENSHOT_LAST_NUMBER; ++n)
        if (!taken(screenshot_name(n))) return n;
    return 0;
}

std::string NumberedScreenshots::save(std::string& error) {
    namespace fs = std::filesystem;
    // A name counts as taken by anything there, a dangling link included: never write through it.
    auto taken = [this](const std::string& name) {
        std::error_code ec;
        fs::file_status s = fs::symlink_status(fs::path(directory_) / name, ec);
        // If the check itself fails, the type is not not_found either, so the name is skipped.
        return s.type() != fs::file_type::not_found;
    };
    int n = screenshot_free_number(next_, taken);
    if (n == 0) {
        error = "no free screenshot number up to " + screenshot_name(SCREENSHOT_LAST_NUMBER);
        return "";
    }
    std::string path = (fs::path(directory_) / screenshot_name(n)).string();
    if (!screenshot_save(path)) {
        error = "cannot write " + path;
        return "";
    }
    // Reached only after a successful write, so a failed number is tried again.
    next_ = n + 1;
    return path;
}

} // namespace demo
