/*
 * Gives the subcommands errors that print one line and throw an exit status for CLI11, and input
 * pictures that can be opened by path more than once. Input settles in its constructor which path
 * the rest use: the name itself for a regular file, a temporary copy for a pipe or device. head(),
 * read_all() and load() each start from that path afresh, so they work in any order while the
 * Input lives.
 */
#include "tool_support.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "korvex/korvex.hpp"
#include "platform/host/files.h"
#include "platform/host/process.h"

namespace tool {

namespace {
// Empty when the variable was not set, which platform_restore passes on as null rather than as an
// empty string.
std::optional<std::string> user_platform;
} // namespace

void platform_remember() {
    if (const char* p = std::getenv("KORVEX_PLATFORM")) user_platform = p;
}

void platform_restore() {
    korvex::host::environment_set("KORVEX_PLATFORM",
                                  user_platform ? user_platform->c_str() : nullptr);
}

// Throws rather than exits, so destructors run, but a raw FILE* or a temporary file must be
// released by the caller first.
void fail(const std::string& line) {
    std::fprintf(stderr, "korvex: %s\n", line.c_str());
    throw CLI::RuntimeError(EXIT_FAILED);
}

void usage_fail(const std::string& line) {
    std::fprintf(stderr, "korvex: %s\n", line.c_str());
    throw CLI::RuntimeError(EXIT_USAGE);
}

std::string library_message() {
    return korvex::lib_error_text();
}

std::optional<int16_t> format_for(const std::string& path) {
    size_t dot = path.find_last_of('.');
    // A slash after the last dot puts the dot in a folder name: out.d/pic has no extension.
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return {};
    std::string ext = path.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == ".bmp") return IMAGE_BMP;
    if (ext == ".pcx") return IMAGE_PCX;
    if (ext == ".kvx") return IMAGE_MEMORY;
    return {};
}

namespace {

using korvex::host::File;
using korvex::host::PathInfo;

std::string because(const std::string& name, const std::string& what) {
    return name + ": " + what + " (" + korvex::host::last_error() + ")";
}

// A write may take only part of the block, so the rest is offered again; 0 counts as failure, or
// the loop could spin forever.
bool write_all(File& out, const char* p, size_t n) {
    while (n > 0) {
        int64_t w = out.write(p, n);
        if (w <= 0) return false;
        p += w, n -= static_cast<size_t>(w);
    }
    return true;
}

} // namespace

Input::Input(const std::string& name) : name_(name), path_(name) {
    PathInfo info;
    // Not opened yet: a FIFO's open waits for a writer, which is what a user of one expects,
    // but a folder or a missing file is told at once.
    if (!korvex::host::path_info(name, info)) return; // the library's open says why
    if (info.kind == PathInfo::Kind::directory) fail(name + ": is a folder, not a picture");
    if (info.kind == PathInfo::Kind::file) return;

    File in = File::open_read(name);
    if (!in.is_open()) fail(because(name, "cannot be opened"));
    std::string folder = korvex::host::temp_directory(), copy;
    File out = File::create_temporary(folder, "korvex-input-", copy);
    if (!out.is_open()) fail(because(name, "cannot make a temporary copy in " + folder));
    // A constructor that throws gets no destructor call, so the copy is removed here before the
    // error goes on.
    try {
        copy_from(in, out, copy);
        out.close();
    } catch (...) {
        out.close();
        std::remove(copy.c_str());
        throw;
    }
    path_ = copy;
    // Set last: the destructor deletes path_ on this flag, and it must not delete the user's own
    // file.
    copied_ = true;
}

void Input::copy_from(File& in, File& out, const std::string& copy) {
    uint64_t total = 0;
    static char buffer[1 << 16];
    for (;;) {
        int64_t n = in.read(buffer, sizeof buffer);
        if (n < 0) fail(because(name_, "cannot be read"));
        if (n == 0) break;
        total += static_cast<uint64_t>(n);
        // Checked before the block is written, so the copy does not grow past the limit; exactly
        // the limit is accepted.
        if (total > MAX_PIPED_BYTES)
            fail(name_ + ": more than " + std::to_string(MAX_PIPED_BYTES >> 20) +
                 " MB, larger than any picture the library reads");
        if (!write_all(out, buffer, static_cast<size_t>(n)))
            fail(because(copy, "cannot write the temporary copy"));
    }
}

Input::~Input() {
    if (copied_) std::remove(path_.c_str());
}

std::vector<uint8_t> Input::head() const {
    std::vector<uint8_t> head(128);
    FILE* f = std::fopen(path_.c_str(), "rb");
    size_t n = f ? std::fread(head.data(), 1, head.size(), f) : 0;
    if (f) std::fclose(f);
    head.resize(n);
    return head;
}

std::vector<uint8_t> read_all(const Input& input) {
    std::vector<uint8_t> bytes;
    FILE* f = std::fopen(input.path(), "rb");
    if (!f) fail(because(input.name(), "cannot be opened"));
    char buffer[1 << 16];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, f)) {
        if (bytes.size() + n > MAX_PIPED_BYTES) {
            std::fclose(f);
            fail(input.name() + ": more than " + std::to_string(MAX_PIPED_BYTES >> 20) +
                 " MB, larger than any picture the tool reads");
        }
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    // fread returns 0 both at the end and on an error; ferror tells them apart and must be asked
    // before fclose.
    bool bad = std::ferror(f) != 0;
    std::fclose(f);
    if (bad) fail(because(input.name(), "cannot be read"));
    return bytes;
}

Loaded load(const Input& input, int16_t x, int16_t y) {
    Loaded l;
    l.result = image_load(0, x, y, input.path(), l.palette, &l.width, &l.height);
    return l;
}

} // namespace tool
