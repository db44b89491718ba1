// SPDX-License-Identifier: GPL-3.0-or-later
// The page for screen readers: the picked day in words, and the image
// control's interface read through QAccessible, with the events the window
// sends as the year and the pick change.
//
// The offscreen platform has no accessibility bridge, so QAccessible stays
// inactive and its update handler is never called; the events are taken at
// the window's notifier instead, the interfaces read as any client would.
#include "formfixture.h"

#include "page/hittest.h"
#include "window/imagecontrol.h"
#include "window/pageaccessible.h"

#include <QAccessible>
#include <QDate>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QTest>

namespace jourmois {

namespace {

LocaleNames namesFor(const QString &locale)
{
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("LC_ALL"), locale);
    return localeNames(environment);
}

// What a reader was told, and what it read back at that moment.
struct Heard
{
    QAccessible::Event type;
    QString name;
    QString description;
    QString value; // of a value change: the value it carries
    friend bool operator==(const Heard &, const Heard &) = default;
};

QString show(const QList<Heard> &heard)
{
    QStringList lines;
    for (const Heard &h : heard)
        lines << QStringLiteral("0x%1 «%2» «%3» «%4»").arg(int(h.type), 0, 16).arg(h.name, h.description, h.value);
    return lines.join(QLatin1Char('\n'));
}

// Records what the window tells assistive tools about its page.
class Listener
{
public:
    explicit Listener(TForm1 &form)
    {
        form.accessibilityNotifier = [this, &form](QAccessibleEvent *event) {
            QVERIFY(event->object() == form.Image1);
            QAccessibleInterface *page = event->accessibleInterface();
            QVERIFY(page);
            Heard h{event->type(), page->text(QAccessible::Name), page->text(QAccessible::Description), {}};
            if (event->type() == QAccessible::ValueChanged)
                h.value = static_cast<QAccessibleValueChangeEvent *>(event)->value().toString();
            heard << h;
        };
    }

    // What was heard since the last call.
    QList<Heard> take() { return std::exchange(heard, {}); }

    QList<Heard> heard;
};

// A pick heard: the description changes, the value carries it.
QList<Heard> picked(const QString &name, const QString &description)
{
    return {{QAccessible::DescriptionChanged, name, description, {}},
            {QAccessible::ValueChanged, name, description, description}};
}

} // namespace

class TestAccessible : public QObject
{
    Q_OBJECT

private slots:
    void pickedDayInWords_data();
    void pickedDayInWords();
    void thePageAsReadersSeeIt();
    void eventsFollowTheYearAndThePick();
    void aRedrawWithoutChangeSaysNothing();
    void arrowsPressOnce();
};

void TestAccessible::pickedDayInWords_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("year");
    QTest::addColumn<QDate>("picked");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("text");

    const QDate ides(2024, 3, 15);
    QTest::newRow("nothing picked") << "C" << 2024 << QDate() << ides << "aucun jour choisi";
    QTest::newRow("a pick in another year is not on the page")
        << "C" << 2025 << QDate(2024, 3, 14) << ides << "aucun jour choisi";
    QTest::newRow("an ordinary day") << "C" << 2024 << QDate(2024, 3, 14) << ides << "jeudi 14 mars 2024";
    QTest::newRow("today") << "C" << 2024 << ides << ides << "vendredi 15 mars 2024, aujourd'hui";
    QTest::newRow("a fixed holiday") << "C" << 2026 << QDate(2026, 1, 1) << ides << "jeudi 1 janvier 2026, férié";
    QTest::newRow("a movable holiday: Easter Monday")
        << "C" << 2024 << QDate(2024, 4, 1) << ides << "lundi 1 avril 2024, férié";
    QTest::newRow("a holiday that is today")
        << "C" << 2024 << QDate(2024, 5, 1) << QDate(2024, 5, 1) << "mercredi 1 mai 2024, férié, aujourd'hui";
    QTest::newRow("Sunday, an accented month") << "C" << 2024 << QDate(2024, 2, 18) << ides << "dimanche 18 février 2024";
    QTest::newRow("a year outside the arrows' band")
        << "C" << 1582 << QDate(1582, 10, 15) << ides << "vendredi 15 octobre 1582";
    QTest::newRow("year 42 in plain digits") << "C" << 42 << QDate(42, 8, 15) << ides << "vendredi 15 août 42, férié";
    QTest::newRow("fr_FR: the locale's own names")
        << "fr_FR.UTF-8" << 2024 << QDate(2024, 7, 14) << ides << "dimanche 14 juillet 2024, férié";
    QTest::newRow("ru_RU: the month as in a date")
        << "ru_RU.UTF-8" << 2026 << QDate(2026, 1, 2) << ides << "пятница 2 января 2026";
}

