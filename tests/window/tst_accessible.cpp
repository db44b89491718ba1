// SPDX-License-Identifier: GPL-3.0-or-later
// The page for screen readers: the page view's interface with its months
// and days read through QAccessible, and the events the window sends as the
// keyboard's place moves. The words themselves are
// tests/interaction/tst_spokentexts.
//
// The offscreen platform has no accessibility bridge, so QAccessible stays
// inactive and its update handler is never called; the events are taken at
// the window's notifier instead, the interfaces read as any client would.
// tst_atspi reads the same through the real AT-SPI bus.
#include "dialogtesting.h"
#include "windowfixture.h"

#include "interaction/spokentexts.h"
#include "page/hittest.h"
#include "window/pageaccessible.h"
#include "window/pageview.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QDate>
#include <QFontDialog>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

namespace jourmois {

namespace {

// What a reader was told, and the name of what it was told about, read at
// that moment.
struct Heard
{
    QAccessible::Event type;
    QString name;
    friend bool operator==(const Heard &, const Heard &) = default;
};

QString show(const QList<Heard> &heard)
{
    QStringList lines;
    for (const Heard &h : heard)
        lines << QStringLiteral("0x%1 «%2»").arg(int(h.type), 0, 16).arg(h.name);
    return lines.join(QLatin1Char('\n'));
}

// Records what the window tells assistive tools about its page.
class Listener
{
public:
    explicit Listener(CalendarWindow &calendar)
    {
        calendar.setAccessibilityNotifier([this](QAccessibleEvent *event) {
            QAccessibleInterface *about = event->accessibleInterface();
            QVERIFY(about);
            heard << Heard{event->type(), about->text(QAccessible::Name)};
        });
    }

    // What was heard since the last call.
    QList<Heard> take() { return std::exchange(heard, {}); }

    QList<Heard> heard;
};

// A day that gets the keyboard: selected, then focused.
QList<Heard> dayFocused(const QString &name)
{
    return {{QAccessible::StateChanged, name}, {QAccessible::Focus, name}};
}

// A new year shown, with no pick on it: the page renamed, the year in the
// banner focused.
QList<Heard> yearFocused(int year)
{
    const QString name = calendarName(year);
    return {{QAccessible::NameChanged, name}, {QAccessible::Focus, name}};
}

QDate qdate(std::chrono::year_month_day value)
{
    return QDate(yearOf(value), monthOf(value), dayOf(value));
}

} // namespace

class TestAccessible : public QObject
{
    Q_OBJECT

private slots:
    void thePageAsReadersSeeIt();
    void monthsAndDays_data();
    void monthsAndDays();
    void focusFollowsTheKeyboardsPlace();
    void focusComesBackToTheKeyboardsPlace();
    void aRedrawWithoutChangeSaysNothing();
    void aNewLayoutIsSaidOnce();
    void arrowsPressOnce();
    void aClosedDialogHasNoFocusedItem();
    void menuItemsSayTheirKeys_data();
    void menuItemsSayTheirKeys();
};

// The window's page is a focusable client area named by its year, with the
// two arrows as buttons.
void TestAccessible::thePageAsReadersSeeIt()
{
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    fixture.settle();
    QAccessibleInterface *page = QAccessible::queryAccessibleInterface(calendar.pageView());
    QVERIFY(page);
    QVERIFY(page->isValid());
    QCOMPARE(page->role(), QAccessible::Client);
    QCOMPARE(page->text(QAccessible::Name), QStringLiteral("Calendrier 2024"));
    QCOMPARE(page->text(QAccessible::Description), QStringLiteral("aucun jour choisi"));
    QCOMPARE(page->text(QAccessible::Value), QStringLiteral("aucun jour choisi"));
    QVERIFY(page->state().focusable);
    QCOMPARE(page->rect(), QRect(calendar.pageView()->mapToGlobal(QPoint(0, 0)), calendar.pageView()->size()));

    // Reached from the window.
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&calendar);
    QVERIFY(window->indexOfChild(page) >= 0);
    QCOMPARE(page->parent(), window);

