// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calendar/dates.h"
#include "calendar/rules.h"
#include "files/folderhandle.h"
#include "interaction/pagekeys.h"
#include "interaction/yearrepeat.h"
#include "page/geometry.h"
#include "page/yearpage.h"
#include "window/pagesurface.h"
#include "window/pageview.h"

#include <QImage>
#include <QThreadPool>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAccessibleEvent;
class QAccessibleInterface;
class QMenu;
class QPaintDevice;
class QPrinter;

namespace jourmois {

class CommandDialogs;
class ContextMenu;
class YearRepeatTimer;
class WindowSizer;

// The calendar window: the one window of the program, showing the page of a
// whole year. Every change of state goes through its handlers, on the GUI
// thread; each handler is entered through guarded(), so a failure shows the
// standard error box and abandons only that handler.
//
// The window keeps the page's state and makes the decisions; the classes it
// holds do the rest: PageView shows the page, PageSurface draws it,
// WindowSizer deals with the window system's sizes, ContextMenu and
// CommandDialogs are the commands, YearRepeatTimer times the held arrows and
// the redraws.
class CalendarWindow : public QWidget
{
    Q_OBJECT

public:
    explicit CalendarWindow(QWidget *parent = nullptr);
    ~CalendarWindow() override;

    // ---- State -----------------------------------------------------------
    int shownYear() const { return m_shownYear; }
    std::chrono::year_month_day today() const { return m_today; }
    std::optional<std::chrono::year_month_day> pickedDay() const { return m_pickedDay; }
    CellSize cellSize() const { return m_cellSize; }
    QString fontFamily() const { return m_fontFamily; }
    SundayPosition sundayPosition() const { return m_sundayPosition; }
    WeekLayout weekLayout() const { return m_weekLayout; }

    // The page as the next drawing shows it.
    YearPage yearPage() const;

    // The outer rectangle, frame included, as the settings file stores it.
    QRect outerGeometry() const;

    // The real widgets, for tests to look at and drive.
    PageView *pageView() const { return m_pageView; }
    QMenu *contextMenu() const;
    const YearRepeatTimer &repeatTimer() const { return *m_repeatTimer; }

    // ---- Operations ------------------------------------------------------
    // Shows the page of a year 1..9999, the pick left as it is.
    void showYear(int year);
    // Picks a day as a click on its cell does, and shows it in green where
    // it is on the page.
    void pickDay(std::chrono::year_month_day day);
    // The blue (Down) or red (Up) arrow's step (arrowStep); a step stopped
    // at a limit of the arrows' band ends a repeat.
    void stepYear(Direction direction);
    void redrawPage();

    // The menu's commands.
    void showCurrentYear();
    void askForYear();
    void chooseFont();
    void savePicture();
    void printPage();
    void setSundayPosition(SundayPosition position);
    void setWeekLayout(WeekLayout layout);
    void showCredits();

    // Opens the credit's home page; the desktop's default handler unless a
    // test replaces it (empty: nothing is opened).
    void setUrlOpener(std::function<void(const QUrl &)> opener) { m_urlOpener = std::move(opener); }

    // ---- Saving and printing ---------------------------------------------
    // The 1600 × 1200 page surface, what is saved.
    QImage surface() const;

    // The top-left `area` of the surface (within its 1600 × 1200) at `scale`
    // device pixels per page pixel, printPictureSize() pixels: the surface
    // enlarged, the last drawing drawn afresh over it. What is printed.
    QImage surfaceAtScale(QSize area, qreal scale) const;

    // Writes the whole surface as a BMP file, atomically, with the errors of
    // savePageFile.
    void saveSurface(const QString &fileName);

    // Paints the client area on a print device at the same physical size as
    // on screen, at the top-left of its printable area, drawn afresh at the
    // device's resolution (printScale).
    void printClientArea(QPaintDevice &device);

    // The printer the print dialog sets up and printPage prints on; made on
    // first use.
    QPrinter &printer();

    // ---- Handlers --------------------------------------------------------
    void onPagePressed(QPoint pagePixel, Qt::MouseButton button);
    void onPageReleased(QPoint pagePixel, Qt::MouseButton button);
    // What the tooltip says where a click would land: over a day, the day
    // (dayToolTip) and its cell; over an arrow, its name and key, and its
    // press zone; elsewhere (labels, month names, the year, margins) nothing.
    PageToolTip toolTipAt(QPoint pagePixel) const;
    void onRepeatTimeout();
    // The client area has a new size: the cells follow it, and the page is
    // redrawn after the redraw delay.
    void onResized();

