// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/pageaccessible.h"

#include "calendar/rules.h"
#include "page/geometry.h"
#include "window/imagecontrol.h"
#include "window/tform1.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeySequence>
#include <QPointer>
#include <QPolygon>

#include <array>
#include <vector>

namespace jourmois {

QString calendarName(int year)
{
    return QStringLiteral("Calendrier %1").arg(year);
}

QString pickedDayText(const PageView &view, DateValue today, const LocaleNames &names)
{
    const std::optional<DateValue> picked = pickOnPage(view);
    if (!picked)
        return QStringLiteral("aucun jour choisi");
    const YearMonthDay day = DecodeDate(*picked);
    QString text = QStringLiteral("%1 %2 %3 %4")
                       .arg(names.fullWeekdays[size_t(DayOfWeek(*picked) - 1)])
                       .arg(day.day)
                       .arg(names.monthsInDate[size_t(day.month - 1)])
                       .arg(day.year);
    if (ferie(day.year, day.month, day.day))
        text += QStringLiteral(", férié");
    if (*picked == today)
        text += QStringLiteral(", aujourd'hui");
    return text;
}

namespace {

// The calendar window an image control belongs to; null for any other.
TForm1 *formOf(QWidget *control)
{
    return control ? qobject_cast<TForm1 *>(control->parentWidget()) : nullptr;
}

// One of the year arrows: the blue one (direction -1, the year before) or
// the red one (+1, the year after). Its press steps the year once, as Page
// Up / Page Down do; a held arrow's repeat is the pointer's alone.
class YearArrowAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    YearArrowAccessible(QWidget *control, int direction)
        : m_control(control)
        , m_direction(direction)
    {
    }

    bool isValid() const override { return formOf(m_control) != nullptr; }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_control ? m_control->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_control); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::Button; }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return {};
        return m_direction < 0 ? QStringLiteral("Année précédente") : QStringLiteral("Année suivante");
    }

    void setText(QAccessible::Text, const QString &) override {}

    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = !m_control || !m_control->isVisible();
        return state;
    }

    // The arrow's triangle on the screen.
    QRect rect() const override
    {
        const TForm1 *form = formOf(m_control);
        if (!form)
            return {};
        const int w = form->largeur, h = form->hauteur;
        const std::array<Point, 3> points = m_direction < 0 ? downArrow({w, h}) : upArrow({w, h});
        QPolygon triangle;
        for (const Point &point : points)
            triangle << QPoint(point.x, point.y);
        const QRect box = triangle.boundingRect();
        return QRect(m_control->mapToGlobal(box.topLeft()), box.size());
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString &actionName) override
    {
        if (actionName == pressAction())
            if (TForm1 *form = formOf(m_control))
                form->pageKeyDown(pageKey(), Qt::NoModifier);
    }

    QStringList keyBindingsForAction(const QString &actionName) const override
    {
        if (actionName != pressAction())
            return {};
        return {QKeySequence(pageKey()).toString(QKeySequence::NativeText)};
    }

private:
    int pageKey() const { return m_direction < 0 ? Qt::Key_PageUp : Qt::Key_PageDown; }

    QPointer<QWidget> m_control;
    int m_direction;
};

// The image control of a calendar window: the window's whole client area,
// hence the Client role. It is focusable and driven by keys, so not a
// Graphic (a picture readers pass over); nor a Table, which would promise
// rows and cells to walk.
class PageAccessible : public QAccessibleWidget
{
public:
    explicit PageAccessible(QWidget *control)
        : QAccessibleWidget(control, QAccessible::Client)
    {
        // The cache owns the arrows; they go with the page.
        for (int direction : {-1, 1})
            m_arrows.push_back(QAccessible::registerAccessibleInterface(new YearArrowAccessible(control, direction)));
    }

    ~PageAccessible() override
    {
        for (QAccessible::Id id : m_arrows)
            QAccessible::deleteAccessibleInterface(id);
    }

    QString text(QAccessible::Text t) const override
    {
        const TForm1 *form = formOf(widget());
        if (!form)
            return QAccessibleWidget::text(t);
        switch (t) {
        case QAccessible::Name:
            return calendarName(form->pageView().year);
        case QAccessible::Description:
        case QAccessible::Value:
            return pickedDayText(form->pageView(), form->datedujour, processNames());
        default:
            return QAccessibleWidget::text(t);
        }
    }

    int childCount() const override { return int(m_arrows.size()); }

    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        return QAccessible::accessibleInterface(m_arrows[size_t(index)]);
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (int k = 0; k < childCount(); ++k)
            if (this->child(k) == child)
                return k;
        return -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        for (int k = 0; k < childCount(); ++k)
            if (QAccessibleInterface *arrow = child(k); arrow->rect().contains(x, y))
                return arrow;
        return nullptr;
    }

private:
    std::vector<QAccessible::Id> m_arrows;
};

QAccessibleInterface *pageAccessibleFactory(const QString &className, QObject *object)
{
    if (className != QLatin1String(ImageControl::staticMetaObject.className()) || !object || !object->isWidgetType())
        return nullptr;
    auto *control = static_cast<QWidget *>(object);
    return formOf(control) ? new PageAccessible(control) : nullptr;
}

} // namespace

void installPageAccessibility()
{
    QAccessible::installFactory(pageAccessibleFactory);
}

} // namespace jourmois
