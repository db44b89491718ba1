// SPDX-License-Identifier: GPL-3.0-or-later
// Built against the interaction library alone: the widgets of the window
// layer are out of its sight, so this include must not be found.
#include "window/pageview.h"
