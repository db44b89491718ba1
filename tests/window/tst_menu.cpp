// SPDX-License-Identifier: GPL-3.0-or-later
// The context menu and its commands, driven through the real Qt dialogs:
// the items and their marks, the year entry, the font, today, printing, the
// credit and quitting. Saving the picture is in tst_savefile.
#include "dialogtesting.h"
#include "testfiles.h"

#include "page/geometry.h"
#include "page/pagecanvas.h"
#include "page/yearpage.h"
#include "window/errorbox.h"
#include "window/pageview.h"
#include "window/translations.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <functional>

Q_DECLARE_METATYPE(Qt::MouseButton)

namespace jourmois {

namespace {

// The banner of the default page (w 27, h 25), frame included.
constexpr QRect bannerBox(4, 4, 28 * 27 + 13, 26);

void pressAndRelease(CalendarWindow &calendar, QPoint at)
{
    QTest::mousePress(calendar.pageView(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(calendar.pageView(), Qt::LeftButton, {}, at);
}

// A caption without its access-letter marker, and the letter it marks.
QString plainCaption(const QString &text)
{
    QString plain = text;
    return plain.remove(QLatin1Char('&'));
}

QChar accessLetter(const QString &text)
{
    const qsizetype at = text.indexOf(QLatin1Char('&'));
    return at >= 0 && at + 1 < text.size() ? text.at(at + 1).toLower() : QChar();
}

// The buttons of a dialog's button box, texts without access markers.
QStringList buttonTexts(QWidget *dialog)
{
    QStringList texts;
    if (auto *box = dialog->findChild<QDialogButtonBox *>())
        for (QAbstractButton *button : box->buttons())
            texts << plainCaption(button->text());
    return texts;
}

// What the year dialog looked like, and the answer given to it.
struct YearDialogSeen
{
    bool shown = false;
    QString caption;
    QString prompt;
    QString initialText;
    QStringList buttons;
};

// Types `text` into the next year dialog and confirms with Enter, or cancels
// with Esc when `text` is null.
void answerYearDialog(const QString &text, YearDialogSeen *seen = nullptr)
{
    whenDialog<QInputDialog>([text, seen](QInputDialog *dialog) {
        auto *edit = dialog->findChild<QLineEdit *>();
        if (!edit)
            return; // left for UnansweredDialogs, which names it
        if (seen) {
            seen->shown = true;
            seen->caption = dialog->windowTitle();
            seen->prompt = dialog->labelText();
            seen->initialText = edit->text();
            seen->buttons = buttonTexts(dialog);
        }
        if (text.isNull()) {
            QTest::keyClick(edit, Qt::Key_Escape);
        } else {
            QTest::keyClicks(edit, text);
            QTest::keyClick(edit, Qt::Key_Return);
        }
    });
}

// The family the page's text is not in, to pick in the font dialog.
QString anotherFamily()
{
    const QString current = PageCanvas::defaultFontName();
    for (const QString &family :
         {QStringLiteral("DejaVu Serif"), QStringLiteral("Nimbus Roman"), QStringLiteral("DejaVu Sans Mono")})
        if (family != current && QFontDatabase::hasFamily(family))
            return family;
    for (const QString &family : QFontDatabase::families())
        if (family != current && !QFontDatabase::isPrivateFamily(family))
            return family;
    return {};
}

} // namespace

class TestMenu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void menuItems();
    void pairsKeepOneMark_data();
    void pairsKeepOneMark();
    void rightReleaseOpensTheMenuAndKeysRunAnItem();
    void onlyARightReleaseOnThePageOpensTheMenu_data();
    void onlyARightReleaseOnThePageOpensTheMenu();

    void yearDialog();
    void yearEntry_data();
    void yearEntry();
    void yearOutsideTheArrowsBand_data();
    void yearOutsideTheArrowsBand();

    void fontCancelRedrawsUnchanged();
    void fontConfirmTakesTheFace();

    void todayBringsTheCurrentYearBack();

    void printThroughTheDialog();
    void unusablePrinterReported();

    void credit();

    void shownKeysAreNoCaptions();
    void quitClosesTheWindow();

    void standardDialogsSpeakFrench();

private:
    bool m_french = false;
    std::unique_ptr<UnansweredDialogs> m_unanswered;
};

void TestMenu::initTestCase()
{
    m_french = installFrenchTranslations();
    m_unanswered = std::make_unique<UnansweredDialogs>();
}

// Each test starts with no dialog closed unanswered and no answer waiting.
void TestMenu::init()
{
    m_unanswered->closed.clear();
    dropPendingAnswers();
}

// The key shown beside an item, as the menu writes it, is never the caption
// of an item of the menu or its submenus: Home, right above « Dimanche »
// ▸ « Début », is « Origine ».
void TestMenu::shownKeysAreNoCaptions()
{
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    QStringList captions;
    QList<QAction *> items;
    const std::function<void(const QMenu *)> collect = [&](const QMenu *menu) {
        for (QAction *action : menu->actions()) {
            captions << plainCaption(action->text());
            items << action;
            if (action->menu())
                collect(action->menu());
        }
    };
    collect(calendar.contextMenu());
    QCOMPARE(menuAction(calendar, QStringLiteral("&Aujourd'hui"))->shortcut().toString(QKeySequence::NativeText),
             QStringLiteral("Origine"));
    for (const QAction *action : std::as_const(items)) {
        const QString shown = action->shortcut().toString(QKeySequence::NativeText);
        QVERIFY2(shown.isEmpty() || !captions.contains(shown, Qt::CaseInsensitive),
                 qPrintable(QStringLiteral("%1 shows the key %2").arg(action->text(), shown)));
    }
}

void TestMenu::menuItems()
{
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;

    struct Item
    {
        QAction *action;
        QString caption;
        bool checkable;
        bool checked;
    };
    const QList<Item> top = {
        {menuAction(calendar, QStringLiteral("&Aujourd'hui")), QStringLiteral("Aujourd'hui"), false, false},
        {menuAction(calendar, QStringLiteral("A&nnée")), QStringLiteral("Année"), false, false},
        {menuAction(calendar, QStringLiteral("&Police")), QStringLiteral("Police"), false, false},
        {menuAction(calendar, QStringLiteral("&Enregistrer")), QStringLiteral("Enregistrer"), false, false},
        {menuAction(calendar, QStringLiteral("&Imprimer")), QStringLiteral("Imprimer"), false, false},
        {menuAction(calendar, QStringLiteral("&Dimanche")), QStringLiteral("Dimanche"), false, false},
        {menuAction(calendar, QStringLiteral("&Semaine")), QStringLiteral("Semaine"), false, false},
        {menuAction(calendar, QStringLiteral("&Crédit")), QStringLiteral("Crédit"), false, false},
        {menuAction(calendar, QStringLiteral("&Quitter")), QStringLiteral("Quitter"), false, false},
    };
    const QList<Item> sunday = {
        {menuAction(calendar, QStringLiteral("&Début")), QStringLiteral("Début"), true, false},
        {menuAction(calendar, QStringLiteral("&Fin")), QStringLiteral("Fin"), true, true},
    };
    const QList<Item> week = {
        {menuAction(calendar, QStringLiteral("&Horizontal")), QStringLiteral("Horizontal"), true, true},
        {menuAction(calendar, QStringLiteral("&Vertical")), QStringLiteral("Vertical"), true, false},
    };

    const auto check = [](QMenu *menu, const QList<Item> &items) {
        const QList<QAction *> actions = menu->actions();
        QCOMPARE(actions.size(), items.size());
        QSet<QChar> letters;
        for (int i = 0; i < items.size(); ++i) {
            QCOMPARE(actions[i], items[i].action);
            QCOMPARE(plainCaption(actions[i]->text()), items[i].caption);
            QCOMPARE(actions[i]->text().count(QLatin1Char('&')), 1);
            const QChar letter = accessLetter(actions[i]->text());
            QVERIFY2(letter.isLetter(), qPrintable(actions[i]->text()));
            QVERIFY2(!letters.contains(letter), qPrintable(actions[i]->text()));
            letters.insert(letter);
            QCOMPARE(actions[i]->isCheckable(), items[i].checkable);
            QCOMPARE(actions[i]->isChecked(), items[i].checked);
            QCOMPARE(actions[i]->menu() != nullptr,
                     items[i].caption == QLatin1String("Dimanche") || items[i].caption == QLatin1String("Semaine"));
        }
    };
    check(calendar.contextMenu(), top);
    check(menuAction(calendar, QStringLiteral("&Dimanche"))->menu(), sunday);
    check(menuAction(calendar, QStringLiteral("&Semaine"))->menu(), week);
    QCOMPARE(calendar.sundayPosition(), SundayPosition::End);
    QCOMPARE(calendar.weekLayout(), WeekLayout::Rows);
}

void TestMenu::pairsKeepOneMark_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::newRow("Début, Début again, Fin, Fin again")
        << QStringList{"m_sundayFirstAction", "m_sundayFirstAction", "m_sundayLastAction", "m_sundayLastAction"};
    QTest::newRow("Fin while already at the end, then Début")
        << QStringList{"m_sundayLastAction", "m_sundayFirstAction"};
    QTest::newRow("Vertical, Vertical again, Horizontal, Horizontal again")
        << QStringList{"m_weeksInColumnsAction", "m_weeksInColumnsAction", "m_weeksInRowsAction",
                       "m_weeksInRowsAction"};
    QTest::newRow("pairs are independent")
        << QStringList{"m_sundayFirstAction", "m_weeksInColumnsAction", "m_sundayLastAction", "m_weeksInRowsAction",
                       "m_weeksInColumnsAction"};
}

// Each click leaves exactly one mark in its pair, on the item clicked, leaves
// the other pair alone, and redraws once.
void TestMenu::pairsKeepOneMark()
{
    QFETCH(QStringList, clicks);
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    fixture.settle();
    const QMap<QString, QAction *> items = {
        {"m_sundayFirstAction", menuAction(calendar, QStringLiteral("&Début"))},
        {"m_sundayLastAction", menuAction(calendar, QStringLiteral("&Fin"))},
        {"m_weeksInRowsAction", menuAction(calendar, QStringLiteral("&Horizontal"))},
        {"m_weeksInColumnsAction", menuAction(calendar, QStringLiteral("&Vertical"))}};

    bool sundayFirst = false;
    bool vertical = false;
    for (const QString &click : clicks) {
        QSignalSpy drawn(&calendar, &CalendarWindow::drawn);
        runCommand(items[click]);
        if (click == "m_sundayFirstAction" || click == "m_sundayLastAction")
            sundayFirst = click == "m_sundayFirstAction";
        else
            vertical = click == "m_weeksInColumnsAction";
        QCOMPARE(drawn.count(), 1);
        QCOMPARE(menuAction(calendar, QStringLiteral("&Début"))->isChecked(), sundayFirst);
        QCOMPARE(menuAction(calendar, QStringLiteral("&Fin"))->isChecked(), !sundayFirst);
        QCOMPARE(menuAction(calendar, QStringLiteral("&Vertical"))->isChecked(), vertical);
        QCOMPARE(menuAction(calendar, QStringLiteral("&Horizontal"))->isChecked(), !vertical);
        QCOMPARE(calendar.sundayPosition(), sundayFirst ? SundayPosition::Start : SundayPosition::End);
        QCOMPARE(calendar.weekLayout(), vertical ? WeekLayout::Columns : WeekLayout::Rows);
    }
}

// The way a user gets there: right release on the page, the menu opens at
// the mouse; the access letters open "Dimanche" and pick "Début"; the command
// runs once the menus have closed.
void TestMenu::rightReleaseOpensTheMenuAndKeysRunAnItem()
{
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    fixture.settle();

    const QPoint at(120, 100);
    QTest::mouseClick(calendar.pageView(), Qt::RightButton, {}, at);
    QTRY_VERIFY(calendar.contextMenu()->isVisible());
    QCOMPARE(calendar.contextMenu()->pos(), calendar.pageView()->mapToGlobal(at));

    bool menusOpenWhenRun = true;
    connect(&calendar, &CalendarWindow::drawn, &calendar, [&] {
        menusOpenWhenRun = calendar.contextMenu()->isVisible()
            || menuAction(calendar, QStringLiteral("&Dimanche"))->menu()->isVisible();
    });
    QSignalSpy drawn(&calendar, &CalendarWindow::drawn);
    QTest::keyClick(calendar.contextMenu(),
                    accessLetter(menuAction(calendar, QStringLiteral("&Dimanche"))->menu()->title()).toLatin1());
    QTRY_VERIFY(menuAction(calendar, QStringLiteral("&Dimanche"))->menu()->isVisible());
    QTest::keyClick(menuAction(calendar, QStringLiteral("&Dimanche"))->menu(),
                    accessLetter(menuAction(calendar, QStringLiteral("&Début"))->text()).toLatin1());
    QTRY_COMPARE(drawn.count(), 1);
    QVERIFY(!menusOpenWhenRun);
    QVERIFY(!calendar.contextMenu()->isVisible());
    QVERIFY(menuAction(calendar, QStringLiteral("&Début"))->isChecked());
    QVERIFY(!menuAction(calendar, QStringLiteral("&Fin"))->isChecked());
}

void TestMenu::onlyARightReleaseOnThePageOpensTheMenu_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPoint>("at"); // the default client area is 776 × 645
    QTest::addColumn<bool>("opens");
    QTest::newRow("right, on the page") << Qt::RightButton << QPoint(120, 100) << true;
    QTest::newRow("right, the page's last pixel") << Qt::RightButton << QPoint(775, 644) << true;
    // Pressed on the page, released after leaving it: the page still gets
    // the release.
    QTest::newRow("right, left of the page") << Qt::RightButton << QPoint(-1, 100) << false;
    QTest::newRow("right, above the page") << Qt::RightButton << QPoint(120, -1) << false;
    QTest::newRow("right, right of the page") << Qt::RightButton << QPoint(776, 100) << false;
    QTest::newRow("right, below the page") << Qt::RightButton << QPoint(120, 645) << false;
    QTest::newRow("left, on the banner") << Qt::LeftButton << QPoint(388, 15) << false;
    QTest::newRow("middle, on the page") << Qt::MiddleButton << QPoint(120, 100) << false;
}

