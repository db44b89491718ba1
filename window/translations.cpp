// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace jourmois {

bool installFrenchTranslations()
{
    // Owned by the application, so it lives as long as the program.
    auto *french = new QTranslator(QCoreApplication::instance());
    if (!french->load(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete french;
        return false;
    }
    return QCoreApplication::installTranslator(french);
}

} // namespace jourmois
