// `korvex info FILE.wav`: what the file holds and whether the library plays it.
#pragma once

#include <string>

void sound_info(const std::string& path);
