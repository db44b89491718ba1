// SPDX-License-Identifier: GPL-3.0-or-later
// The French texts of file error codes: one table, two wordings. A saved
// picture that cannot be created quotes the system's reason; a settings file
// that cannot be written shows « Erreur E/S » and the error's number. Every
// code gets a French text, whatever the locale.
#include "files/fileerrortext.h"

#include <QScopeGuard>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <locale.h>

namespace jourmois {

class TestFileErrorText : public QObject
{
    Q_OBJECT

private slots:
    void texts_data();
    void texts();
    void everyCodeInFrench();
};

void TestFileErrorText::texts_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("systemReason");
    QTest::addColumn<QString>("runTimeIo");

    QTest::newRow("access refused: a text of its own in each wording") << EACCES << "Accès refusé"
                                                                       << "Accès au fichier refusé";
    QTest::newRow("not permitted: as access refused") << EPERM << "Accès refusé"
                                                      << "Accès au fichier refusé";
    QTest::newRow("disk full: a text of its own in each wording") << ENOSPC << "Espace insuffisant sur le disque"
                                                                  << "Disque plein";
    QTest::newRow("quota: as disk full") << EDQUOT << "Espace insuffisant sur le disque"
                                         << "Disque plein";
    QTest::newRow("file size limit: too large, and disk full for the run-time")
        << EFBIG << "Le fichier est trop volumineux"
        << "Disque plein";
    QTest::newRow("missing folder: a reason, no run-time text")
        << ENOENT << "Le chemin d'accès spécifié est introuvable" << QStringLiteral("Erreur E/S %1").arg(ENOENT);
    QTest::newRow("a folder at the name: access refused for the system only")
        << EISDIR << "Accès refusé" << QStringLiteral("Erreur E/S %1").arg(EISDIR);
    QTest::newRow("read-only medium") << EROFS << "Le support est protégé en écriture"
                                      << QStringLiteral("Erreur E/S %1").arg(EROFS);
    QTest::newRow("name too long") << ENAMETOOLONG << "Le nom de fichier est trop long"
                                   << QStringLiteral("Erreur E/S %1").arg(ENAMETOOLONG);
    // What writing a file can meet besides, each named in French.
    const struct
    {
        int error;
        const char *text;
    } named[] = {
        {EIO, "Erreur d'entrée/sortie sur le périphérique"},
        {ELOOP, "Trop de liens symboliques imbriqués"},
        {EXDEV, "Le fichier ne peut pas être déplacé vers un autre système de fichiers"},
        {EEXIST, "Le fichier existe déjà"},
        {EMFILE, "Trop de fichiers ouverts"},
        {ENFILE, "Trop de fichiers ouverts dans le système"},
        {ENOMEM, "Mémoire insuffisante"},
        {ETXTBSY, "Le fichier est utilisé par un autre processus"},
        {EBUSY, "Le périphérique ou la ressource est occupé"},
        {EAGAIN, "La ressource est temporairement indisponible"},
        {EINTR, "L'opération a été interrompue"},
        {EINVAL, "Paramètre incorrect"},
        {EOPNOTSUPP, "Opération non prise en charge par le système de fichiers"},
        {ENOSYS, "Fonction non prise en charge par le système"},
        {ENXIO, "Périphérique introuvable"},
        {ENODEV, "Périphérique introuvable"},
        {EMLINK, "Trop de liens vers le fichier"},
        {ESTALE, "Le fichier n'est plus accessible sur le serveur"},
        {ENOTCONN, "Le système de fichiers n'est plus connecté"},
        {ETIMEDOUT, "Le délai d'attente est dépassé"},
        {EBADF, "Descripteur de fichier incorrect"},
    };
    for (const auto &row : named)
        QTest::addRow("%s: a reason of its own", strerrorname_np(row.error))
            << row.error << QString::fromUtf8(row.text) << QStringLiteral("Erreur E/S %1").arg(row.error);
    QTest::newRow("any other code: its number in both wordings")
        << EHWPOISON << QStringLiteral("Erreur système %1").arg(EHWPOISON)
        << QStringLiteral("Erreur E/S %1").arg(EHWPOISON);
}

void TestFileErrorText::texts()
{
    QFETCH(int, error);
    QFETCH(QString, systemReason);
    QFETCH(QString, runTimeIo);
    QCOMPARE(fileErrorText(error, FileErrorWording::SystemReason), systemReason);
    QCOMPARE(fileErrorText(error, FileErrorWording::InputOutputCode), runTimeIo);
}

// Over every code the system defines and beyond: never the C library's own
// text (English, its text in the C locale), and a code of no text of its
// own is named by its number.
void TestFileErrorText::everyCodeInFrench()
{
    const locale_t english = ::newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    QVERIFY(english != locale_t(nullptr));
    const auto release = qScopeGuard([english] { ::freelocale(english); });
    for (int error = 1; error <= 200; ++error) {
        const QString reason = fileErrorText(error, FileErrorWording::SystemReason);
        const QString io = fileErrorText(error, FileErrorWording::InputOutputCode);
        const QByteArray where = "errno " + QByteArray::number(error) + ": " + reason.toUtf8();
        QVERIFY2(reason != QString::fromUtf8(::strerror_l(error, english)), where);
        QVERIFY2(!reason.startsWith(u"Erreur système ") || reason == QStringLiteral("Erreur système %1").arg(error),
                 where);
        QVERIFY2(!io.startsWith(u"Erreur E/S ") || io == QStringLiteral("Erreur E/S %1").arg(error), where);
    }
}

} // namespace jourmois

QTEST_GUILESS_MAIN(jourmois::TestFileErrorText)
#include "tst_fileerrortext.moc"
