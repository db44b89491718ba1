// SPDX-License-Identifier: GPL-3.0-or-later
// The program writes its settings file and what the user saves or prints,
// nothing else: no state of Qt's own dialogs (the file dialog's history and
// folders) in the user's configuration. The whole test runs with a private
// home, configuration, cache, data and runtime folder, and compares every
// file and folder under them and in the start-up folder before and after a
// run of the window.
#include "dialogtesting.h"

#include <QDirIterator>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QSet>
#include <QTest>

#include <cstdlib>

namespace jourmois {

namespace {

// The private folders, made before the application so that Qt takes them.
QString &privateRoot()
{
    static QString root;
    return root;
}

// Every file and folder under `folder`, by its path from there.
QSet<QString> entriesUnder(const QString &folder)
{
    QSet<QString> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries.insert(QDir(folder).relativeFilePath(it.next()));
    return entries;
}

// The paths in order, one string, so that a failure names them.
QString sorted(const QSet<QString> &set)
{
    QStringList list(set.begin(), set.end());
    list.sort();
    return list.join(u' ');
}

} // namespace

class TestOwnFiles : public QObject
{
    Q_OBJECT

public:
    static void initMain();

private slots:
    void cleanup();
    void cleanupTestCase();

    void writesOnlyItsOwnFiles_data();
    void writesOnlyItsOwnFiles();
};

void TestOwnFiles::initMain()
{
    // A folder of the test's own under the system's temporary folder.
    QByteArray root = QDir::tempPath().toLocal8Bit() + "/tst_ownfiles-XXXXXX";
    if (!::mkdtemp(root.data()))
        qFatal("cannot make a private folder under %s", qPrintable(QDir::tempPath()));
    privateRoot() = QString::fromLocal8Bit(root);
    const QDir dir(privateRoot());
    for (const char *folder : {"home/.config", "home/.cache", "home/.local/share", "runtime", "tmp"})
        dir.mkpath(QString::fromLatin1(folder));
    QFile::setPermissions(dir.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", QFile::encodeName(dir.filePath(QStringLiteral("home"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("home/.config"))));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.filePath(QStringLiteral("home/.cache"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("home/.local/share"))));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.filePath(QStringLiteral("runtime"))));
    // The start-up folder of each run lies here too.
    qputenv("TMPDIR", QFile::encodeName(dir.filePath(QStringLiteral("tmp"))));
}

void TestOwnFiles::cleanup()
{
    dropPendingAnswers();
}

void TestOwnFiles::cleanupTestCase()
{
    QDir(privateRoot()).removeRecursively();
}

void TestOwnFiles::writesOnlyItsOwnFiles_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("startFolder"); // what is new in it, sorted

    const QString settings = QStringLiteral("jourmois.ini");
    QTest::newRow("quit") << QString() << QStringList{settings};
    QTest::newRow("save a picture, quit")
        << QStringLiteral("save") << QStringList{QStringLiteral("annee.bmp"), settings};
    QTest::newRow("print to a file, quit")
        << QStringLiteral("print") << QStringList{settings, QStringLiteral("page.pdf")};
}

void TestOwnFiles::writesOnlyItsOwnFiles()
{
    QFETCH(QString, action);
    QFETCH(QStringList, startFolder);

    const QSet<QString> before = entriesUnder(privateRoot());
    QString startPath;
    {
        UnansweredDialogs unanswered;
        WindowFixture fixture;
        startPath = fixture.dirPath();
        CalendarWindow &calendar = *fixture.calendar;
        fixture.settle();
        if (action == QLatin1String("save")) {
            bool answered = false;
            whenDialog<QFileDialog>([&](QFileDialog *dialog) {
                auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                if (!edit)
                    return;
                answered = true;
                edit->setText(fixture.path(QStringLiteral("annee")));
                QTest::keyClick(edit, Qt::Key_Return);
            });
            runCommand(menuAction(calendar, QStringLiteral("&Enregistrer")));
            QVERIFY(answered);
        } else if (action == QLatin1String("print")) {
            calendar.printer().setOutputFormat(QPrinter::PdfFormat);
            calendar.printer().setOutputFileName(fixture.path(QStringLiteral("page.pdf")));
            bool answered = false;
            whenDialog<QPrintDialog>([&](QPrintDialog *dialog) {
                answered = true;
                dialog->accept();
            });
            runCommand(menuAction(calendar, QStringLiteral("&Imprimer")));
            QVERIFY(answered);
        }
        // « Quitter » closes the window, which writes the settings; the
        // window and its dialogs then go, as at the program's end.
        runCommand(menuAction(calendar, QStringLiteral("&Quitter")));
        QVERIFY(!calendar.isVisible());
        QCOMPARE(unanswered.closed, QStringList());
        fixture.calendar.reset();

        QCOMPARE(sorted(entriesUnder(startPath)), startFolder.join(u' '));
    }
    // Outside the start-up folder, which the fixture removes, nothing new.
    QSet<QString> added = entriesUnder(privateRoot()) - before;
    const QString start = QDir(privateRoot()).relativeFilePath(startPath);
    added.removeIf([&](const QString &path) { return path == start || path.startsWith(start + u'/'); });
    QCOMPARE(sorted(added), QString());
}

} // namespace jourmois

QTEST_MAIN(jourmois::TestOwnFiles)
#include "tst_ownfiles.moc"