void TestAccessible::pickedDayInWords()
{
    QFETCH(QString, locale);
    QFETCH(int, year);
    QFETCH(QDate, picked);
    QFETCH(QDate, today);
    QFETCH(QString, text);
    QCOMPARE(pickedDayText({year, dateValue(picked)}, *dateValue(today), namesFor(locale)), text);
}

// The window's page is a focusable client area named by its year, with the
// two arrows as buttons.
void TestAccessible::thePageAsReadersSeeIt()
{
    FormFixture fixture;
    TForm1 &form = *fixture.form;
    fixture.settle();
    QAccessibleInterface *page = QAccessible::queryAccessibleInterface(form.Image1);
    QVERIFY(page);
    QVERIFY(page->isValid());
    QCOMPARE(page->role(), QAccessible::Client);
    QCOMPARE(page->text(QAccessible::Name), QStringLiteral("Calendrier 2024"));
    QCOMPARE(page->text(QAccessible::Description), QStringLiteral("aucun jour choisi"));
    QCOMPARE(page->text(QAccessible::Value), QStringLiteral("aucun jour choisi"));
    QVERIFY(page->state().focusable);
    QCOMPARE(page->rect(), QRect(form.Image1->mapToGlobal(QPoint(0, 0)), form.Image1->size()));

    // Reached from the window.
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&form);
    QVERIFY(window->indexOfChild(page) >= 0);
    QCOMPARE(page->parent(), window);

    QCOMPARE(page->childCount(), 2);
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
        const QPoint local = form.Image1->mapFromGlobal(box.center());
        QCOMPARE(pressAt({local.x(), local.y()}, {form.largeur, form.hauteur}, 2024, form.sundayPosition(),
                         form.orientation())
                     .kind,
                 kinds[k]);
    }
    QCOMPARE(page->child(2), nullptr);
    QCOMPARE(page->childAt(form.Image1->mapToGlobal(thirdOfJanuary).x(), form.Image1->mapToGlobal(thirdOfJanuary).y()),
             nullptr);
}

