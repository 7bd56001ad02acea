// Tests that run programs through a POSIX shell (its quoting, redirections, pipes, NAME=value
// in front of a command) or run POSIX-only tools (sox, ffmpeg, ImageMagick, Python): Windows
// has neither, so there they are skipped, saying so.
#pragma once

#include <gtest/gtest.h>

#include "platform/host/process.h"

#define KORVEX_NEEDS_POSIX_SHELL()                                                                 \
    if (!korvex::host::posix_shell_available())                                                    \
    GTEST_SKIP() << "runs programs through a POSIX shell, which this system has not"
