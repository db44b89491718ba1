// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/errors.h"
#include "files/parseinteger.h"

#include <QTest>

#include <optional>

namespace jourmois {

// Checks the text-to-int conversion of parseInteger against tables of accepted and refused texts,
// the wording of its error, and a sweep of written numbers. Qt Test runs the private slots and
// pairs a slot with the _data slot of the same name: that one fills rows, and the test body runs
// once per row, fetching the columns by name. A refused text must end in a ProgramError, whose
// message quotes the text, shortened when it is long.
class TestParseInteger : public QObject
{
    Q_OBJECT

private slots:
    void conversion_data();
    void conversion();
    void errorMessage_data();
    void errorMessage();
    void decimalSweep();
};

using Result = std::optional<int>;
} // namespace jourmois

// Lets QTest carry the optional in a table column. The macro specialises a global template, so it
// has to stand outside the namespace, which is closed and reopened around it.
Q_DECLARE_METATYPE(jourmois::Result)

namespace jourmois {

void TestParseInteger::conversion_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Result>("expected"); // empty: refused

    // An empty optional, distinct from one holding 0: the row "zero" expects a value, not a
    // refusal.
    const Result refused;
    auto row = [](const char *name, const QString &text, Result expected) { QTest::newRow(name) << text << expected; };

    // Decimal, with the signed 32-bit bounds on both sides.
    row("zero", "0", 0);
    row("plain", "100", 100);
    row("leading zeros", "007", 7);
    row("plus sign", "+5", 5);
    row("minus sign", "-12", -12);
    row("minus zero", "-0", 0);
    row("largest", "2147483647", 2147483647);
    // Written as a subtraction because 2147483648 alone does not fit an int.
    row("smallest", "-2147483648", -2147483647 - 1);
    row("one past largest", "2147483648", refused);
    row("one past smallest", "-2147483649", refused);
    row("far too large", "99999999999999999999999999", refused);
    row("leading zeros then largest", "0000000000002147483647", 2147483647);

    // Leading spaces only, and only before the sign.
    row("leading spaces", "  100", 100);
    row("spaces then sign", "   -7", -7);
    row("trailing space", "100 ", refused);
    row("space after sign", "- 1", refused);
    row("space inside", "1 0", refused);
    row("leading tab", "\t100", refused);
    row("trailing tab", "100\t", refused);
    row("leading no-break space", QStringLiteral(u"\u00a0100"), refused);

    // Hexadecimal prefixes; the value with its sign must fit the same range.
    row("dollar", "$64", 100);
    row("0x lower", "0x1f", 31);
    row("0X upper", "0X1F", 31);
    row("x lower", "x1f", 31);
    row("X upper", "X1F", 31);
    row("mixed case digits", "$aBcD", 0xabcd);
    row("negative hex", "-$10", -16);
    row("spaces sign hex", "  +0x10", 16);
    row("hex largest", "$7FFFFFFF", 2147483647);
    // The digits alone are 2147483648, one past the largest int; only with the minus sign does the
    // value fit. The range therefore applies after the sign.
    row("hex smallest", "-$80000000", -2147483647 - 1);
    row("hex one past largest", "$80000000", refused);
    // The value is 4294967295 and must not wrap round to a negative int.
    row("hex all ones is not -1", "$FFFFFFFF", refused);
    row("hex beyond 32 bits", "$100000000", refused);
    row("hex digit without prefix", "1f", refused);
    row("hex letter past f", "$1g", refused);
    row("two prefixes", "$0x1", refused);
    row("0x after zero", "00x5", refused);
    row("prefix before sign", "$-1", refused);

    // Nothing where a digit must be.
    row("empty", "", refused);
    row("only spaces", " ", refused);
    row("lone minus", "-", refused);
    row("lone plus", "+", refused);
    row("lone dollar", "$", refused);
    row("lone 0x", "0x", refused);
    row("lone X", "X", refused);
    row("sign and lone prefix", "-$", refused);
    row("two signs", "--1", refused);
    row("plus minus", "+-1", refused);

