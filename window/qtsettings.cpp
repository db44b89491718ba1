// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/qtsettings.h"

#include <QSettings>

namespace jourmois {

// Qt's widgets keep that state through QSettings in the user scope, in
// QtProject.conf of the configuration folder; a dialog writes it when it is
// destroyed. Under /dev/null no folder can ever be made, so the file is read
// from nowhere and its writes fail, silently; QSettings still holds the
// values in memory for the rest of the run.
void keepQtSettingsInMemory()
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
}

} // namespace jourmois
