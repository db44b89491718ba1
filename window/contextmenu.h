// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calendar/rules.h"
#include "page/geometry.h"

#include <QObject>

class QAction;
class QActionGroup;
class QMenu;
class QWidget;

namespace jourmois {

// The page's context menu: its items, in the order and with the captions the
// user sees, and the two pairs of marks (« Dimanche » ▸ « Début » / « Fin »,
// « Semaine » ▸ « Horizontal » / « Vertical »), one item of each checked.
//
// Each item's command is asked for from the event loop, once the menu has
// closed, by the signal named after it. Picking the item already checked
// keeps it checked and asks for its command all the same.
class ContextMenu : public QObject
{
    Q_OBJECT

public:
    // The menu belongs to `window`.
    explicit ContextMenu(QWidget *window);

    QMenu *menu() const { return m_menu; }

    // Checks the items of the page's layout.
    void showMarks(SundayPosition sunday, WeekLayout weeks);

    // The items, for the keys shown beside them.
    QAction *todayAction() const { return m_todayAction; }
    QAction *goToYearAction() const { return m_goToYearAction; }
    QAction *fontAction() const { return m_fontAction; }
    QAction *saveAction() const { return m_saveAction; }
    QAction *printAction() const { return m_printAction; }
    QMenu *sundayMenu() const { return m_sundayMenu; }
    QAction *sundayFirstAction() const { return m_sundayFirstAction; }
    QAction *sundayLastAction() const { return m_sundayLastAction; }
    QMenu *weekLayoutMenu() const { return m_weekLayoutMenu; }
    QAction *weeksInRowsAction() const { return m_weeksInRowsAction; }
    QAction *weeksInColumnsAction() const { return m_weeksInColumnsAction; }
    QAction *creditsAction() const { return m_creditsAction; }
    QAction *quitAction() const { return m_quitAction; }

signals:
    void todayChosen();
    void goToYearChosen();
    void fontChosen();
    void saveChosen();
    void printChosen();
    void sundayPositionChosen(SundayPosition position);
    void weekLayoutChosen(WeekLayout layout);
    void creditsChosen();
    void quitChosen();

private:
    QAction *addItem(QMenu *menu, const QString &caption);
    QAction *addMark(QMenu *menu, QActionGroup *pair, const QString &caption);

    QMenu *m_menu;
    QAction *m_todayAction;
    QAction *m_goToYearAction;
    QAction *m_fontAction;
    QAction *m_saveAction;
    QAction *m_printAction;
    QMenu *m_sundayMenu;
    QAction *m_sundayFirstAction;
    QAction *m_sundayLastAction;
    QMenu *m_weekLayoutMenu;
    QAction *m_weeksInRowsAction;
    QAction *m_weeksInColumnsAction;
    QAction *m_creditsAction;
    QAction *m_quitAction;
};

} // namespace jourmois
