// SPDX-License-Identifier: GPL-3.0-or-later
// Built against the files library alone, which stands beside the calendar
// layer: this include must not be found.
#include "calendar/dates.h"
