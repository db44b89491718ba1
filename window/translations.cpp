// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace jourmois {

namespace {

// Key names as QKeySequence gives them for display (context "QShortcut").
class KeyNames : public QTranslator
{
public:
    using QTranslator::QTranslator;

    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (qstrcmp(context, "QShortcut") == 0 && qstrcmp(sourceText, "Home") == 0)
            return QStringLiteral("Origine");
        return {};
    }

    bool isEmpty() const override { return false; }
};

} // namespace

bool installFrenchTranslations()
{
    // Owned by the application, so they live as long as the program. The
    // one installed last is asked first.
    auto *french = new QTranslator(QCoreApplication::instance());
    bool found = french->load(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (found)
        found = QCoreApplication::installTranslator(french);
    else
        delete french;
    QCoreApplication::installTranslator(new KeyNames(QCoreApplication::instance()));
    return found;
}

} // namespace jourmois
