// lib_close's datafile step: an open datafile is closed and its password wiped.
#pragma once

namespace korvex {

void datafile_shutdown();

} // namespace korvex
