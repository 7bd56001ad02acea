// ImageMagick's convert and a Python with Pillow, found at run time. Tests that need one skip
// with a message saying what to install when it is missing.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace korvex::test {

inline std::string command_output(const std::string& command) {
    std::string out;
    if (FILE* p = popen((command + " 2>/dev/null").c_str(), "r")) {
        char buf[256];
        while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        pclose(p);
    }
    return out;
}

inline int run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str());
}

inline std::string shell_quoted(const std::string& path) {
    return "'" + path + "'";
}

// "convert" when it is ImageMagick's, else empty.
inline const std::string& imagemagick() {
    static const std::string found =
        command_output("convert -version").find("ImageMagick") != std::string::npos ? "convert"
                                                                                    : "";
    return found;
}

// A Python interpreter that imports PIL, else empty.
inline const std::string& python_with_pillow() {
    static const std::string found = [] {
        for (const char* candidate : {"python3", "/usr/bin/python3"})
            if (run(std::string(candidate) + " -c 'import PIL'") == 0)
                return std::string(candidate);
        return std::string();
    }();
    return found;
}

} // namespace korvex::test

#define KORVEX_NEEDS_IMAGEMAGICK()                                                                 \
    if (::korvex::test::imagemagick().empty())                                                     \
    GTEST_SKIP() << "ImageMagick's convert is not installed (Debian package imagemagick)"
#define KORVEX_NEEDS_PILLOW()                                                                      \
    if (::korvex::test::python_with_pillow().empty())                                              \
    GTEST_SKIP() << "no Python with Pillow is installed (Debian package python3-pil)"
