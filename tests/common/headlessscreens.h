// SPDX-License-Identifier: GPL-3.0-or-later
// Headless screens of a test's own, set up before the application starts.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace jourmois {

// Writes the headless platform's screen configuration (its JSON, a
// "screens" list) into `folder` and makes Qt use it; false, with a message,
// when it cannot be written.
inline bool useHeadlessScreens(const QTemporaryDir &folder, const char *json)
{
    const QString config = folder.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!folder.isValid() || !file.open(QIODevice::WriteOnly) || file.write(json) < 0) {
        std::fprintf(stderr, "FAIL: cannot write the screen configuration\n");
        return false;
    }
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    return true;
}

} // namespace jourmois
