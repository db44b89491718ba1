// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/parseinteger.h"

#include "files/errors.h"

#include <cstdint>

namespace jourmois {

// Range: the value, with its sign applied, must lie in the signed 32-bit
// range, whether it was written in decimal or in hexadecimal. So "$7FFFFFFF"
// and "-$80000000" are accepted, while "$80000000" and "$FFFFFFFF" are
// refused rather than read as a bit pattern (-2147483648, -1). Nothing in
// this program writes hexadecimal: the settings file is written in decimal,
// and a hand-edited "$FFFFFFFF" meaning -1 for a window bound or a year
// would be a surprise, not a feature anyone relies on. One rule for both
// bases keeps "within the signed 32-bit range" true as stated.
namespace {

// The text as the message quotes it: whole up to quotedLength characters;
// a longer one keeps its start and its end around a "…", quotedLength
// characters in all, so that a huge line still gives a box that shows at
// once and can be read. A pair of surrogates is never cut. The start of a
// text cut short by its reader shows a "…" in any case: its end, if any.
constexpr qsizetype quotedLength = 200;

QString quoted(const QString &text, bool cut)
{
    if (text.size() <= quotedLength && !cut)
        return text;
    if (text.size() < quotedLength)
        return text + QChar(0x2026);
    qsizetype head = (quotedLength - 1) / 2;
    qsizetype tail = quotedLength - 1 - head;
    if (text[head - 1].isHighSurrogate())
        --head;
    if (text[text.size() - tail].isLowSurrogate())
        --tail;
    return text.left(head) + QChar(0x2026) + text.right(tail);
}

[[noreturn]] void refuse(const QString &text)
{
    throw ProgramError(notIntegerMessage(text));
}

// The value of an ASCII digit in the given base, or -1. Only ASCII counts:
// other scripts' digits and full-width forms are not digits here.
int digitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    int value = -1;
    if (u >= u'0' && u <= u'9')
        value = u - u'0';
    else if (u >= u'a' && u <= u'f')
        value = u - u'a' + 10;
    else if (u >= u'A' && u <= u'F')
        value = u - u'A' + 10;
    return value < base ? value : -1;
}

} // namespace

QString notIntegerMessage(const QString &text, bool cut)
{
    return QStringLiteral("'%1' n'est pas une valeur entière correcte").arg(quoted(text, cut));
}

int parseInteger(const QString &text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && text[i] == u' ')
        ++i;

    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }

    int base = 10;
    if (i < n && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }

    if (i == n)
        refuse(text); // nothing after the spaces, the sign or the prefix

    // The magnitude may reach 2^31 only when negative; stop as soon as it
    // passes that, so long texts of digits cannot overflow.
    const std::int64_t limit = negative ? std::int64_t{1} << 31 : (std::int64_t{1} << 31) - 1;
    std::int64_t magnitude = 0;
    for (; i < n; ++i) {
        const int digit = digitValue(text[i], base);
        if (digit < 0)
            refuse(text);
        magnitude = magnitude * base + digit;
        if (magnitude > limit)
            refuse(text);
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}

} // namespace jourmois
