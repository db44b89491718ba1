// SPDX-License-Identifier: GPL-3.0-or-later
// The French texts of file error codes: one table, two wordings. A saved
// picture that cannot be created quotes the system's reason; a settings file
// that cannot be written shows « Erreur E/S » and the error's number.
#include "files/fileerrortext.h"

#include <QTest>

#include <cerrno>
#include <cstring>

namespace jourmois {

class TestFileErrorText : public QObject
{
    Q_OBJECT

private slots:
    void texts_data();
    void texts();
};

void TestFileErrorText::texts_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("systemReason");
    QTest::addColumn<QString>("runTimeIo");

    const auto system = [](int error) { return QString::fromLocal8Bit(std::strerror(error)); };
    QTest::newRow("access refused: a text of its own in each wording")
        << EACCES << "Accès refusé" << "Accès au fichier refusé";
    QTest::newRow("not permitted: as access refused") << EPERM << "Accès refusé" << "Accès au fichier refusé";
    QTest::newRow("disk full: a text of its own in each wording")
        << ENOSPC << "Espace insuffisant sur le disque" << "Disque plein";
    QTest::newRow("quota: as disk full") << EDQUOT << "Espace insuffisant sur le disque" << "Disque plein";
    QTest::newRow("file size limit: disk full for the run-time only")
        << EFBIG << system(EFBIG) << "Disque plein";
    QTest::newRow("missing folder: a reason, no run-time text")
        << ENOENT << "Le chemin d'accès spécifié est introuvable" << QStringLiteral("Erreur E/S %1").arg(ENOENT);
    QTest::newRow("a folder at the name: access refused for the system only")
        << EISDIR << "Accès refusé" << QStringLiteral("Erreur E/S %1").arg(EISDIR);
    QTest::newRow("read-only medium") << EROFS << "Le support est protégé en écriture"
                                      << QStringLiteral("Erreur E/S %1").arg(EROFS);
    QTest::newRow("name too long") << ENAMETOOLONG << "Le nom de fichier est trop long"
                                   << QStringLiteral("Erreur E/S %1").arg(ENAMETOOLONG);
    QTest::newRow("any other code: the system's text, the code's number")
        << EIO << system(EIO) << QStringLiteral("Erreur E/S %1").arg(EIO);
}

void TestFileErrorText::texts()
{
    QFETCH(int, error);
    QFETCH(QString, systemReason);
    QFETCH(QString, runTimeIo);
    QCOMPARE(fileErrorText(error, FileErrorWording::SystemReason), systemReason);
    QCOMPARE(fileErrorText(error, FileErrorWording::InputOutputCode), runTimeIo);
}

} // namespace jourmois

QTEST_GUILESS_MAIN(jourmois::TestFileErrorText)
#include "tst_fileerrortext.moc"
