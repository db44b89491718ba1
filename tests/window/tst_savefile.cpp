// SPDX-License-Identifier: GPL-3.0-or-later
// "Enregistrer": the save dialog, the name given to the file, the BMP written
// from the whole surface, and what a failure leaves behind.
#include "dialogtesting.h"
#include "filesizelimit.h"
#include "testfiles.h"

#include "files/atomicfile.h"
#include "window/errorbox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

namespace jourmois {

namespace {

// What the save dialog showed when it opened.
struct SaveDialogSeen
{
    bool shown = false;
    QString name;        // the file name field
    QString directory;   // the folder it shows
    QStringList filters; // as the file type list shows them
};

// Types `name` into the next save dialog's name field and confirms with
// Enter; cancels with Esc when `name` is null. `beforeConfirm` runs just
// before the confirmation.
void answerSaveDialog(const QString &name, SaveDialogSeen *seen = nullptr, std::function<void()> beforeConfirm = {})
{
    whenDialog<QFileDialog>([=](QFileDialog *dialog) {
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!edit)
            return; // left for UnansweredDialogs, which names it
        if (seen) {
            seen->shown = true;
            seen->name = edit->text();
            seen->directory = dialog->directory().absolutePath();
            if (auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo")))
                for (int k = 0; k < types->count(); ++k)
                    seen->filters << types->itemText(k);
        }
        if (name.isNull()) {
            QTest::keyClick(edit, Qt::Key_Escape);
            return;
        }
        edit->setText(name);
        if (beforeConfirm)
            beforeConfirm();
        qDebug() << "text" << edit->text() << "popup" << QApplication::activePopupWidget() << edit->hasFocus();
        for (auto *b : dialog->findChildren<QPushButton *>())
            qDebug() << b->text() << b->isEnabled() << b->isDefault();
        QTest::keyClick(edit, Qt::Key_Return);
        qDebug() << "after" << dialog->isVisible() << QApplication::activePopupWidget() << edit->text();
    });
}

quint32 le32(const QByteArray &bytes, int at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

quint16 le16(const QByteArray &bytes, int at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

// The file is a Windows BMP of the whole surface: the 14-byte file header,
// the 40-byte information header, uncompressed pixels without a colour
// table, bottom row first, rows padded to 4 bytes; and it reads back as the
// surface, pixel for pixel.
void verifyBmpOfSurface(const QString &path, const QImage &surface)
{
    const QByteArray bytes = contents(path);
    QVERIFY(bytes.size() > 54);
    QCOMPARE(bytes.left(2), QByteArray("BM"));
    QCOMPARE(le32(bytes, 2), quint32(bytes.size()));
    QCOMPARE(le32(bytes, 6), 0u);   // two reserved words
    QCOMPARE(le32(bytes, 10), 54u); // pixels right after the headers
    QCOMPARE(le32(bytes, 14), 40u);
    QCOMPARE(int(le32(bytes, 18)), 1600);
    QCOMPARE(int(le32(bytes, 22)), 1200); // positive: bottom row first
    const int bits = le16(bytes, 28);
    QVERIFY(bits == 24 || bits == 32);
    QCOMPARE(le32(bytes, 30), 0u); // uncompressed
    const int rowBytes = (1600 * bits / 8 + 3) / 4 * 4;
    QCOMPARE(bytes.size(), 54 + rowBytes * 1200);

    QImage read(path, "BMP");
    QCOMPARE(read.size(), QSize(1600, 1200));
    QCOMPARE(read.convertToFormat(QImage::Format_RGB32), surface.convertToFormat(QImage::Format_RGB32));
}

} // namespace

class TestSaveFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void savedName_data();
    void savedName();
    void existingFileReplacedWithoutAQuestion_data();
    void existingFileReplacedWithoutAQuestion();
    void dialogKeepsTheLastName();
    void cancelSavesNothing();
    void fileThatCannotBeCreated_data();
    void fileThatCannotBeCreated();
    void failedWriteKeepsTheEarlierFile();
    void completerGoneWithTheDialog();

private:
    std::unique_ptr<UnansweredDialogs> m_unanswered;
};

void TestSaveFile::initTestCase()
{
    // The process ignores a file size limit's signal as main() has it do.
    ignoreFileSizeSignal();
    m_unanswered = std::make_unique<UnansweredDialogs>();
}

// Each test starts with no dialog closed unanswered and no answer waiting.
void TestSaveFile::init()
{
    m_unanswered->closed.clear();
    dropPendingAnswers();
}

void TestSaveFile::savedName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    QTest::newRow("no extension: .bmp appended") << "annee"
                                                 << "annee.bmp";
    QTest::newRow(".bmp kept") << "annee.bmp"
                               << "annee.bmp";
    QTest::newRow(".BMP kept as typed") << "annee.BMP"
                                        << "annee.BMP";
    QTest::newRow(".Bmp kept as typed") << "annee.Bmp"
                                        << "annee.Bmp";
    QTest::newRow("another extension: .bmp appended") << "a.png"
                                                      << "a.png.bmp";
    QTest::newRow("bmp without the dot: .bmp appended") << "annee_bmp"
                                                        << "annee_bmp.bmp";
    QTest::newRow("a name with spaces and accents") << "l'année 2024"
                                                    << "l'année 2024.bmp";
}

// The file gets the name typed, with ".bmp" appended unless it ends in
// ".bmp" in any case; it holds the whole surface; nothing is redrawn.
void TestSaveFile::savedName()
{
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    fixture.settle();
    // Beyond the page the surface keeps what earlier drawings left there.
    calendar.redrawPage();
    const QImage before = calendar.surface().copy();
    QSignalSpy drawn(&calendar, &CalendarWindow::drawn);

    answerSaveDialog(typed);
    runCommand(menuAction(calendar, QStringLiteral("&Enregistrer")));

    QCOMPARE(m_unanswered->closed, QStringList());
    QCOMPARE(entries(fixture.dirPath()), QStringList{saved});
    verifyBmpOfSurface(fixture.path(saved), before);
    // Beyond everything ever drawn, white.
    const QImage read(fixture.path(saved), "BMP");
    QCOMPARE(read.pixel(1599, 1199), QRgb(0xFFFFFFFF));
    QCOMPARE(read.pixel(800, 1199), QRgb(0xFFFFFFFF));
    QCOMPARE(drawn.count(), 0);
    QCOMPARE(calendar.surface(), before);
}

void TestSaveFile::existingFileReplacedWithoutAQuestion_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("typed with its extension") << "annee.bmp";
    QTest::newRow("extension appended") << "annee";
}

