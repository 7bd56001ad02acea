#include "tool_support.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "korvex/korvex.h"

namespace tool {

namespace {
std::optional<std::string> user_platform;
} // namespace

void platform_remember() {
    if (const char* p = std::getenv("KORVEX_PLATFORM")) user_platform = p;
}

void platform_restore() {
    if (user_platform)
        setenv("KORVEX_PLATFORM", user_platform->c_str(), 1);
    else
        unsetenv("KORVEX_PLATFORM");
}

void fail(const std::string& line) {
    std::fprintf(stderr, "korvex: %s\n", line.c_str());
    throw CLI::RuntimeError(1);
}

std::string library_message() {
    char text[32];
    lib_error_text(text);
    std::string s(text, sizeof text);
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

std::optional<int16_t> format_for(const std::string& path) {
    size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return {};
    std::string ext = path.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == ".bmp") return IMAGE_BMP;
    if (ext == ".pcx") return IMAGE_PCX;
    if (ext == ".kvx") return IMAGE_MEMORY;
    return {};
}

Loaded load(const std::string& path, int16_t x, int16_t y) {
    // The system opens a folder like a file and only the first read fails; say what it is.
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) fail(path + ": is a folder, not a picture");
    Loaded l;
    l.result = image_load(0, x, y, path.c_str(), l.palette, &l.width, &l.height);
    return l;
}

} // namespace tool