    // The arrows first.
    const QStringList names = {QStringLiteral("Année précédente"), QStringLiteral("Année suivante")};
    const QList<PagePress::Kind> kinds = {PagePress::YearDown, PagePress::YearUp};
    for (int k = 0; k < 2; ++k) {
        QAccessibleInterface *arrow = page->child(k);
        QVERIFY(arrow);
        QVERIFY(arrow->isValid());
        QCOMPARE(arrow->role(), QAccessible::Button);
        QCOMPARE(arrow->text(QAccessible::Name), names[k]);
        QCOMPARE(arrow->parent(), page);
        QCOMPARE(page->indexOfChild(arrow), k);
        QVERIFY(!arrow->state().invisible);
        // Its place on the screen is its arrow's, where a press steps the year.
        const QRect box = arrow->rect();
        QVERIFY(!box.isEmpty());
        QCOMPARE(page->childAt(box.center().x(), box.center().y()), arrow);
        const QPoint local = calendar.pageView()->mapFromGlobal(box.center());
        QCOMPARE(pressAt({local.x(), local.y()}, {calendar.cellSize().w, calendar.cellSize().h}, 2024,
                         calendar.sundayPosition(), calendar.weekLayout())
                     .kind,
                 kinds[k]);
    }
    // Then the months, January first, and the year in the banner, where
    // the keyboard is while nothing is picked.
    QCOMPARE(page->childCount(), 16);
    QCOMPARE(page->child(2)->text(QAccessible::Name), QStringLiteral("janvier 2024"));
    QCOMPARE(page->child(13)->text(QAccessible::Name), QStringLiteral("décembre 2024"));
    QAccessibleInterface *year = page->child(14);
    QCOMPARE(year, yearAccessible(calendar.pageView()));
    QCOMPARE(year->text(QAccessible::Name), QStringLiteral("Calendrier 2024"));
    QCOMPARE(year->parent(), page);
    QVERIFY(year->state().focusable);
    QCOMPARE(year->rect(),
             QRect(calendar.pageView()->mapToGlobal(calendar.yearPlace().topLeft()), calendar.yearPlace().size()));
    // Last, the notice of the layout's changes, hidden until one is said.
    QAccessibleInterface *notice = page->child(15);
    QCOMPARE(notice, noticeAccessible(calendar.pageView()));
    QCOMPARE(notice->role(), QAccessible::Notification);
    QCOMPARE(notice->parent(), page);
    QVERIFY(notice->state().invisible);
    QVERIFY(notice->rect().isEmpty());
    QCOMPARE(page->child(16), nullptr);
    const QPoint third = calendar.pageView()->mapToGlobal(thirdOfJanuary);
    QCOMPARE(page->childAt(third.x(), third.y()), page->child(2));
    QCOMPARE(page->child(2)->childAt(third.x(), third.y())->text(QAccessible::Name),
             QStringLiteral("mercredi 3 janvier 2024"));
}

void TestAccessible::monthsAndDays_data()
{
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<bool>("sundayFirst");
    QTest::newRow("weeks in rows, Sunday last") << false << false;
    QTest::newRow("weeks in columns, Sunday first") << true << true;
}