    // Other notations.
    row("exponent", "1e3", refused);
    row("decimal point", "1.0", refused);
    row("thousands separator", "1,000", refused);
    // Unicode classes these and the full-width ones as decimal digits, so a test such as
    // QChar::isDigit would let them through.
    row("arabic-indic digits", QStringLiteral(u"\u0661\u0662"), refused);
    row("full-width digits", QStringLiteral(u"\uff11\uff12"), refused);
    row("superscript digit", QStringLiteral(u"\u00b9"), refused);
    // The length of 3 keeps the NUL and what follows it; without it the text would end at "1", a
    // valid number. The literal is split so that the 2 is not read as part of the octal escape.
    row("embedded nul",
        QString::fromLatin1("1\0"
                            "2",
                            3),
        refused);
}

void TestParseInteger::conversion()
{
    QFETCH(QString, text);
    QFETCH(Result, expected);

    // Asks whether a value is held, not whether it is nonzero.
    if (expected) {
        QCOMPARE(parseInteger(text), *expected);
    } else {
        QVERIFY_THROWS_EXCEPTION(ProgramError, parseInteger(text));
    }
}

void TestParseInteger::errorMessage_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("quoted");

    const QString ellipsis(QChar(0x2026));
    const QString surrogates = QStringLiteral(u"\U0001F4C5"); // one character, two UTF-16 units
    QTest::newRow("spaces kept") << " 12 ab "
                                 << " 12 ab ";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("200 characters: whole") << QString(200, u'a') << QString(200, u'a');
    // 99 + 1 + 100 characters: the ellipsis takes the place of the hundredth "a" and the "b".
    QTest::newRow("201 characters: start and end around an ellipsis")
        << QString(100, u'a') + u'b' + QString(100, u'c') << QString(99, u'a') + ellipsis + QString(100, u'c');
    QTest::newRow("5 MB: start and end") << u'x' + QString(5 * 1024 * 1024, u'5') + u'y'
                                         << u'x' + QString(98, u'5') + ellipsis + QString(99, u'5') + u'y';
    // The pair fills units 98 and 99, counted from 0, so a start of 99 units would keep only its
    // first half. Dropping that half leaves 199 units in all.
    QTest::newRow("a surrogate pair across the start's end is left out whole")
        << QString(98, u'a') + surrogates + QString(200, u'b') << QString(98, u'a') + ellipsis + QString(100, u'b');
    QTest::newRow("a surrogate pair across the end's start is left out whole")
        << QString(200, u'a') + surrogates + QString(99, u'b') << QString(99, u'a') + ellipsis + QString(99, u'b');
}

// The message quotes the text: whole when short, its start and end around
// an ellipsis when long, 200 characters in all.
void TestParseInteger::errorMessage()
{
    QFETCH(QString, text);
    QFETCH(QString, quoted);
    try {
        parseInteger(text);
        // Reached only when nothing was thrown; QFAIL records the failure and returns.
        QFAIL("no error");
    } catch (const ProgramError &error) {
        QCOMPARE(error.message(), QStringLiteral("'%1' n'est pas une valeur entière correcte").arg(quoted));
    }
}

// Steps of 7 from -100000 pass from -5 to 2, so zero itself is left to the conversion table.
void TestParseInteger::decimalSweep()
{
    // Every number near the bounds and around zero reads back as written.
    for (qint64 v = -100000; v <= 100000; v += 7)
        QCOMPARE(parseInteger(QString::number(v)), int(v));
    // The 64-bit counter can step past the largest int and end the loop.
    for (qint64 v = 2147483647LL - 1000; v <= 2147483647LL; ++v) {
        QCOMPARE(parseInteger(QString::number(v)), int(v));
        // -v - 1 mirrors v at the lower bound: 2147483647 gives -2147483648.
        QCOMPARE(parseInteger(QString::number(-v - 1)), int(-v - 1));
    }
}

} // namespace jourmois

QTEST_GUILESS_MAIN(jourmois::TestParseInteger)
#include "tst_parseinteger.moc"
