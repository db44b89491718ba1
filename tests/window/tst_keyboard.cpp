// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard: the window driven by real key events, and the commands'
// shortcuts through the real dialogs. The rule that turns a key into the
// next shown year and pick is tests/interaction/tst_pagekeys.
#include "dialogtesting.h"
#include "surfacepixels.h"

#include "page/yearpage.h"
#include "window/pageview.h"

#include <QDate>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

namespace jourmois {

namespace {

QDate qdate(std::optional<std::chrono::year_month_day> value)
{
    if (!value)
        return {};
    return QDate(yearOf(*value), monthOf(*value), dayOf(*value));
}

// The clock of the window tests: 15 March 2024, a Friday.
const QDate today(2024, 3, 15);

// A key as the keyboard sends it: through the platform window to the focus
// widget, and on up to the window; shortcuts first.
// A command's key runs its command from the event loop, as the menu does.
void press(CalendarWindow &calendar, QKeyCombination key)
{
    QTest::keyClick(calendar.windowHandle(), key.key(), key.keyboardModifiers());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

// The marks the menu sets: weeks in columns, Sunday at their start.
struct Marks
{
    bool vertical = false;
    bool sundayFirst = false;
};

// Makes the shown calendar the active window, as the desktop does with a new
// window, lets any pending redraw happen, then sets the marks through their
// menu items.
bool activate(WindowFixture &fixture, Marks marks = {})
{
    fixture.calendar->activateWindow();
    const bool active = QTest::qWaitForWindowActive(fixture.calendar.get());
    fixture.settle();
    if (marks.vertical)
        runCommand(menuAction(*fixture.calendar, QStringLiteral("&Vertical")));
    if (marks.sundayFirst)
        runCommand(menuAction(*fixture.calendar, QStringLiteral("&Début")));
    return active;
}

QRgb highlightOf(const CalendarWindow &calendar)
{
    return calendar.pageView()->palette().color(QPalette::Active, QPalette::Highlight).rgb();
}

QRect pageRect(const CalendarWindow &calendar)
{
    return QRect(0, 0, pageWidth(calendar.cellSize().w), pageHeight(calendar.cellSize().h));
}

// The page as the screen shows it.
QImage screenOf(const CalendarWindow &calendar)
{
    return calendar.pageView()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Where the screen and the surface differ on the page, every such pixel the
// highlight's: the keyboard's mark; (-1, -1, 1, 1) when another colour
// differs.
QRect keyboardMark(CalendarWindow &calendar, const QImage &screen)
{
    const QImage surface = calendar.surface().convertToFormat(QImage::Format_RGB32);
    const QRgb highlight = highlightOf(calendar) | 0xFF000000;
    const QRect page = pageRect(calendar);
    QRect box;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (at(screen, x, y) != at(surface, x, y)) {
                if (at(screen, x, y) != highlight)
                    return QRect(-1, -1, 1, 1);
                box |= QRect(x, y, 1, 1);
            }
    return box;
}

// Whether a mark is the box of a place: inside its edges, close to them.
bool within(QRect box, QRect place)
{
    return !box.isEmpty() && place.contains(box) && box.width() >= place.width() - 4
        && box.height() >= place.height() - 4;
}

// The cell of a day of the shown year, as the window draws it now.
QRect dayBox(const CalendarWindow &calendar, QDate date)
{
    const CellSize size{calendar.cellSize().w, calendar.cellSize().h};
    const QPoint corner = dayCorner(size, calendar.sundayPosition(), calendar.weekLayout(), date.year(), date.month(),
                                    date.day());
    return QRect(corner, QSize(size.w, size.h));
}

} // namespace

class TestKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void thePageHasTheFocus();
    void keysThroughTheWindow_data();
    void keysThroughTheWindow();
    void greenDayFollowsTheKeys_data();
    void greenDayFollowsTheKeys();
    void heldKeyLeavesTheTimerAlone();
    void homeIsToday();
    void mouseStepLeavesThePick();
    void shortcutsShownInTheMenu();
    void switchKeys();
    void keyboardPlaceOnTheScreenOnly_data();
    void keyboardPlaceOnTheScreenOnly();
    void keyboardPlaceBackAfterADialog_data();
    void keyboardPlaceBackAfterADialog();
    void saveAndPrintShortcuts();
    void quitShortcut();
    void commandKeysInAWindowNotActive_data();
    void commandKeysInAWindowNotActive();

private:
    std::unique_ptr<UnansweredDialogs> m_unanswered;
};

void TestKeyboard::initTestCase()
{
    m_unanswered = std::make_unique<UnansweredDialogs>();
}

void TestKeyboard::init()
{
    m_unanswered->closed.clear();
    dropPendingAnswers();
}

// Activating the window puts the focus on the page, where keys arrive.
void TestKeyboard::thePageHasTheFocus()
{
    WindowFixture fixture;
    QVERIFY(activate(fixture));
    QCOMPARE(QApplication::focusWidget(), fixture.calendar->pageView());
}

void TestKeyboard::keysThroughTheWindow_data()
{
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<bool>("sundayFirst");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<int>("expectedYear");
    QTest::addColumn<QDate>("expectedPick");
    QTest::addColumn<int>("draws");

    QTest::newRow("rows: Right picks today, Right, Down")
        << false << false << QKeySequence(Qt::Key_Right, Qt::Key_Right, Qt::Key_Down) << 2024 << QDate(2024, 3, 23)
        << 3;
    QTest::newRow("columns: Down picks today, Down, Right")
        << true << false << QKeySequence(Qt::Key_Down, Qt::Key_Down, Qt::Key_Right) << 2024 << QDate(2024, 3, 23) << 3;
    QTest::newRow("columns, Sunday first: Up, Up, Left")
        << true << true << QKeySequence(Qt::Key_Up, Qt::Key_Up, Qt::Key_Left) << 2024 << QDate(2024, 3, 7) << 3;
    QTest::newRow("the keypad's arrows") << false << false
                                         << QKeySequence(Qt::KeypadModifier | Qt::Key_Right,
                                                         Qt::KeypadModifier | Qt::Key_Up,
                                                         Qt::KeypadModifier | Qt::Key_PageDown)
                                         << 2025 << QDate(2025, 3, 8) << 3;
    QTest::newRow("Page Down twice, then Left: 1 January 2026")
        << false << false << QKeySequence(Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_Left) << 2026 << QDate(2026, 1, 1)
        << 3;
    QTest::newRow("Right, Page Down, Left: the day before in the next year")
        << false << false << QKeySequence(Qt::Key_Right, Qt::Key_PageDown, Qt::Key_Left) << 2025 << QDate(2025, 3, 14)
        << 3;
    QTest::newRow("Page Up, Home: back to today's year, nothing picked")
        << false << false << QKeySequence(Qt::Key_PageUp, Qt::Key_Home) << 2024 << QDate() << 2;
    QTest::newRow("with a modifier the keys are not the page's")
        << false << false
        << QKeySequence(Qt::ShiftModifier | Qt::Key_Right, Qt::ControlModifier | Qt::Key_Down,
                        Qt::AltModifier | Qt::Key_PageDown, Qt::MetaModifier | Qt::Key_Home)
        << 2024 << QDate() << 0;
    QTest::newRow("other keys do nothing")
        << false << false << QKeySequence(Qt::Key_Space, Qt::Key_Return, Qt::Key_End, Qt::Key_Menu) << 2024 << QDate()
        << 0;
}

// Real key presses reach the page; the marks set by the menu decide which
// way the arrows go.
void TestKeyboard::keysThroughTheWindow()
{
    QFETCH(bool, vertical);
    QFETCH(bool, sundayFirst);
    QFETCH(QKeySequence, keys);
    QFETCH(int, expectedYear);
    QFETCH(QDate, expectedPick);
    QFETCH(int, draws);
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    QVERIFY(activate(fixture, {vertical, sundayFirst}));

    QSignalSpy drawn(&calendar, &CalendarWindow::drawn);
    for (int k = 0; k < keys.count(); ++k)
        press(calendar, keys[k]);

    QCOMPARE(shownYear(calendar), expectedYear);
    QCOMPARE(qdate(calendar.pickedDay()), expectedPick);
    QCOMPARE(drawn.count(), draws);
    QVERIFY(!calendar.contextMenu()->isVisible());
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void TestKeyboard::greenDayFollowsTheKeys_data()
{
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<bool>("sundayFirst");
    QTest::newRow("rows, Sunday last") << false << false;
    QTest::newRow("columns, Sunday first") << true << true;
}

// On the page: the first key turns today green, the next moves the green to
// the next day and gives today its fuchsia back.
void TestKeyboard::greenDayFollowsTheKeys()
{
    QFETCH(bool, vertical);
    QFETCH(bool, sundayFirst);
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    QVERIFY(activate(fixture, {vertical, sundayFirst}));
    const Qt::Key next = vertical ? Qt::Key_Down : Qt::Key_Right;
    const QRect ides = dayBox(calendar, today);
    const QRect after = dayBox(calendar, today.addDays(1));
    QCOMPARE(countInk(calendar.surface(), ides, PageColor::green), 0);
    QVERIFY(countInk(calendar.surface(), ides, PageColor::fuchsia) > 0);

    press(calendar, next);
    QVERIFY(countInk(calendar.surface(), ides, PageColor::green) > 0);
    QCOMPARE(countInk(calendar.surface(), ides, PageColor::fuchsia), 0);

    press(calendar, next);
    QVERIFY(countInk(calendar.surface(), after, PageColor::green) > 0);
    QCOMPARE(countInk(calendar.surface(), ides, PageColor::green), 0);
    QVERIFY(countInk(calendar.surface(), ides, PageColor::fuchsia) > 0);
}

// A held key arrives as repeated presses; each steps once and none touches
// the timer, not even at a limit (where a held arrow would stop its repeat)
// or while a redraw is pending.
void TestKeyboard::heldKeyLeavesTheTimerAlone()
{
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    QVERIFY(activate(fixture));
    calendar.showYear(2197);
    calendar.resize(900, 700);
    QCOMPARE(calendar.repeatTimer().mode(), YearRepeatTimer::Mode::RedrawPending);
    QCOMPARE(calendar.repeatTimer().interval(), 500);

    QSignalSpy drawn(&calendar, &CalendarWindow::drawn);
    for (int k = 0; k < 4; ++k) {
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier, QString(), k > 0);
        QApplication::sendEvent(calendar.pageView(), &repeat);
    }
    QCOMPARE(shownYear(calendar), 2199);
    QCOMPARE(drawn.count(), 2); // 2198, 2199; then nothing left to change
    QCOMPARE(calendar.repeatTimer().mode(), YearRepeatTimer::Mode::RedrawPending);
    QCOMPARE(calendar.repeatTimer().interval(), 500);
}

// Home does what "Aujourd'hui" does: the clock's year now, the pick (moved
// along by Page Down) and the start-up day kept.
void TestKeyboard::homeIsToday()
{
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    QVERIFY(activate(fixture));
    press(calendar, Qt::Key_Right);
    press(calendar, Qt::Key_PageDown);
    setClock([] { return std::chrono::year{2025} / 1 / 2; });
    press(calendar, Qt::Key_Home);
    QCOMPARE(shownYear(calendar), 2025);
    QCOMPARE(qdate(calendar.pickedDay()), QDate(2025, 3, 15));
    QCOMPARE(calendar.today(), *dateValue(today));
}

// The arrows' press leaves the pick in its year, where it counts as none:
// Page Down then keeps it there, and the first arrow key picks afresh.
void TestKeyboard::mouseStepLeavesThePick()
{
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    QVERIFY(activate(fixture));
    press(calendar, Qt::Key_Right);
    QTest::mousePress(calendar.pageView(), Qt::LeftButton, {}, upArrowZone);
    QTest::mouseRelease(calendar.pageView(), Qt::LeftButton, {}, upArrowZone);
    QCOMPARE(shownYear(calendar), 2025);
    QCOMPARE(qdate(calendar.pickedDay()), today);
    press(calendar, Qt::Key_PageDown);
    QCOMPARE(shownYear(calendar), 2026);
    QCOMPARE(qdate(calendar.pickedDay()), today);
    press(calendar, Qt::Key_Right);
    QCOMPARE(qdate(calendar.pickedDay()), QDate(2026, 1, 1));
}

void TestKeyboard::shortcutsShownInTheMenu()
{
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    const QList<std::pair<QAction *, QKeySequence>> expected = {
        {menuAction(calendar, QStringLiteral("&Aujourd'hui")), QKeySequence(Qt::Key_Home)},
        {menuAction(calendar, QStringLiteral("A&nnée")), QKeySequence(Qt::CTRL | Qt::Key_G)},
        {menuAction(calendar, QStringLiteral("&Police")), QKeySequence(Qt::CTRL | Qt::Key_L)},
        {menuAction(calendar, QStringLiteral("&Enregistrer")), QKeySequence(Qt::CTRL | Qt::Key_S)},
        {menuAction(calendar, QStringLiteral("&Imprimer")), QKeySequence(Qt::CTRL | Qt::Key_P)},
        {menuAction(calendar, QStringLiteral("&Dimanche")), QKeySequence(Qt::CTRL | Qt::Key_D)},
        {menuAction(calendar, QStringLiteral("&Semaine")), QKeySequence(Qt::CTRL | Qt::Key_E)},
        {menuAction(calendar, QStringLiteral("&Crédit")), QKeySequence(Qt::Key_F1)},
        {menuAction(calendar, QStringLiteral("&Quitter")), QKeySequence(Qt::CTRL | Qt::Key_Q)},
    };
    QSet<QKeySequence> keys;
    for (const auto &[action, key] : expected) {
        QCOMPARE(action->shortcut(), key);
        QVERIFY(action->isShortcutVisibleInContextMenu());
        // Also the window's own, so that they work with the menu closed.
        QVERIFY(calendar.actions().contains(action));
        QCOMPARE(action->shortcutContext(), Qt::WindowShortcut);
        keys.insert(key);
    }
    QCOMPARE(keys.size(), expected.size());
    // The items of a pair are reached through the pair's key.
    for (QAction *action :
         {menuAction(calendar, QStringLiteral("&Début")), menuAction(calendar, QStringLiteral("&Fin")),
          menuAction(calendar, QStringLiteral("&Horizontal")), menuAction(calendar, QStringLiteral("&Vertical"))})
        QVERIFY2(action->shortcut().isEmpty(), qPrintable(action->text()));
}

// Ctrl+D and Ctrl+E switch their pair to the other item, as that item's
// handler does: both marks set, the page redrawn in its new layout.
void TestKeyboard::switchKeys()
{
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    QVERIFY(activate(fixture));
    QSignalSpy drawn(&calendar, &CalendarWindow::drawn);

    press(calendar, Qt::CTRL | Qt::Key_D);
    QVERIFY(menuAction(calendar, QStringLiteral("&Début"))->isChecked()
            && !menuAction(calendar, QStringLiteral("&Fin"))->isChecked());
    QCOMPARE(calendar.sundayPosition(), SundayPosition::Start);
    press(calendar, Qt::CTRL | Qt::Key_E);
    QVERIFY(menuAction(calendar, QStringLiteral("&Vertical"))->isChecked()
            && !menuAction(calendar, QStringLiteral("&Horizontal"))->isChecked());
    QCOMPARE(drawn.count(), 2);
    // The page shows the new layout: today's number in its vertical cell.
    QVERIFY(countInk(calendar.surface(), dayBox(calendar, today), PageColor::fuchsia) > 0);

    press(calendar, Qt::CTRL | Qt::Key_D);
    press(calendar, Qt::CTRL | Qt::Key_E);
    QVERIFY(menuAction(calendar, QStringLiteral("&Fin"))->isChecked()
            && !menuAction(calendar, QStringLiteral("&Début"))->isChecked());
    QVERIFY(menuAction(calendar, QStringLiteral("&Horizontal"))->isChecked()
            && !menuAction(calendar, QStringLiteral("&Vertical"))->isChecked());
    QCOMPARE(drawn.count(), 4);
}

void TestKeyboard::keyboardPlaceOnTheScreenOnly_data()
{
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<bool>("sundayFirst");
    QTest::newRow("rows, Sunday last") << false << false;
    QTest::newRow("columns, Sunday first") << true << true;
}

// After a key, a dotted box in the highlight colour marks the keyboard's
// place on the screen: the year while nothing is picked on the page, then
// the picked day's cell. A click hides it until the next key. The surface,
// hence the saved picture, never holds it, and the screen shows the surface
// unchanged everywhere else.
void TestKeyboard::keyboardPlaceOnTheScreenOnly()
{
    QFETCH(bool, vertical);
    QFETCH(bool, sundayFirst);
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    QVERIFY(activate(fixture, {vertical, sundayFirst}));
    const QRgb highlight = highlightOf(calendar);
    const QRect page = pageRect(calendar);
    const auto shown = [&calendar] { return screenOf(calendar); };
    const auto marked = [&](const QImage &screen) { return keyboardMark(calendar, screen); };

    QCOMPARE(marked(shown()), QRect());
    press(calendar, Qt::Key_PageDown);
    const QRect year(13 * calendar.cellSize().w + 10, 4, 2 * calendar.cellSize().w + 1, calendar.cellSize().h + 1);
    QVERIFY2(within(marked(shown()), year), "the year is not marked");

    press(calendar, Qt::Key_Right); // 1 January of the next year
    const QRect newYearsDay = dayBox(calendar, QDate(2025, 1, 1)).adjusted(0, 0, 1, 1);
    QImage screen = shown();
    QVERIFY2(within(marked(screen), newYearsDay), "the picked day is not marked");
    QCOMPARE(count(calendar.surface(), page, highlight), 0);
    calendar.saveSurface(fixture.path(QStringLiteral("annee.bmp")));
    const QImage saved(fixture.path(QStringLiteral("annee.bmp")));
    QCOMPARE(saved.size(), QSize(1600, 1200));
    QCOMPARE(count(saved, page, highlight), 0);

    // A click on a day hides the place.
    QTest::mouseClick(calendar.pageView(), Qt::LeftButton, {}, thirdOfJanuary);
    QCOMPARE(marked(shown()), QRect());
    // Home shows this year, where the pick is not: the year is marked.
    press(calendar, Qt::Key_Home);
    QVERIFY2(within(marked(shown()), year), "the next key does not show the place again");
}

void TestKeyboard::keyboardPlaceBackAfterADialog_data()
{
    QTest::addColumn<QKeyCombination>("command");
    QTest::addColumn<QString>("dialogClass");
    QTest::addColumn<int>("closingKey");

    QTest::newRow("« Année » closed with Escape") << (Qt::CTRL | Qt::Key_G) << "QInputDialog" << int(Qt::Key_Escape);
    QTest::newRow("« Année » closed with OK") << (Qt::CTRL | Qt::Key_G) << "QInputDialog" << int(Qt::Key_Return);
    QTest::newRow("« Police » closed with OK") << (Qt::CTRL | Qt::Key_L) << "QFontDialog" << int(Qt::Key_Return);
    QTest::newRow("« Enregistrer » closed with Escape")
        << (Qt::CTRL | Qt::Key_S) << "QFileDialog" << int(Qt::Key_Escape);
    QTest::newRow("« Imprimer » closed with Escape") << (Qt::CTRL | Qt::Key_P) << "QPrintDialog" << int(Qt::Key_Escape);
    QTest::newRow("« Crédit » closed with OK") << QKeyCombination(Qt::Key_F1) << "QMessageBox" << int(Qt::Key_Return);
}

// The keyboard's place, marked after a key, is hidden while a dialog has the
// keyboard and marked again once the window has it back, the dialog opened
// and closed by keys alone.
void TestKeyboard::keyboardPlaceBackAfterADialog()
{
    QFETCH(QKeyCombination, command);
    QFETCH(QString, dialogClass);
    QFETCH(int, closingKey);
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    calendar.setUrlOpener({});
    QVERIFY(activate(fixture));
    press(calendar, Qt::Key_Right); // today, 15 March
    const QRect place = dayBox(calendar, today).adjusted(0, 0, 1, 1);
    QVERIFY2(within(keyboardMark(calendar, screenOf(calendar)), place), "no mark after the key");

    QString shownClass;
    QRect markWhileOpen;
    whenDialog<QDialog>([&](QDialog *dialog) {
        shownClass = QString::fromLatin1(dialog->metaObject()->className());
        // As a desktop activates a new window; the offscreen platform does
        // only now and then.
        dialog->activateWindow();
        if (!QTest::qWaitFor([dialog] { return QGuiApplication::focusWindow() == dialog->windowHandle(); }))
            return; // left for UnansweredDialogs, which names it
        markWhileOpen = keyboardMark(calendar, screenOf(calendar));
        // The dialog's own keys: Escape rejects it, Return presses its
        // default button.
        QTest::keyClick(dialog, Qt::Key(closingKey));
    });
    press(calendar, command);
    QCOMPARE(shownClass, dialogClass);
    QCOMPARE(markWhileOpen, QRect());
    // The offscreen platform leaves the closed dialog active; a desktop
    // gives the activation back to the window.
    QVERIFY(activate(fixture));
    QTRY_COMPARE(QGuiApplication::focusWindow(), calendar.windowHandle());
    QCOMPARE(calendar.pickedDay(), dateValue(today));
    QVERIFY2(within(keyboardMark(calendar, screenOf(calendar)), place), "no mark once the window is back");
    QCOMPARE(m_unanswered->closed, QStringList());
}

// Ctrl+S and Ctrl+P run their commands through the real dialogs, as the
// menu's items do.
void TestKeyboard::saveAndPrintShortcuts()
{
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    QVERIFY(activate(fixture));

    bool saveShown = false;
    whenDialog<QFileDialog>([&](QFileDialog *dialog) {
        saveShown = true;
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!edit)
            return; // left for UnansweredDialogs, which names it
        edit->setText(QStringLiteral("annee"));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    press(calendar, Qt::CTRL | Qt::Key_S);
    QVERIFY(saveShown);
    const QImage saved(fixture.path(QStringLiteral("annee.bmp")));
    QCOMPARE(saved.size(), QSize(1600, 1200));

    const QString pdf = fixture.path(QStringLiteral("page.pdf"));
    calendar.printer().setOutputFormat(QPrinter::PdfFormat);
    calendar.printer().setOutputFileName(pdf);
    bool printShown = false;
    whenDialog<QPrintDialog>([&](QPrintDialog *dialog) {
        printShown = true;
        dialog->accept();
    });
    // The offscreen platform leaves the closed dialog active; a desktop
    // gives the activation back to the window.
    QVERIFY(activate(fixture));
    press(calendar, Qt::CTRL | Qt::Key_P);
    QVERIFY(printShown);
    QFile printed(pdf);
    QVERIFY(printed.open(QIODevice::ReadOnly));
    QCOMPARE(printed.read(4), QByteArray("%PDF"));
    QCOMPARE(m_unanswered->closed, QStringList());
}

// Ctrl+Q closes the window, which writes the settings and ends the program.
void TestKeyboard::quitShortcut()
{
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    QVERIFY(activate(fixture, {.sundayFirst = true}));
    QTimer::singleShot(0, &calendar, [&calendar] { press(calendar, Qt::CTRL | Qt::Key_Q); });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
    watchdog.start(10000);
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!calendar.isVisible());
    QFile settings(fixture.path(QStringLiteral("jourmois.ini")));
    QVERIFY(settings.open(QIODevice::ReadOnly));
    QVERIFY(settings.readAll().startsWith("10\r\n"));
}

void TestKeyboard::commandKeysInAWindowNotActive_data()
{
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<QString>("shows"); // the dialog's class; empty: the window closes
    QTest::newRow("Ctrl+G opens the year entry") << (Qt::CTRL | Qt::Key_G) << "QInputDialog";
    QTest::newRow("Ctrl+L opens the font dialog") << (Qt::CTRL | Qt::Key_L) << "QFontDialog";
    QTest::newRow("Ctrl+S opens the save dialog") << (Qt::CTRL | Qt::Key_S) << "QFileDialog";
    QTest::newRow("Ctrl+P opens the print dialog") << (Qt::CTRL | Qt::Key_P) << "QPrintDialog";
    QTest::newRow("F1 shows the credit") << QKeyCombination(Qt::Key_F1) << "QMessageBox";
    QTest::newRow("Ctrl+Q closes the window") << (Qt::CTRL | Qt::Key_Q) << "";
}

// Without a window manager no window is made the active one, neither at the
// start nor after a dialog, yet the window under the pointer gets the keys:
// the commands' keys work there as the page's do.
void TestKeyboard::commandKeysInAWindowNotActive()
{
    QFETCH(QKeyCombination, key);
    QFETCH(QString, shows);
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    calendar.setUrlOpener({});
    fixture.settle();
    // A dialog closed leaves no window active, as on a bare X server.
    whenDialog<QInputDialog>([](QInputDialog *dialog) { dialog->reject(); });
    runCommand(menuAction(calendar, QStringLiteral("A&nnée")));
    QCOMPARE(QGuiApplication::focusWindow(), nullptr);
    const int year = shownYear(calendar);
    press(calendar, Qt::Key_PageDown);
    QCOMPARE(shownYear(calendar), year + 1);

    QString shown;
    whenDialog<QDialog>([&](QDialog *dialog) {
        shown = QString::fromLatin1(dialog->metaObject()->className());
        dialog->done(QDialog::Rejected);
    });
    press(calendar, key);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    QCOMPARE(shown, shows);
    QCOMPARE(calendar.isVisible(), !shows.isEmpty());
    QCOMPARE(QFile::exists(fixture.path(QStringLiteral("jourmois.ini"))), shows.isEmpty());
    QCOMPARE(m_unanswered->closed, QStringList());
}

} // namespace jourmois

QTEST_MAIN(jourmois::TestKeyboard)
#include "tst_keyboard.moc"
