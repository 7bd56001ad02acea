// A folder of 20,000 long names: a whole listing, a listing just after the folder changed (the
// index of names and aliases made again), and opens by another case and by 8.3 alias, all of
// which need the folder's aliases.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "image_bench_files.h"
#include "korvex/korvex.h"
#include "platform/machine.h"

namespace bench {
void headless_start(int16_t layers);
}

namespace {

constexpr int FILES = 20000;

const std::string& big_folder() {
    static const std::string folder = [] {
        std::string f = bench::scratch_dir() + "/big";
        std::filesystem::create_directories(f);
        for (int i = 0; i < FILES; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "/longfilename_%05d.txt", i);
            std::ofstream(f + name) << "x";
        }
        return f;
    }();
    return folder;
}

korvex::platform::Dos& dos() {
    return korvex::platform::machine().dos;
}

// Lists the folder to its end; the count of names.
int list_all(const std::string& pattern) {
    char name[260];
    int count = 0;
    for (dir_list(pattern.c_str(), 0x20, name); name[0] != '\0'; dir_list("", 0x20, name)) ++count;
    return count;
}

void start(bool long_names) {
    big_folder();
    bench::headless_start(0);
    dos().disk.set_long_names(long_names);
}

void listing(benchmark::State& s, bool long_names, bool changed) {
    start(long_names);
    std::string pattern = big_folder() + "/*.*";
    std::string extra = big_folder() + "/zz_extra.txt";
    for (auto _ : s) {
        if (changed) {
            s.PauseTiming();
            // Outside the library, so that only the folder's own state tells the index.
            if (std::FILE* f = std::fopen(extra.c_str(), "w")) std::fclose(f);
            std::remove(extra.c_str());
            s.ResumeTiming();
        }
        if (list_all(pattern) != FILES) s.SkipWithError("listing incomplete");
    }
    s.SetItemsProcessed(static_cast<int64_t>(s.iterations()) * FILES);
}

void open_by(benchmark::State& s, const char* name) {
    start(true);
    std::string path = big_folder() + name;
    for (auto _ : s) {
        int32_t handle = dos().file_open(path.c_str());
        if (handle < 0) s.SkipWithError("open failed");
        dos().file_close(static_cast<uint16_t>(handle));
    }
}

template <class Fn> void add(const char* operation, Fn fn) {
    std::string name = std::string(operation) + "/" + std::to_string(FILES) + "/korvex";
    benchmark::RegisterBenchmark(name.c_str(), fn)->Unit(benchmark::kMillisecond);
}

const bool registered = [] {
    add("dir_list", [](benchmark::State& s) { listing(s, true, false); });
    add("dir_list_short_names", [](benchmark::State& s) { listing(s, false, false); });
    add("dir_list_after_change", [](benchmark::State& s) { listing(s, true, true); });
    add("file_open_other_case", [](benchmark::State& s) { open_by(s, "/LONGFILENAME_10001.TXT"); });
    add("file_open_alias", [](benchmark::State& s) { open_by(s, "/LONGF~99.TXT"); });
    return true;
}();

} // namespace
