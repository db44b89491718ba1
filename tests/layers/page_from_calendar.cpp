// SPDX-License-Identifier: GPL-3.0-or-later
// Built against the calendar library alone: the page layer above it is out
// of its sight, so this include must not be found.
#include "page/geometry.h"