    // ---- Keyboard and screen readers -----------------------------------
    // The year shown and the picked day.
    PagePlace pagePlace() const;

    // A key pressed while the window has the focus, with its modifiers.
    // Without Ctrl, Alt, Shift or Meta (the keypad's mark aside): Page Up /
    // Page Down and the arrows change the page by pageAfterKey, Home does
    // what "Aujourd'hui" does. True when the key was one of these; the timer
    // is never touched, so a held key repeats at the keyboard's own rate.
    bool pageKeyDown(int key, Qt::KeyboardModifiers modifiers);

    // Where the keyboard is on the page, in page pixels: the picked day's
    // cell, or the year when no day of the shown year is picked.
    QRect keyboardPlace() const;
    // The year's place in the banner, in page pixels.
    QRect yearPlace() const;

    // What the page last told readers of its layout, in the menu's words
    // (sundayPositionText, weekLayoutText); empty before the first change.
    QString pageNotice() const { return m_pageNotice; }

    // Tells assistive tools where the keyboard's place went and what that
    // changed: the page's name (the year), the cells selected, the focus;
    // and a change of the layout, as the notice shown.
    // Empty: Qt's accessibility, while a reader listens.
    void setAccessibilityNotifier(std::function<void(QAccessibleEvent *)> notifier)
    {
        m_accessibilityNotifier = std::move(notifier);
    }

signals:
    // The page has just been drawn afresh on the surface.
    void drawn();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    friend class WindowSettingsTarget;

    void restoreSettings();
    bool saveSettings();
    void createSurface();
    void connectCommands();
    void snapToWholeCells();
    void onClientResized();
    void screenChanged();
    // The year repeat and the delayed redraw share m_repeatTimer.
    void armYearRepeat(Direction direction);
    void stopYearRepeat();
    void armDelayedRedraw();
    void driveRepeatTimer(RepeatEvent event);

    void setUpKeyboard();
    bool commandKeyDown(const QKeyEvent *event);
    void setUpAccessibility();
    // After each drawing that moved the year or the pick on the page, or
    // changed its layout: the events that tell readers.
    void announcePage();
    // To the notifier, or to Qt while a reader listens.
    void notifyReaders(QAccessibleEvent &&event);
    // The picked day's cell; with no pick on the page, the year's object.
    QAccessibleInterface *keyboardPlaceAccessible() const;
    // Tells readers the keyboard's place has the focus, while the page has.
    void focusKeyboardPlace();

    struct SpokenPlace
    {
        int year = 0;
        std::optional<std::chrono::year_month_day> picked; // on the page
        WeekLayout weekLayout = WeekLayout::Rows;
        SundayPosition sundayPosition = SundayPosition::End;
        friend bool operator==(const SpokenPlace &, const SpokenPlace &) = default;
    };
    std::optional<SpokenPlace> m_spokenPlace; // as last drawn; none before the first drawing
    QString m_pageNotice;

    int m_shownYear = 0;
    std::chrono::year_month_day m_today;                    // fixed at start-up
    std::optional<std::chrono::year_month_day> m_pickedDay; // the last day picked
    CellSize m_cellSize;
    QString m_fontFamily; // empty: the default face
    SundayPosition m_sundayPosition = SundayPosition::End;
    WeekLayout m_weekLayout = WeekLayout::Rows;
    // The folder current at start-up, which holds the settings file:
    // held open, so that the file stays in that folder if it is renamed.
    FolderHandle m_startFolder;
    bool m_shown = false; // shown once at least

    PageView *m_pageView = nullptr;
    YearRepeatTimer *m_repeatTimer = nullptr;
    WindowSizer *m_sizer = nullptr;
    ContextMenu *m_menu = nullptr;
    std::unique_ptr<CommandDialogs> m_dialogs;
    std::unique_ptr<PageSurface> m_surface;
    // One thread, kept for the window's life (and with it the fonts Qt
    // loads for it), on which the surface is drawn beside the screen.
    QThreadPool m_surfaceThread;
    std::function<void(const QUrl &)> m_urlOpener;
    std::function<void(QAccessibleEvent *)> m_accessibilityNotifier;
};

} // namespace jourmois
