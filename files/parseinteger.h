// SPDX-License-Identifier: GPL-3.0-or-later
// Text to integer, as the settings file and the year entry take it.
#pragma once

#include <QString>

namespace jourmois {

// Accepts optional leading spaces, one optional sign, an optional hexadecimal
// prefix ("$", "x", "X", "0x" or "0X"), then digits up to the end of the
// text, within the signed 32-bit range. Anything else (trailing spaces and
// the empty text included) throws ProgramError with the text
// "'<text>' n'est pas une valeur entière correcte"; a text over 200
// characters is quoted by its start and end around a "…".
int parseInteger(const QString &text);

// The conversion error's text for `text`, as parseInteger throws it. `cut` marks
// the start of a longer text, read only so far: it is quoted with a "…"
// after it, whatever its length.
QString notIntegerMessage(const QString &text, bool cut = false);

} // namespace jourmois