// Each change of the year or of the pick, whichever way it is made, tells
// readers what changed; what they then read is the page as drawn.
void TestAccessible::eventsFollowTheYearAndThePick()
{
    FormFixture fixture;
    TForm1 &form = *fixture.form;
    fixture.settle();
    Listener listener(form);
    const QString y2024 = QStringLiteral("Calendrier 2024");
    const QString y2025 = QStringLiteral("Calendrier 2025");
    const QString none = QStringLiteral("aucun jour choisi");

    // A click picks a day.
    QTest::mouseClick(form.Image1, Qt::LeftButton, {}, thirdOfJanuary);
    QCOMPARE(show(listener.take()), show(picked(y2024, QStringLiteral("mercredi 3 janvier 2024"))));

    // The red arrow: a new name, and the pick is no longer on the page.
    QTest::mouseClick(form.Image1, Qt::LeftButton, {}, upArrowZone);
    QCOMPARE(show(listener.take()),
             show(QList<Heard>{{QAccessible::NameChanged, y2025, none, {}}} + picked(y2025, none)));

    // A key picks on the new page.
    form.pageKeyDown(Qt::Key_Right, Qt::NoModifier);
    QCOMPARE(show(listener.take()), show(picked(y2025, QStringLiteral("mercredi 1 janvier 2025, férié"))));

    // Page Up: the pick goes along to 2024.
    form.pageKeyDown(Qt::Key_PageUp, Qt::NoModifier);
    const QString before = QStringLiteral("lundi 1 janvier 2024, férié");
    QCOMPARE(show(listener.take()),
             show(QList<Heard>{{QAccessible::NameChanged, y2024, before, {}}} + picked(y2024, before)));

    // Page Down: back to 2025, the pick with it.
    form.pageKeyDown(Qt::Key_PageDown, Qt::NoModifier);
    const QString newYear = QStringLiteral("mercredi 1 janvier 2025, férié");
    QCOMPARE(show(listener.take()),
             show(QList<Heard>{{QAccessible::NameChanged, y2025, newYear, {}}} + picked(y2025, newYear)));

    // A year step with nothing picked on either page: the name alone.
    form.datechoisie.reset();
    form.dessine();
    listener.take();
    form.pageKeyDown(Qt::Key_PageDown, Qt::NoModifier);
    QCOMPARE(show(listener.take()), show({{QAccessible::NameChanged, QStringLiteral("Calendrier 2026"), none, {}}}));

    // "Aujourd'hui" is a year change too.
    form.Aujourdhui1Click();
    QCOMPARE(show(listener.take()), show({{QAccessible::NameChanged, y2024, none, {}}}));
}

void TestAccessible::aRedrawWithoutChangeSaysNothing()
{
    FormFixture fixture;
    TForm1 &form = *fixture.form;
    fixture.settle();
    form.pageKeyDown(Qt::Key_Right, Qt::NoModifier);
    Listener listener(form);
    form.dessine();
    form.Debut1Click();
    form.Vertical1Click();
    form.Aujourdhui1Click(); // the year shown already
    form.resize(900, 700);
    fixture.settle();
    QCOMPARE(show(listener.take()), QString());
}

// An arrow's press action steps the year once, as Page Up / Page Down do,
// and leaves the timer alone.
void TestAccessible::arrowsPressOnce()
{
    FormFixture fixture;
    TForm1 &form = *fixture.form;
    form.resize(900, 700);
    QCOMPARE(form.Timer1->Tag, WindowTimer::redrawPending);
    QAccessibleInterface *page = QAccessible::queryAccessibleInterface(form.Image1);
    QVERIFY(page);
    QAccessibleActionInterface *before = page->child(0)->actionInterface();
    QAccessibleActionInterface *after = page->child(1)->actionInterface();
    QVERIFY(before && after);
    QCOMPARE(before->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    QCOMPARE(before->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
             QStringList{QKeySequence(Qt::Key_PageUp).toString(QKeySequence::NativeText)});
    QCOMPARE(after->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
             QStringList{QKeySequence(Qt::Key_PageDown).toString(QKeySequence::NativeText)});

    QSignalSpy drawn(&form, &TForm1::drawn);
    before->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(DecodeDate(form.datecourante).year, 2023);
    after->doAction(QAccessibleActionInterface::pressAction());
    after->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(DecodeDate(form.datecourante).year, 2025);
    after->doAction(QStringLiteral("no such action"));
    QCOMPARE(DecodeDate(form.datecourante).year, 2025);
    QCOMPARE(drawn.count(), 3);
    QCOMPARE(page->text(QAccessible::Name), QStringLiteral("Calendrier 2025"));
    QCOMPARE(form.Timer1->Tag, WindowTimer::redrawPending);
    QCOMPARE(form.Timer1->Interval(), 500);
}

} // namespace jourmois

QTEST_MAIN(jourmois::TestAccessible)
#include "tst_accessible.moc"