// Every month of the shown year is a group with a table's interface: the
// days, each a cell named in words, where the page draws it, in the row and
// column it has there, headed by its weekday's label; the picked day
// selected. The labels take the grid's first row (weeks in rows) or column.
void TestAccessible::monthsAndDays()
{
    QFETCH(bool, vertical);
    QFETCH(bool, sundayFirst);
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    fixture.settle();
    if (vertical)
        calendar.setWeekLayout(WeekLayout::Columns);
    if (sundayFirst)
        calendar.setSundayPosition(SundayPosition::Start);
    calendar.pickDay(std::chrono::year{2024} / 7 / 14);
    const LocaleNames &names = processNames();
    const QStringList months = {"janvier", "février", "mars",      "avril",   "mai",      "juin",
                                "juillet", "août",    "septembre", "octobre", "novembre", "décembre"};
    const QAccessible::Role headerRole = vertical ? QAccessible::RowHeader : QAccessible::ColumnHeader;
    QAccessibleInterface *page = QAccessible::queryAccessibleInterface(calendar.pageView());
    int holidays = 0;
    for (int month = 1; month <= 12; ++month) {
        QAccessibleInterface *table = page->child(month + 1);
        QVERIFY(table && table->isValid());
        // Not a Table: readers read a table's whole row on entering it.
        QCOMPARE(table->role(), QAccessible::Grouping);
        QCOMPARE(table->text(QAccessible::Name), months[month - 1] + QStringLiteral(" 2024"));
        QCOMPARE(table->parent(), page);
        const int days = daysInMonth(2024, month);
        QCOMPARE(table->childCount(), days + 7);
        QAccessibleTableInterface *grid = table->tableInterface();
        QVERIFY(grid);
        QCOMPARE(grid->rowCount(), 7);
        QCOMPARE(grid->columnCount(), 7);
        for (int day = 1; day <= days; ++day) {
            QAccessibleInterface *cell = table->child(day - 1);
            const std::chrono::year_month_day date = std::chrono::year{2024} / month / day;
            QCOMPARE(cell->role(), QAccessible::Cell);
            QCOMPARE(cell->parent(), table);
            QCOMPARE(table->indexOfChild(cell), day - 1);
            QCOMPARE(cell->text(QAccessible::Name), dayText(date, calendar.today(), names));
            holidays += cell->text(QAccessible::Name).contains(QStringLiteral(", férié"));
            // Its ISO week, Monday to Sunday whatever the layout, as QDate counts it.
            QCOMPARE(cell->text(QAccessible::Description), QStringLiteral("semaine %1").arg(qdate(date).weekNumber()));
            // A press in the middle of its box picks that day.
            const QPoint centre = calendar.pageView()->mapFromGlobal(cell->rect().center());
            const PagePress press = pressAt({centre.x(), centre.y()}, {calendar.cellSize().w, calendar.cellSize().h},
                                            2024, calendar.sundayPosition(), calendar.weekLayout());
            QCOMPARE(press.date, date);
            QCOMPARE(cell->rect().size(), QSize(calendar.cellSize().w, calendar.cellSize().h));
            // Its row and column: the week and the weekday as laid out.
            QAccessibleTableCellInterface *place = cell->tableCellInterface();
            QVERIFY(place);
            const int week = 1 + (firstDaySlot(2024, month, calendar.sundayPosition()) + day - 1) / 7;
            const int slot = slotOfWeekday(weekdayOf(date), calendar.sundayPosition());
            QCOMPARE(place->rowIndex(), vertical ? slot : week);
            QCOMPARE(place->columnIndex(), vertical ? week : slot);
            QCOMPARE(grid->cellAt(place->rowIndex(), place->columnIndex()), cell);
            QCOMPARE(place->table(), table);
            // Headed by its weekday's label, the other way not at all.
            const QList<QAccessibleInterface *> headers = vertical ? place->rowHeaderCells()
                                                                   : place->columnHeaderCells();
            QCOMPARE(headers.size(), 1);
            QCOMPARE(headers[0]->text(QAccessible::Name), names.fullWeekdays[weekdayOf(date).c_encoding()]);
            QVERIFY((vertical ? place->columnHeaderCells() : place->rowHeaderCells()).isEmpty());
            const bool picked = month == 7 && day == 14;
            QCOMPARE(place->isSelected(), picked);
            QCOMPARE(bool(cell->state().selected), picked);
            QVERIFY(cell->state().focusable);
        }
        // The labels, Monday first: each in the first row or column, at the
        // place of its slot, heading itself as the bridge asks a column's
        // first cell for the column's header; on the page where it is drawn.
        for (int k = 0; k < 7; ++k) {
            QAccessibleInterface *label = table->child(days + k);
            const std::chrono::weekday weekday{unsigned(k + 1)};
            QCOMPARE(label->role(), headerRole);
            QCOMPARE(label->parent(), table);
            QCOMPARE(label->text(QAccessible::Name), names.fullWeekdays[weekday.c_encoding()]);
            QAccessibleTableCellInterface *place = label->tableCellInterface();
            QVERIFY(place);
            const int slot = slotOfWeekday(weekday, calendar.sundayPosition());
            QCOMPARE(place->rowIndex(), vertical ? slot : 0);
            QCOMPARE(place->columnIndex(), vertical ? 0 : slot);
            QCOMPARE(grid->cellAt(place->rowIndex(), place->columnIndex()), label);
            QCOMPARE(vertical ? place->rowHeaderCells() : place->columnHeaderCells(),
                     QList<QAccessibleInterface *>{label});
            QCOMPARE(vertical ? grid->rowDescription(slot) : grid->columnDescription(slot),
                     label->text(QAccessible::Name));
            QVERIFY(!place->isSelected());
            const QPoint centre = label->rect().center();
            QCOMPARE(table->childAt(centre.x(), centre.y()), label);
            const Point corner = cellOrigin(calendar.cellSize(),
                                            blockOrigin(calendar.cellSize(), (month - 1) / 4, (month - 1) % 4),
                                            labelCell(slot, calendar.weekLayout()));
            QCOMPARE(label->rect(),
                     QRect(calendar.pageView()->mapToGlobal(QPoint(corner.x, corner.y)),
                           QSize(calendar.cellSize().w, calendar.cellSize().h)));
        }
        // February has no sixth week: a blank place holds nothing.
        if (month == 2)
            QCOMPARE(grid->cellAt(6, 6), nullptr);
        QCOMPARE(grid->selectedCellCount(), month == 7 ? 1 : 0);
    }
    // Eleven French public holidays a year, all named so.
    QCOMPARE(holidays, 11);
    QCOMPARE(page->child(8)->child(13)->text(QAccessible::Name),
             QStringLiteral("dimanche 14 juillet 2024, fête nationale, férié"));
    QCOMPARE(page->child(8)->child(13)->text(QAccessible::Description), QStringLiteral("semaine 28"));
    QCOMPARE(page->child(4)->child(14)->text(QAccessible::Name), QStringLiteral("vendredi 15 mars 2024, aujourd'hui"));
    // 30 December 2024, a Monday, is in week 1 of 2025.
    QCOMPARE(page->child(13)->child(29)->text(QAccessible::Description), QStringLiteral("semaine 1"));

    // Another year makes other months: February of a common year has 28
    // days (and seven labels), and the cells of 2024 are no longer valid.
    QAccessibleInterface *leapDay = page->child(3)->child(28);
    QVERIFY(leapDay->isValid());
    calendar.showYear(2025);
    QVERIFY(!leapDay->isValid());
    QCOMPARE(page->child(3)->text(QAccessible::Name), QStringLiteral("février 2025"));
    QCOMPARE(page->child(3)->childCount(), 28 + 7);
    QCOMPARE(page->child(3)->tableInterface()->selectedCellCount(), 0);
}

