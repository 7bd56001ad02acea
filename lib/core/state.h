// The earlier name of lib/core/library_state.h, kept while branches that include it merge.
#pragma once

#include "lib/core/library_state.h"
