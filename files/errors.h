// SPDX-License-Identifier: GPL-3.0-or-later
// Failures that reach the standard error box: raised by our platform layer,
// caught at the entry of the event handler that caused them.
#pragma once

#include <QString>

#include <stdexcept>

namespace jourmois {

class ProgramError : public std::runtime_error
{
public:
    explicit ProgramError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }

    // The whole text, also when it holds a NUL character that what() would
    // stop at (a settings line can).
    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace jourmois