// The menu opens inside the release's handling, so whether it opened is known
// as soon as the release has been delivered.
void TestMenu::onlyARightReleaseOnThePageOpensTheMenu()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, at);
    QFETCH(bool, opens);
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    fixture.settle();
    QCOMPARE(calendar.pageView()->size(), QSize(776, 645));
    QSignalSpy opening(calendar.contextMenu(), &QMenu::aboutToShow);

    QTest::mousePress(calendar.pageView(), button, {}, QPoint(120, 100));
    QTest::mouseRelease(calendar.pageView(), button, {}, at);

    QCOMPARE(opening.count(), opens ? 1 : 0);
    QCOMPARE(calendar.contextMenu()->isVisible(), opens);
    calendar.contextMenu()->hide();
}

void TestMenu::yearDialog()
{
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    fixture.settle();
    showYear(calendar, 1999);
    const QImage before = calendar.surface().copy();
    QSignalSpy drawn(&calendar, &CalendarWindow::drawn);

    YearDialogSeen seen;
    answerYearDialog(QString(), &seen);
    runCommand(menuAction(calendar, QStringLiteral("A&nnée")));

    QVERIFY(seen.shown);
    QCOMPARE(seen.caption, QStringLiteral("Année"));
    QCOMPARE(seen.prompt, QStringLiteral("Donnez une année"));
    QCOMPARE(seen.initialText, QString());
    QCOMPARE(seen.buttons.size(), 2);
    QVERIFY(seen.buttons.contains(QStringLiteral("OK")));
    QVERIFY(seen.buttons.contains(QStringLiteral("Annuler")));

    // A cancel redraws, and changes nothing.
    QCOMPARE(drawn.count(), 1);
    QCOMPARE(shownYear(calendar), 1999);
    QCOMPARE(calendar.surface(), before);

    // The field holds at most 255 characters: of 251 spaces, "2024" and 45
    // nines typed, the command gets the year 2024 (a field a character
    // longer would give 20249, refused; a character shorter 202).
    answerYearDialog(QString(251, QLatin1Char(' ')) + QStringLiteral("2024") + QString(45, QLatin1Char('9')));
    runCommand(menuAction(calendar, QStringLiteral("A&nnée")));
    QCOMPARE(shownYear(calendar), 2024);
    QCOMPARE(drawn.count(), 2);
}

