// The 320x200 picture that the picture benchmarks and their peers load and save, written once
// per run by image_save into a scratch folder in each format. Peers include only this header,
// so that their libraries' names cannot meet the library's own.
#pragma once

#include <string>

namespace bench {

// A folder for the run's files, removed at exit.
const std::string& scratch_dir();
// Path of the bench picture in the format of `extension` (".bmp", ".pcx", ".kvx").
std::string picture_path(const char* extension);

} // namespace bench