// Each move of the keyboard's place, whichever way it is made, focuses
// what is now there: the picked day's cell, or the year in the banner when
// no day of the new year is picked. At a limit nothing is said.
void TestAccessible::focusFollowsTheKeyboardsPlace()
{
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    fixture.settle();
    Listener listener(calendar);

    // A click picks a day.
    QTest::mouseClick(calendar.pageView(), Qt::LeftButton, {}, thirdOfJanuary);
    QCOMPARE(show(listener.take()), show(dayFocused(QStringLiteral("mercredi 3 janvier 2024"))));

    // The red arrow: the pick is no longer on the page.
    QTest::mouseClick(calendar.pageView(), Qt::LeftButton, {}, upArrowZone);
    QCOMPARE(show(listener.take()), show(yearFocused(2025)));

    // A key picks on the new page.
    calendar.pageKeyDown(Qt::Key_Right, Qt::NoModifier);
    QCOMPARE(show(listener.take()), show(dayFocused(QStringLiteral("mercredi 1 janvier 2025, jour de l'an, férié"))));

    // Page Up: the pick goes along.
    calendar.pageKeyDown(Qt::Key_PageUp, Qt::NoModifier);
    QCOMPARE(show(listener.take()),
             show(QList<Heard>{{QAccessible::NameChanged, calendarName(2024)}}
                  + dayFocused(QStringLiteral("lundi 1 janvier 2024, jour de l'an, férié"))));

    // Within the year the cell left behind is no longer selected.
    calendar.pageKeyDown(Qt::Key_Right, Qt::NoModifier);
    QCOMPARE(show(listener.take()),
             show(QList<Heard>{{QAccessible::StateChanged, QStringLiteral("lundi 1 janvier 2024, jour de l'an, férié")}}
                  + dayFocused(QStringLiteral("mardi 2 janvier 2024"))));
    QVERIFY(!dayAccessible(calendar.pageView(), 1, 1)->state().selected);
    QVERIFY(dayAccessible(calendar.pageView(), 1, 2)->state().selected);

    // At the limits nothing changes, and nothing is said.
    calendar.showYear(2199);
    QCOMPARE(show(listener.take()), show(yearFocused(2199)));
    calendar.pageKeyDown(Qt::Key_PageDown, Qt::NoModifier);
    QTest::mouseClick(calendar.pageView(), Qt::LeftButton, {}, upArrowZone);
    calendar.showYear(1900);
    calendar.pickDay(std::chrono::year{1900} / 1 / 1);
    listener.take();
    calendar.pageKeyDown(Qt::Key_PageUp, Qt::NoModifier);
    calendar.pageKeyDown(Qt::Key_Left, Qt::NoModifier);
    QCOMPARE(show(listener.take()), QString());
    QCOMPARE(qdate(*calendar.pickedDay()), QDate(1900, 1, 1));

    // "Aujourd'hui" is a year change too. The focus goes to the year's own
    // object, one per year.
    const QAccessible::Id year1900 = QAccessible::uniqueId(yearAccessible(calendar.pageView()));
    calendar.showCurrentYear();
    QCOMPARE(show(listener.take()), show(yearFocused(2024)));
    QVERIFY(QAccessible::uniqueId(yearAccessible(calendar.pageView())) != year1900);
    QCOMPARE(yearAccessible(calendar.pageView())->text(QAccessible::Name), calendarName(2024));
}

