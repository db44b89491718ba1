// SPDX-License-Identifier: GPL-3.0-or-later
// Built against the page library alone: the window layer above it is out of
// its sight, so this include must not be found.
#include "window/pageview.h"
