// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz/settingsinput.h"

#include "files/errors.h"
#include "files/parseinteger.h"
#include "files/settingsfile.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>

#include <cstdlib>

namespace jourmois {

namespace {

// Checks the order of the calls: marks first, then top, left, width,
// height, none repeated or skipped.
class CheckingTarget : public SettingsTarget
{
public:
    int values = 0;
    void setSundayAtStart() override { mark(); }
    void setVertical() override { mark(); }
    void setTop(int) override { value(0); }
    void setLeft(int) override { value(1); }
    void setWidth(int) override { value(2); }
    void setHeight(int) override { value(3); }

private:
    void mark()
    {
        if (values != 0 || ++marks > 2)
            std::abort();
    }
    void value(int index)
    {
        if (values != index)
            std::abort();
        ++values;
    }
    int marks = 0;
};

// An accepted text's value must come back from its plain decimal form.
void checkConversion(const QString &text)
{
    int value = 0;
    try {
        value = parseInteger(text);
    } catch (const ProgramError &) {
        return;
    }
    if (parseInteger(QString::number(value)) != value)
        std::abort();
}

} // namespace

void fuzzSettingsInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data),
                                                     static_cast<qsizetype>(size));
    QBuffer device;
    device.setData(bytes);
    if (!device.open(QIODevice::ReadOnly))
        std::abort();

    CheckingTarget target;
    bool failed = false;
    try {
        readSettings(device, target);
    } catch (const ProgramError &error) {
        failed = true;
        if (!error.message().endsWith(QStringLiteral("' n'est pas une valeur entière correcte")))
            std::abort();
    }
    // Either all four values were applied, or the reading stopped with an error.
    if (failed == (target.values == 4))
        std::abort();

    checkConversion(QString::fromUtf8(bytes));
    checkConversion(QString::fromLatin1(bytes));
}

} // namespace jourmois