void TestSaveFile::existingFileReplacedWithoutAQuestion()
{
    QFETCH(QString, typed);
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    fixture.settle();
    const QString path = fixture.path(QStringLiteral("annee.bmp"));
    putFile(path, QByteArray(10 * 1000 * 1000, 'x')); // longer than the new file

    answerSaveDialog(typed);
    runCommand(menuAction(calendar, QStringLiteral("&Enregistrer")));

    QCOMPARE(m_unanswered->closed, QStringList()); // no question asked
    QCOMPARE(entries(fixture.dirPath()), QStringList{QStringLiteral("annee.bmp")});
    verifyBmpOfSurface(path, calendar.surface());
}

// The dialog has the one filter, and opens with the name last saved, ".bmp"
// included, in its folder.
void TestSaveFile::dialogKeepsTheLastName()
{
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    fixture.settle();
    QVERIFY(QDir(fixture.dirPath()).mkdir(QStringLiteral("images")));

    SaveDialogSeen first;
    answerSaveDialog(QStringLiteral("images/annee"), &first);
    runCommand(menuAction(calendar, QStringLiteral("&Enregistrer")));
    QVERIFY(first.shown);
    QCOMPARE(first.filters, QStringList{QStringLiteral("Fichier BMP")});
    QCOMPARE(first.name, QString());
    QCOMPARE(first.directory, QDir(fixture.dirPath()).canonicalPath());
    QVERIFY(QFile::exists(fixture.path(QStringLiteral("images/annee.bmp"))));

    SaveDialogSeen second;
    answerSaveDialog(QString(), &second);
    runCommand(menuAction(calendar, QStringLiteral("&Enregistrer")));
    QCOMPARE(second.name, QStringLiteral("annee.bmp"));
    QCOMPARE(QDir(second.directory).canonicalPath(), QDir(fixture.path(QStringLiteral("images"))).canonicalPath());

    // A name that ends in .bmp comes back as it was typed.
    answerSaveDialog(QStringLiteral("autre.BMP"));
    runCommand(menuAction(calendar, QStringLiteral("&Enregistrer")));
    answerSaveDialog(QString(), &second);
    runCommand(menuAction(calendar, QStringLiteral("&Enregistrer")));
    QCOMPARE(second.name, QStringLiteral("autre.BMP"));
    QCOMPARE(entries(fixture.path(QStringLiteral("images"))),
             (QStringList{QStringLiteral("annee.bmp"), QStringLiteral("autre.BMP")}));
}

