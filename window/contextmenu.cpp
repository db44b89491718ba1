// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/contextmenu.h"

#include "window/menuitemaccessible.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QWidget>

namespace jourmois {

// Builds the page's menu and turns a pick of an item into one of this class's signals. The
// constructor adds the items in display order, ties each command item's trigger to its signal
// through the event loop, and sets the first marks before it hands the three menus to the
// accessibility code. Later, showMarks moves the marks without asking for a command, because
// setChecked does not emit triggered.
ContextMenu::ContextMenu(QWidget *window)
    : QObject(window)
    , m_menu(new QMenu(window))
{
    m_todayAction = addItem(m_menu, QStringLiteral("&Aujourd'hui"));
    m_goToYearAction = addItem(m_menu, QStringLiteral("A&nnée"));
    m_fontAction = addItem(m_menu, QStringLiteral("&Police"));
    m_saveAction = addItem(m_menu, QStringLiteral("&Enregistrer"));
    m_printAction = addItem(m_menu, QStringLiteral("&Imprimer"));
    m_sundayMenu = m_menu->addMenu(QStringLiteral("&Dimanche"));
    // A QActionGroup is exclusive by default, so checking one of the pair unchecks the other;
    // showMarks relies on this and never unchecks anything itself.
    auto *sundayPair = new QActionGroup(this);
    m_sundayFirstAction = addMark(m_sundayMenu, sundayPair, QStringLiteral("&Début"));
    m_sundayLastAction = addMark(m_sundayMenu, sundayPair, QStringLiteral("&Fin"));
    m_weekLayoutMenu = m_menu->addMenu(QStringLiteral("&Semaine"));
    auto *weekPair = new QActionGroup(this);
    m_weeksInRowsAction = addMark(m_weekLayoutMenu, weekPair, QStringLiteral("&Horizontal"));
    m_weeksInColumnsAction = addMark(m_weekLayoutMenu, weekPair, QStringLiteral("&Vertical"));
    m_creditsAction = addItem(m_menu, QStringLiteral("&Crédit"));
    m_quitAction = addItem(m_menu, QStringLiteral("&Quitter"));

    // Commands run from the event loop, once the menu has closed.
    const auto queue = [this](QAction *action, auto command) {
        // With `this` as the context object, the lambdas can be queued too, and a call still
        // waiting is dropped if this object is destroyed.
        connect(action, &QAction::triggered, this, command, Qt::QueuedConnection);
    };
    queue(m_todayAction, &ContextMenu::todayChosen);
    queue(m_goToYearAction, &ContextMenu::goToYearChosen);
    queue(m_fontAction, &ContextMenu::fontChosen);
    queue(m_saveAction, &ContextMenu::saveChosen);
    queue(m_printAction, &ContextMenu::printChosen);
    queue(m_sundayFirstAction, [this] { emit sundayPositionChosen(SundayPosition::Start); });
    queue(m_sundayLastAction, [this] { emit sundayPositionChosen(SundayPosition::End); });
    queue(m_weeksInRowsAction, [this] { emit weekLayoutChosen(WeekLayout::Rows); });
    queue(m_weeksInColumnsAction, [this] { emit weekLayoutChosen(WeekLayout::Columns); });
    queue(m_creditsAction, &ContextMenu::creditsChosen);
    queue(m_quitAction, &ContextMenu::quitChosen);

    // A new group has nothing checked, so this gives each pair its mark; it needs all four mark
    // items made.
    showMarks(SundayPosition::End, WeekLayout::Rows);
    // Submenus are marked too, since an item is recognised by the menu that holds it.
    for (QMenu *menu : {m_menu, m_sundayMenu, m_weekLayoutMenu})
        useMenuItemAccessibility(menu);
}

QAction *ContextMenu::addItem(QMenu *menu, const QString &caption)
{
    return menu->addAction(caption);
}

QAction *ContextMenu::addMark(QMenu *menu, QActionGroup *pair, const QString &caption)
{
    QAction *action = addItem(menu, caption);
    action->setCheckable(true);
    pair->addAction(action);
    return action;
}

// Start with Columns, for example, checks "Début" and "Vertical", and the groups clear "Fin" and
// "Horizontal".
void ContextMenu::showMarks(SundayPosition sunday, WeekLayout weeks)
{
    (sunday == SundayPosition::Start ? m_sundayFirstAction : m_sundayLastAction)->setChecked(true);
    (weeks == WeekLayout::Rows ? m_weeksInRowsAction : m_weeksInColumnsAction)->setChecked(true);
}

} // namespace jourmois