void TestMenu::yearEntry_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("year"); // 0: refused, silently

    QTest::newRow("accepted: a year of the arrows' band") << "2024" << 2024;
    QTest::newRow("accepted: before the band") << "1582" << 1582;
    QTest::newRow("accepted: the first year") << "1" << 1;
    QTest::newRow("accepted: the last year") << "9999" << 9999;
    QTest::newRow("accepted: hexadecimal with $") << "$7E8" << 2024;
    QTest::newRow("accepted: hexadecimal with 0x") << "0x7e8" << 2024;
    QTest::newRow("accepted: leading spaces and a sign") << "  +2100" << 2100;
    QTest::newRow("refused: not a number") << "abc" << 0;
    QTest::newRow("refused: empty") << "" << 0;
    QTest::newRow("refused: trailing space") << "2024 " << 0;
    QTest::newRow("refused: year 0") << "0" << 0;
    QTest::newRow("refused: year 10000") << "10000" << 0;
    QTest::newRow("refused: year 70000") << "70000" << 0;
    QTest::newRow("refused: negative") << "-1" << 0;
    QTest::newRow("refused: beyond 32 bits") << "4294969320" << 0;
}

// A year 1..9999 is shown from its 1 January; anything else ends the command
// silently: no message, no change, not even a redraw.
void TestMenu::yearEntry()
{
    QFETCH(QString, text);
    QFETCH(int, year);
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    fixture.settle();
    showYear(calendar, 1999);
    calendar.pickDay(std::chrono::year{1999} / 6 / 1);
    const int shownBefore = calendar.shownYear();
    const QImage before = calendar.surface().copy();
    QSignalSpy drawn(&calendar, &CalendarWindow::drawn);

    answerYearDialog(text);
    runCommand(menuAction(calendar, QStringLiteral("A&nnée")));

    if (year) {
        QCOMPARE(drawn.count(), 1);
        QCOMPARE(calendar.shownYear(), year);
        QVERIFY(calendar.surface() != before);
    } else {
        QCOMPARE(drawn.count(), 0);
        QCOMPARE(calendar.shownYear(), shownBefore);
        QCOMPARE(calendar.surface(), before);
    }
    QCOMPARE(calendar.pickedDay(), std::optional<std::chrono::year_month_day>(std::chrono::year{1999} / 6 / 1));
    QCOMPARE(m_unanswered->closed, QStringList());
}