// Back from another window (a dialog, the menu), the page gets the focus
// as a whole; readers are then told of the keyboard's place on it.
void TestAccessible::focusComesBackToTheKeyboardsPlace()
{
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    calendar.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&calendar));
    fixture.settle();
    calendar.pickDay(std::chrono::year{2024} / 3 / 15);
    Listener listener(calendar);
    QLineEdit other;
    for (const QString &place : {QStringLiteral("vendredi 15 mars 2024, aujourd'hui"), calendarName(2025)}) {
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        listener.take();
        calendar.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&calendar));
        QTRY_VERIFY(!listener.heard.isEmpty());
        QCOMPARE(show(listener.take()), show({{QAccessible::Focus, place}}));
        calendar.showYear(2025);
    }
}

void TestAccessible::aRedrawWithoutChangeSaysNothing()
{
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    fixture.settle();
    calendar.pageKeyDown(Qt::Key_Right, Qt::NoModifier);
    Listener listener(calendar);
    calendar.redrawPage();
    // The items already checked.
    calendar.setSundayPosition(SundayPosition::End);
    calendar.setWeekLayout(WeekLayout::Rows);
    calendar.showCurrentYear(); // the year shown already
    calendar.resize(900, 700);
    fixture.settle();
    QCOMPARE(show(listener.take()), QString());
}