void TestSaveFile::cancelSavesNothing()
{
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    fixture.settle();
    QSignalSpy drawn(&calendar, &CalendarWindow::drawn);
    SaveDialogSeen seen;
    answerSaveDialog(QString(), &seen);
    runCommand(menuAction(calendar, QStringLiteral("&Enregistrer")));
    QVERIFY(seen.shown);
    QCOMPARE(entries(fixture.dirPath()), QStringList());
    QCOMPARE(drawn.count(), 0);
}

void TestSaveFile::fileThatCannotBeCreated_data()
{
    QTest::addColumn<QString>("typed");  // relative to the start-up directory
    QTest::addColumn<QString>("target"); // the full name shown
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder that does not exist") << "missing/annee"
                                                << "missing/annee.bmp"
                                                << "Le chemin d'accès spécifié est introuvable";
    QTest::newRow("a file where the folder should be") << "plain/annee"
                                                       << "plain/annee.bmp"
                                                       << "Le chemin d'accès spécifié est introuvable";
    QTest::newRow("a folder at the name") << "dossier"
                                          << "dossier.bmp"
                                          << "Accès refusé";
}

// The standard error box gives the full name and the system's reason; the
// page stays as it was and no file is left.
void TestSaveFile::fileThatCannotBeCreated()
{
    QFETCH(QString, typed);
    QFETCH(QString, target);
    QFETCH(QString, reason);
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    fixture.settle();
    putFile(fixture.path(QStringLiteral("plain")), "x");
    QVERIFY(QDir(fixture.dirPath()).mkdir(QStringLiteral("dossier.bmp")));
    const QStringList before = entries(fixture.dirPath());
    const QImage page = calendar.surface().copy();
    QSignalSpy drawn(&calendar, &CalendarWindow::drawn);

    ShownBox error;
    answerSaveDialog(fixture.path(typed), nullptr, [&error] { answerMessageBox(error); });
    runCommand(menuAction(calendar, QStringLiteral("&Enregistrer")));

    QVERIFY(error.shown);
    QCOMPARE(error.text,
             QStringLiteral("Impossible de créer le fichier \"%1\". %2.").arg(fixture.path(target), reason));
    QCOMPARE(error.caption, applicationTitle());
    QCOMPARE(error.icon, QMessageBox::Critical);
    QCOMPARE(error.buttons, 1);
    QCOMPARE(drawn.count(), 0);
    QCOMPARE(calendar.surface(), page);
    QCOMPARE(entries(fixture.dirPath()), before);
    QCOMPARE(entries(fixture.path(QStringLiteral("dossier.bmp"))), QStringList());
    QCOMPARE(contents(fixture.path(QStringLiteral("plain"))), QByteArray("x"));
    QCOMPARE(m_unanswered->closed, QStringList());
}

