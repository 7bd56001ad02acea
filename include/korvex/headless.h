/* The machine controls under their earlier name: programs that include it keep building. */
#ifndef KORVEX_HEADLESS_H
#define KORVEX_HEADLESS_H

#include "korvex/machine_controls.h"

#endif