// Sunday moved or the weeks turned (Ctrl+D, Ctrl+E, the menu) is said in
// the menu's words by the notice shown, once; the focus stays on the day,
// which keeps its name and moves in the grid.
void TestAccessible::aNewLayoutIsSaidOnce()
{
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    fixture.settle();
    calendar.pickDay(std::chrono::year{2024} / 3 / 15);
    Listener listener(calendar);
    QAccessibleInterface *notice = noticeAccessible(calendar.pageView());
    QAccessibleInterface *picked = dayAccessible(calendar.pageView(), 3, 15);

    calendar.setSundayPosition(SundayPosition::Start);
    QCOMPARE(show(listener.take()), show({{QAccessible::ObjectShow, QStringLiteral("Dimanche : début")}}));
    QVERIFY(!notice->state().invisible);
    QCOMPARE(picked->tableCellInterface()->columnIndex(), 5);

    calendar.setWeekLayout(WeekLayout::Columns);
    QCOMPARE(show(listener.take()), show({{QAccessible::ObjectShow, QStringLiteral("Semaine : verticale")}}));
    QCOMPARE(picked->tableCellInterface()->rowIndex(), 5);
    QCOMPARE(dayAccessible(calendar.pageView(), 3, 15), picked);
    QVERIFY(picked->state().selected);

    // Picking the item already checked changes nothing, and says nothing.
    calendar.setWeekLayout(WeekLayout::Columns);
    QCOMPARE(show(listener.take()), QString());
    QCOMPARE(notice->text(QAccessible::Name), QStringLiteral("Semaine : verticale"));
}

// An arrow's press action steps the year once, as Page Up / Page Down do,
// and leaves the timer alone.
void TestAccessible::arrowsPressOnce()
{
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    calendar.resize(900, 700);
    QCOMPARE(calendar.repeatTimer().mode(), YearRepeatTimer::Mode::RedrawPending);
    QAccessibleInterface *page = QAccessible::queryAccessibleInterface(calendar.pageView());
    QVERIFY(page);
    QAccessibleActionInterface *before = page->child(0)->actionInterface();
    QAccessibleActionInterface *after = page->child(1)->actionInterface();
    QVERIFY(before && after);
    // Named in French, as readers speak it; Qt's name works as well.
    QCOMPARE(before->actionNames(), QStringList{QStringLiteral("Appuyer")});
    QCOMPARE(before->localizedActionName(QStringLiteral("Appuyer")), QStringLiteral("Appuyer"));
    for (const QString &press : {QStringLiteral("Appuyer"), QAccessibleActionInterface::pressAction()}) {
        QCOMPARE(before->keyBindingsForAction(press),
                 QStringList{QKeySequence(Qt::Key_PageUp).toString(QKeySequence::NativeText)});
        QCOMPARE(after->keyBindingsForAction(press),
                 QStringList{QKeySequence(Qt::Key_PageDown).toString(QKeySequence::NativeText)});
    }

    QSignalSpy drawn(&calendar, &CalendarWindow::drawn);
    before->doAction(QStringLiteral("Appuyer"));
    QCOMPARE(calendar.shownYear(), 2023);
    after->doAction(QStringLiteral("Appuyer"));
    after->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(calendar.shownYear(), 2025);
    after->doAction(QStringLiteral("no such action"));
    QCOMPARE(calendar.shownYear(), 2025);
    QCOMPARE(drawn.count(), 3);
    QCOMPARE(page->text(QAccessible::Name), QStringLiteral("Calendrier 2025"));
    QCOMPARE(calendar.repeatTimer().mode(), YearRepeatTimer::Mode::RedrawPending);
    QCOMPARE(calendar.repeatTimer().interval(), 500);
}