// A write that fails after the file was created reports the stream error and
// leaves the earlier file whole, and no temporary file beside it.
void TestSaveFile::failedWriteKeepsTheEarlierFile()
{
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    fixture.settle();
    const QString path = fixture.path(QStringLiteral("annee.bmp"));
    answerSaveDialog(QStringLiteral("annee"));
    runCommand(menuAction(calendar, QStringLiteral("&Enregistrer")));
    const QByteArray earlier = contents(path);
    QVERIFY(earlier.size() > 54);

    runCommand(menuAction(calendar, QStringLiteral("&Vertical"))); // the page changes
    QSignalSpy drawn(&calendar, &CalendarWindow::drawn);
    const QImage page = calendar.surface().copy();
    FileSizeLimit limit;
    ShownBox error;
    answerSaveDialog(QStringLiteral("annee"), nullptr, [&] {
        limit.impose(64 * 1024);
        answerMessageBox(error, [&] { limit.lift(); });
    });
    runCommand(menuAction(calendar, QStringLiteral("&Enregistrer")));
    limit.lift();

    QVERIFY(error.shown);
    QCOMPARE(error.text, QStringLiteral("Erreur d'écriture dans le flux."));
    QCOMPARE(error.icon, QMessageBox::Critical);
    QCOMPARE(drawn.count(), 0);
    QCOMPARE(calendar.surface(), page);
    QVERIFY(contents(path) == earlier);
    QCOMPARE(entries(fixture.dirPath()), QStringList{QStringLiteral("annee.bmp")});

    // Without the limit the same save goes through.
    answerSaveDialog(QStringLiteral("annee"));
    runCommand(menuAction(calendar, QStringLiteral("&Enregistrer")));
    verifyBmpOfSurface(path, page);
    QCOMPARE(m_unanswered->closed, QStringList());
}

// A name whose start matches a file in its folder, the dialog confirmed
// while the name field's completer shows its list of matches (Enter does
// that once the folder's listing is in). After the dialog has closed
// nothing of it may show or hold the keyboard, also once the folder is
// listed anew with the saved file (the completer may bring its list up at
// each listing): the page's keys work.
void TestSaveFile::completerGoneWithTheDialog()
{
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    fixture.settle();
    const QString folder = fixture.path(QStringLiteral("images"));
    QVERIFY(QDir(fixture.dirPath()).mkdir(QStringLiteral("images")));
    putFile(folder + QStringLiteral("/old.bmp"), "x");

    bool listShown = false;
    QPointer<QFileSystemModel> model;
    whenDialog<QFileDialog>([&](QFileDialog *dialog) {
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        model = dialog->findChild<QFileSystemModel *>();
        if (!edit || !model)
            return; // left for UnansweredDialogs, which names it
        edit->setFocus();
        QTest::keyClicks(edit, folder + QStringLiteral("/ol"));
        listShown = QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; });
        // Closed with the typed name as its choice, as Enter closes it (the
        // file list marks each folder the typed path went through).
        for (auto *view : dialog->findChildren<QAbstractItemView *>())
            if (view->window() == dialog)
                view->clearSelection();
        static_cast<QDialog *>(dialog)->done(QDialog::Accepted);
    });
    runCommand(menuAction(calendar, QStringLiteral("&Enregistrer")));

    QVERIFY(listShown);
    const QString saved = folder + QStringLiteral("/ol.bmp");
    QVERIFY(QFile::exists(saved));
    QCOMPARE(m_unanswered->closed, QStringList());
    QVERIFY(model);
    QTRY_VERIFY(model->index(saved).isValid());
    QTest::qWait(100);
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    for (QWidget *widget : QApplication::topLevelWidgets())
        QVERIFY2(widget == &calendar || !widget->isVisible(), widget->metaObject()->className());
    // A key to the window, as the window system gives it, steps the year.
    const int year = shownYear(calendar);
    QTest::keyClick(calendar.windowHandle(), Qt::Key_PageDown);
    QCOMPARE(shownYear(calendar), year + 1);

    // Opened again, the field completes as before.
    listShown = false;
    whenDialog<QFileDialog>([&](QFileDialog *dialog) {
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!edit)
            return;
        edit->clear();
        edit->setFocus();
        QTest::keyClicks(edit, folder + QStringLiteral("/ol"));
        listShown = QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; });
        static_cast<QDialog *>(dialog)->done(QDialog::Rejected);
    });
    runCommand(menuAction(calendar, QStringLiteral("&Enregistrer")));
    QVERIFY(listShown);
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
}

} // namespace jourmois

QTEST_MAIN(jourmois::TestSaveFile)
#include "tst_savefile.moc"