void TestMenu::yearOutsideTheArrowsBand_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QPoint>("arrow");
    QTest::addColumn<int>("after");
    QTest::newRow("1582, down arrow: the band's first year") << "1582" << downArrowZone << 1900;
    QTest::newRow("1582, up arrow: one year up") << "1582" << upArrowZone << 1583;
    QTest::newRow("9999, up arrow: the band's last year") << "9999" << upArrowZone << 2199;
    QTest::newRow("9999, down arrow: one year down") << "9999" << downArrowZone << 9998;
}

// A year entered outside 1900..2199 is shown; the arrows then step from it,
// clamped to that band.
void TestMenu::yearOutsideTheArrowsBand()
{
    QFETCH(QString, text);
    QFETCH(QPoint, arrow);
    QFETCH(int, after);
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    fixture.settle();

    answerYearDialog(text);
    runCommand(menuAction(calendar, QStringLiteral("A&nnée")));
    QCOMPARE(shownYear(calendar), text.toInt());
    pressAndRelease(calendar, arrow);
    QCOMPARE(shownYear(calendar), after);
}

void TestMenu::fontCancelRedrawsUnchanged()
{
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    fixture.settle();
    const QImage before = calendar.surface().copy();
    QSignalSpy drawn(&calendar, &CalendarWindow::drawn);

    bool shown = false;
    whenDialog<QFontDialog>([&](QFontDialog *dialog) {
        shown = true;
        dialog->setCurrentFont(QFont(anotherFamily())); // looked at, then cancelled
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    runCommand(menuAction(calendar, QStringLiteral("&Police")));

    QVERIFY(shown);
    QCOMPARE(drawn.count(), 1);
    QCOMPARE(calendar.fontFamily(), QString());
    QCOMPARE(calendar.surface(), before);
}

// The dialog opens on the page's default face at an em of 11 pixels the
// first time, on the last confirmed font after that; only the face is used.
void TestMenu::fontConfirmTakesTheFace()
{
    const QString family = anotherFamily();
    if (family.isEmpty())
        QSKIP("only one font family installed");
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    fixture.settle();
    const QImage before = calendar.surface().copy();
    QSignalSpy drawn(&calendar, &CalendarWindow::drawn);

    QFont opened;
    whenDialog<QFontDialog>([&](QFontDialog *dialog) {
        opened = dialog->currentFont();
        QFont chosen(family);
        chosen.setPointSize(20);
        dialog->setCurrentFont(chosen);
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    runCommand(menuAction(calendar, QStringLiteral("&Police")));

    QCOMPARE(opened.family(), PageCanvas::defaultFontName());
    // An em of 11 pixels is 8.25 points at 96 dpi, which the dialog's whole
    // point sizes show as 8.
    QCOMPARE(opened.pointSize(), qRound(11 * 72.0 / calendar.logicalDpiY()));
    QCOMPARE(calendar.fontFamily(), family);
    QCOMPARE(drawn.count(), 1);
    QVERIFY(calendar.surface().copy(bannerBox) != before.copy(bannerBox));

    // The size does not reach the page: the page in that face at its own
    // size is the same as the one drawn.
    const QImage confirmed = calendar.surface().copy();
    calendar.redrawPage();
    QCOMPARE(calendar.surface(), confirmed);

    whenDialog<QFontDialog>([&](QFontDialog *dialog) {
        opened = dialog->currentFont();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    runCommand(menuAction(calendar, QStringLiteral("&Police")));
    QCOMPARE(opened.family(), family);
    QCOMPARE(opened.pointSize(), 20);
    QCOMPARE(calendar.fontFamily(), family);
}

// Back to the year of today, with the picked day still picked and today still
// the start-up day.
void TestMenu::todayBringsTheCurrentYearBack()
{
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    fixture.settle();

    // Pick 3 January 2024, then step to 2025.
    const QRect thirdCell(58, 83, 27, 25);
    pressAndRelease(calendar, thirdOfJanuary);
    QCOMPARE(calendar.pickedDay(), std::optional<std::chrono::year_month_day>(std::chrono::year{2024} / 1 / 3));
    QVERIFY(countInk(calendar.surface(), thirdCell, PageColor::green) > 0);
    pressAndRelease(calendar, upArrowZone);
    QCOMPARE(shownYear(calendar), 2025);
    QCOMPARE(countInk(calendar.surface(), thirdCell, PageColor::green), 0);

    // The clock has moved on meanwhile; "today" on the page has not.
    setClock([] { return std::chrono::year{2024} / 3 / 16; });
    QSignalSpy drawn(&calendar, &CalendarWindow::drawn);
    runCommand(menuAction(calendar, QStringLiteral("&Aujourd'hui")));
    QCOMPARE(drawn.count(), 1);
    QCOMPARE(shownYear(calendar), 2024);
    QCOMPARE(calendar.today(), std::chrono::year{2024} / 3 / 15);
    QCOMPARE(calendar.pickedDay(), std::optional<std::chrono::year_month_day>(std::chrono::year{2024} / 1 / 3));
    QVERIFY(countInk(calendar.surface(), thirdCell, PageColor::green) > 0);
}

// The real print dialog, confirmed, prints one page into a PDF file.
void TestMenu::printThroughTheDialog()
{
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    fixture.settle();
    const QString output = fixture.path(QStringLiteral("page.pdf"));
    calendar.printer().setOutputFormat(QPrinter::PdfFormat);
    calendar.printer().setOutputFileName(output);
    calendar.printer().setResolution(600);
    QSignalSpy drawn(&calendar, &CalendarWindow::drawn);

    bool shown = false;
    whenDialog<QPrintDialog>([&](QPrintDialog *dialog) {
        shown = true;
        dialog->accept();
    });
    runCommand(menuAction(calendar, QStringLiteral("&Imprimer")));

    QVERIFY(shown);
    QCOMPARE(m_unanswered->closed, QStringList());
    QCOMPARE(drawn.count(), 0);
    QFile pdf(output);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(pdf.size() > 1000);
    QVERIFY(pdf.read(4) == "%PDF");
    QVERIFY(calendar.printer().docName().isEmpty());

    // The page is stored without loss: no JPEG stream, and the one picture
    // in the file, read back as a PDF reader does, is the client area drawn
    // at the printer's 600 dpi, pixel for pixel (tst_printing has more).
    QVERIFY(!pdf.readAll().contains("/DCTDecode"));
    pdf.close();
    QProcess pdfimages;
    pdfimages.start(QStringLiteral("pdfimages"), {QStringLiteral("-png"), output, fixture.path(QStringLiteral("img"))});
    QVERIFY2(pdfimages.waitForFinished(30000) && pdfimages.exitCode() == 0,
             "pdfimages failed (Debian package poppler-utils)");
    const QStringList images = QDir(fixture.dirPath()).entryList({QStringLiteral("img-*.png")});
    QCOMPARE(images.size(), 1);
    const QImage printed(fixture.path(images.constFirst()));
    QCOMPARE(printed.size(), QSize(4850, 4031));
    QCOMPARE(printed.convertToFormat(QImage::Format_RGB32), calendar.surfaceAtScale(calendar.size(), 6.25));
    for (const QString &image : images)
        QVERIFY(QFile::remove(fixture.path(image)));

    // Cancelled: nothing printed.
    QVERIFY(QFile::remove(output));
    whenDialog<QPrintDialog>([](QPrintDialog *dialog) { dialog->reject(); });
    runCommand(menuAction(calendar, QStringLiteral("&Imprimer")));
    QVERIFY(!QFile::exists(output));
}

// A printer that cannot take the page, here a PDF file in a folder that does
// not exist, is reported in the standard error box; nothing is printed.
void TestMenu::unusablePrinterReported()
{
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    fixture.settle();
    const QString output = fixture.path(QStringLiteral("missing/page.pdf"));
    calendar.printer().setOutputFormat(QPrinter::PdfFormat);
    calendar.printer().setOutputFileName(output);
    QSignalSpy drawn(&calendar, &CalendarWindow::drawn);

    ShownBox error;
    answerMessageBox(error);
    whenDialog<QPrintDialog>([](QPrintDialog *dialog) { dialog->accept(); });
    runCommand(menuAction(calendar, QStringLiteral("&Imprimer")));

    QVERIFY(error.shown);
    QCOMPARE(error.text, QStringLiteral("Imprimante sélectionnée incorrecte."));
    QCOMPARE(error.icon, QMessageBox::Critical);
    QCOMPARE(drawn.count(), 0);
    QCOMPARE(entries(fixture.dirPath()), QStringList());
    QCOMPARE(m_unanswered->closed, QStringList());
}

void TestMenu::credit()
{
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    fixture.settle();

    QList<QUrl> opened;
    bool boxGoneWhenOpened = false;
    calendar.setUrlOpener([&](const QUrl &url) {
        opened << url;
        boxGoneWhenOpened = QApplication::activeModalWidget() == nullptr;
    });
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::Critical;
    QStringList buttons;
    bool openedBeforeDismissed = true;
    whenDialog<QMessageBox>([&](QMessageBox *box) {
        caption = box->windowTitle();
        text = box->text();
        icon = box->icon();
        for (QAbstractButton *button : box->buttons())
            buttons << plainCaption(button->text());
        openedBeforeDismissed = !opened.isEmpty();
        QTest::keyClick(box, Qt::Key_Escape); // Esc works as OK
    });
    QSignalSpy drawn(&calendar, &CalendarWindow::drawn);
    runCommand(menuAction(calendar, QStringLiteral("&Crédit")));

    QCOMPARE(caption, applicationTitle());
    QCOMPARE(caption, QStringLiteral("tst_menu"));
    QCOMPARE(icon, QMessageBox::NoIcon);
    QCOMPARE(buttons, QStringList{QStringLiteral("OK")});
    QVERIFY2(text.startsWith(QStringLiteral("Auteur ")), qPrintable(text));
    const QStringList lines = text.mid(7).split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 2);
    QVERIFY(!lines[0].isEmpty());
    const QUrl address(lines[1]);
    QVERIFY(address.isValid());
    QVERIFY(address.scheme().startsWith(QLatin1String("http")));

    QVERIFY(!openedBeforeDismissed);
    QCOMPARE(opened, QList<QUrl>{address});
    QVERIFY(boxGoneWhenOpened);
    QCOMPARE(drawn.count(), 0);
}

// "Quitter" closes the window, as the window system's close does: the
// settings file is written (what a failed write does, and that closing the
// window ends the program, are tst_windowsettings' and tst_calendarwindow's).
void TestMenu::quitClosesTheWindow()
{
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    fixture.settle();
    runCommand(menuAction(calendar, QStringLiteral("&Début")));
    runCommand(menuAction(calendar, QStringLiteral("&Quitter")));
    QVERIFY(!calendar.isVisible());
    QVERIFY(contents(fixture.path(QStringLiteral("jourmois.ini"))).startsWith("10\r\n"));
}

// Qt's own dialogs speak French, where Qt's French translation is installed.
void TestMenu::standardDialogsSpeakFrench()
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFile::exists(folder + QLatin1String("/qtbase_fr.qm")))
        QSKIP("Qt's French translation is not installed");
    QVERIFY(m_french);

    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    fixture.settle();

    QStringList fontButtons;
    QString fontTitle;
    whenDialog<QFontDialog>([&](QFontDialog *dialog) {
        fontTitle = dialog->windowTitle();
        fontButtons = buttonTexts(dialog);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    runCommand(menuAction(calendar, QStringLiteral("&Police")));
    QVERIFY2(fontButtons.contains(QStringLiteral("Annuler")), qPrintable(fontButtons.join(',')));
    QCOMPARE(fontTitle, QStringLiteral("Choisir une police"));

    QStringList saveButtons;
    whenDialog<QFileDialog>([&](QFileDialog *dialog) {
        saveButtons = buttonTexts(dialog);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    runCommand(menuAction(calendar, QStringLiteral("&Enregistrer")));
    QVERIFY2(saveButtons.contains(QStringLiteral("Enregistrer")), qPrintable(saveButtons.join(',')));
    QVERIFY2(saveButtons.contains(QStringLiteral("Annuler")), qPrintable(saveButtons.join(',')));

    QString printTitle;
    whenDialog<QPrintDialog>([&](QPrintDialog *dialog) {
        printTitle = dialog->windowTitle();
        dialog->reject();
    });
    runCommand(menuAction(calendar, QStringLiteral("&Imprimer")));
    QCOMPARE(printTitle, QStringLiteral("Imprimer"));
    QCOMPARE(m_unanswered->closed, QStringList());
}

} // namespace jourmois

QTEST_MAIN(jourmois::TestMenu)
#include "tst_menu.moc"
