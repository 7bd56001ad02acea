#include "demo/screenshot.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "korvex/korvex.h"

namespace demo {

bool screenshot_save(const std::string& path) {
    uint8_t palette[768];
    palette_get(palette);
    return image_save(0, 0, 0, 319, 199, path.c_str(), palette, 1) == 0;
}

std::string screenshot_name(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "korvex-shot-%04d.bmp", number);
    return name;
}

int screenshot_free_number(int from, const std::function<bool(const std::string& name)>& taken) {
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
    next_ = n + 1;
    return path;
}

} // namespace demo