// The font dialog is kept once closed, its lists with it: none of their
// items may still tell readers it has the focus.
void TestAccessible::aClosedDialogHasNoFocusedItem()
{
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    fixture.settle();
    int focusedWhileOpen = 0;
    const auto focusedItems = [](QFontDialog *dialog) {
        int focused = 0;
        for (QAbstractItemView *view : dialog->findChildren<QAbstractItemView *>()) {
            QAccessibleInterface *list = QAccessible::queryAccessibleInterface(view);
            for (int k = 0; k < list->childCount(); ++k)
                focused += bool(list->child(k)->state().focused);
        }
        return focused;
    };
    whenDialog<QFontDialog>([&](QFontDialog *dialog) {
        focusedWhileOpen = focusedItems(dialog);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    runCommand(menuAction(calendar, QStringLiteral("&Police")));
    QVERIFY(focusedWhileOpen > 0);
    const QList<QFontDialog *> dialogs = calendar.findChildren<QFontDialog *>();
    QCOMPARE(dialogs.size(), 1);
    QVERIFY(!dialogs[0]->isVisible());
    QCOMPARE(focusedItems(dialogs[0]), 0);
}

void TestAccessible::menuItemsSayTheirKeys_data()
{
    QTest::addColumn<QString>("submenu"); // empty: the menu itself
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mnemonic");
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<bool>("checked");
    const auto row = [](const char *tag, const char *submenu, int index, const char *name, const char *mnemonic,
                        QKeySequence key, bool checked = false) {
        QTest::newRow(tag) << QString::fromUtf8(submenu) << index << QString::fromUtf8(name)
                           << QString::fromUtf8(mnemonic) << key << checked;
    };
    row("a command: its mnemonic, then its key", "", 1, "Année", "N", QKeySequence(Qt::CTRL | Qt::Key_G));
    row("the first item, a key with no modifier", "", 0, "Aujourd'hui", "A", QKeySequence(Qt::Key_Home));
    row("a standard key", "", 3, "Enregistrer", "E", QKeySequence(QKeySequence::Save));
    row("a submenu's item, its switch key", "", 5, "Dimanche", "D", QKeySequence(Qt::CTRL | Qt::Key_D));
    row("a function key", "", 7, "Crédit", "C", QKeySequence(Qt::Key_F1));
    row("a mark with no key, checked", "Dimanche", 1, "Fin", "F", QKeySequence(), true);
    row("a mark not checked", "Semaine", 1, "Vertical", "V", QKeySequence());
}

// Readers say an item's key from the third field of its key binding,
// "mnemonic;sequence;key": each of the menu's items gives the key shown
// beside its caption there, and runs its item.
void TestAccessible::menuItemsSayTheirKeys()
{
    QFETCH(QString, submenu);
    QFETCH(int, index);
    QFETCH(QString, name);
    QFETCH(QString, mnemonic);
    QFETCH(QKeySequence, key);
    QFETCH(bool, checked);
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    QAccessibleInterface *menu = QAccessible::queryAccessibleInterface(calendar.contextMenu());
    QVERIFY(menu);
    if (!submenu.isEmpty()) {
        QAccessibleInterface *opener = nullptr;
        for (int k = 0; k < menu->childCount() && !opener; ++k)
            if (menu->child(k)->text(QAccessible::Name) == submenu)
                opener = menu->child(k);
        QVERIFY(opener);
        QCOMPARE(opener->childCount(), 1);
        menu = opener->child(0);
        QCOMPARE(menu->role(), QAccessible::PopupMenu);
    }
    QAccessibleInterface *item = menu->child(index);
    QVERIFY(item && item->isValid());
    QCOMPARE(item->role(), QAccessible::MenuItem);
    QCOMPARE(item->text(QAccessible::Name), name);
    QCOMPARE(item->parent(), menu);
    QCOMPARE(bool(item->state().checked), checked);
    auto *action = qobject_cast<QAction *>(item->object());
    QVERIFY(action);
    QAccessibleActionInterface *actions = item->actionInterface();
    QVERIFY(actions);
    const QString press = action->menu() ? QAccessibleActionInterface::showMenuAction()
                                         : QAccessibleActionInterface::pressAction();
    QCOMPARE(actions->actionNames(), QStringList{press});
    QCOMPARE(actions->keyBindingsForAction(press),
             QStringList{mnemonic + QStringLiteral(";;") + key.toString(QKeySequence::NativeText)});
    QCOMPARE(item->text(QAccessible::Accelerator), key.toString(QKeySequence::NativeText));
    // A mark's command changes the page alone; the others open dialogs.
    if (action->isCheckable()) {
        QSignalSpy triggered(action, &QAction::triggered);
        actions->doAction(press);
        QCOMPARE(triggered.count(), 1);
    }
}

} // namespace jourmois

QTEST_MAIN(jourmois::TestAccessible)
#include "tst_accessible.moc"
