// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/calendarwindow.h"

#include "files/settingsfile.h"
#include "interaction/spokentexts.h"
#include "page/hittest.h"
#include "window/calendaricon.h"
#include "window/commanddialogs.h"
#include "window/contextmenu.h"
#include "window/errorbox.h"
#include "window/pageview.h"
#include "window/printing.h"
#include "window/qtsettings.h"
#include "window/windowsizer.h"
#include "window/x11window.h"
#include "window/yearrepeattimer.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QKeySequence>
#include <QMenu>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QUrl>

#include <future>
#include <memory>

namespace jourmois {

namespace {

// Where the window opens without a settings file, its frame's top-left
// corner, and its client size before the snapping.
constexpr QPoint startPlace(53, 32);
constexpr QSize startSize(782, 664);

} // namespace

// Applies what the settings file holds to the window, at once, in file order.
class WindowSettingsTarget : public SettingsTarget
{
public:
    explicit WindowSettingsTarget(CalendarWindow &window)
        : m_window(window)
    {
    }

    void setSundayAtStart() override
    {
        m_window.m_sundayPosition = SundayPosition::Start;
        m_window.m_menu->showMarks(m_window.m_sundayPosition, m_window.m_weekLayout);
    }
    void setVertical() override
    {
        m_window.m_weekLayout = WeekLayout::Columns;
        m_window.m_menu->showMarks(m_window.m_sundayPosition, m_window.m_weekLayout);
    }
    void setTop(int top) override { m_window.m_sizer->setOuterTop(top); }
    void setLeft(int left) override { m_window.m_sizer->setOuterLeft(left); }
    void setWidth(int width) override { m_window.m_sizer->setOuterWidth(width); }
    void setHeight(int height) override { m_window.m_sizer->setOuterHeight(height); }

private:
    CalendarWindow &m_window;
};

CalendarWindow::CalendarWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_startFolder(QStringLiteral("."))
{
    // First: every change of the window from here on, its title's too, is
    // the sizer's to follow.
    m_sizer = new WindowSizer(*this, startPlace);
    keepQtSettingsInMemory();
    m_urlOpener = [](const QUrl &url) { QDesktopServices::openUrl(url); };

    setWindowTitle(QStringLiteral("Jourmois"));
    setWindowIcon(calendarIcon());
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);

    m_pageView = new PageView(this);
    m_surface = std::make_unique<PageSurface>();
    m_surfaceThread.setMaxThreadCount(1);
    m_surfaceThread.setExpiryTimeout(-1);
    m_pageView->setPageSurface(m_surface.get());
    m_repeatTimer = new YearRepeatTimer(this);
    m_menu = new ContextMenu(this);
    m_dialogs = std::make_unique<CommandDialogs>(this);
    connect(m_sizer, &WindowSizer::resized, this, &CalendarWindow::onClientResized);
    connect(m_sizer, &WindowSizer::screenChanged, this, &CalendarWindow::screenChanged);
    connectCommands();
    m_pageView->setContextMenu(m_menu->menu());
    setUpKeyboard();
    setUpAccessibility();

    connect(m_pageView, &PageView::pressed, this, &CalendarWindow::onPagePressed);
    connect(m_pageView, &PageView::released, this, &CalendarWindow::onPageReleased);
    m_pageView->setToolTipSource([this](QPoint pagePixel) { return toolTipAt(pagePixel); });
    // A key, a click or a timer that changes the page takes the tooltip of
    // what was there away.
    connect(this, &CalendarWindow::drawn, m_pageView, &PageView::hideToolTip);
    connect(m_repeatTimer, &YearRepeatTimer::timeout, this, &CalendarWindow::onRepeatTimeout);

    m_sizer->setOuterLeft(startPlace.x());
    m_sizer->setOuterTop(startPlace.y());
    resize(startSize);
    m_pageView->setGeometry(rect());

    restoreSettings();
    m_sizer->fitToScreens();

    // The size the window is shown at is its first size report: answered
    // before the showing, so that the window appears snapped, where it was
    // placed. (A resize while the window is being shown would have Qt place
    // the client area, not the frame, at the position.)
    if (m_cellSize.w == 0 && m_cellSize.h == 0)
        guarded(this, [this] { onResized(); });
}

// The view, a child, outlives the surface.
CalendarWindow::~CalendarWindow()
{
    m_pageView->setPageSurface(nullptr);
}

void CalendarWindow::connectCommands()
{
    connect(m_menu, &ContextMenu::todayChosen, this, &CalendarWindow::showCurrentYear);
    connect(m_menu, &ContextMenu::goToYearChosen, this, &CalendarWindow::askForYear);
    connect(m_menu, &ContextMenu::fontChosen, this, &CalendarWindow::chooseFont);
    connect(m_menu, &ContextMenu::saveChosen, this, &CalendarWindow::savePicture);
    connect(m_menu, &ContextMenu::printChosen, this, &CalendarWindow::printPage);
    connect(m_menu, &ContextMenu::sundayPositionChosen, this, &CalendarWindow::setSundayPosition);
    connect(m_menu, &ContextMenu::weekLayoutChosen, this, &CalendarWindow::setWeekLayout);
    connect(m_menu, &ContextMenu::creditsChosen, this, &CalendarWindow::showCredits);
    connect(m_menu, &ContextMenu::quitChosen, this, [this] { guarded(this, [this] { close(); }); });
}

QMenu *CalendarWindow::contextMenu() const
{
    return m_menu->menu();
}

QRect CalendarWindow::outerGeometry() const
{
    return m_sizer->outerGeometry();
}

// ---- Life cycle ---------------------------------------------------------

void CalendarWindow::restoreSettings()
{
    // A box here has no parent: the window, not shown yet, would be made in
    // the window system for it, and then placed by its client area, not by
    // its frame, at the position read.
    guarded(nullptr, [this] {
        createSurface();
        m_shownYear = yearOf(currentDate());
        m_today = currentDate();
        WindowSettingsTarget settings(*this);
        readSettings(m_startFolder, QString::fromLatin1(settingsFileName), settings);
    });
}

void CalendarWindow::createSurface()
{
    m_surface->clear();
}

void CalendarWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    askForPlainFrame(windowHandle());
    m_sizer->shown();
    // The first showing makes the window the program's focused window.
    if (!std::exchange(m_shown, true))
        guarded(this, [this] { redrawPage(); });
}

void CalendarWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    m_sizer->changed(event);
}

void CalendarWindow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    m_sizer->moved();
}

void CalendarWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_pageView->setGeometry(rect());
    m_sizer->handleResize(event);
}

void CalendarWindow::onClientResized()
{
    m_pageView->setGeometry(rect());
    guarded(this, [this] { onResized(); });
}

void CalendarWindow::paintEvent(QPaintEvent *)
{
    // m_pageView covers the whole client area; nothing to erase under it.
}

void CalendarWindow::onResized()
{
    snapToWholeCells();
    armDelayedRedraw();
}

void CalendarWindow::snapToWholeCells()
{
    // A client area beyond the largest (maximised on a large screen) holds
    // the largest page the surface has room for.
    const int slack = m_sizer->sizeTolerance();
    const ClientSize largest = m_sizer->largestClient();
    m_cellSize = jourmois::cellSize(qMin(m_pageView->width() + slack, largest.width),
                                    qMin(m_pageView->height() + slack, largest.height));
    m_sizer->snapTo(QSize(pageWidth(m_cellSize.w), pageHeight(m_cellSize.h)));
}

void CalendarWindow::closeEvent(QCloseEvent *event)
{
    if (saveSettings())
        event->accept();
    else
        event->ignore();
}

bool CalendarWindow::saveSettings()
{
    return guarded(this, [this] {
        WindowSettings settings;
        settings.sundayAtStart = m_sundayPosition == SundayPosition::Start;
        settings.vertical = m_weekLayout == WeekLayout::Columns;
        const QRect outer = m_sizer->outerGeometry();
        settings.top = outer.top();
        settings.left = outer.left();
        settings.width = outer.width();
        settings.height = outer.height();
        writeSettings(m_startFolder, QString::fromLatin1(settingsFileName), settings);
    });
}

// ---- Drawing ------------------------------------------------------------

QImage CalendarWindow::surface() const
{
    return m_surface->image();
}

QImage CalendarWindow::surfaceAtScale(QSize area, qreal scale) const
{
    return m_surface->atScale(area.boundedTo(QSize(PageSurface::width, PageSurface::height)), scale,
                              printPictureSize(area, scale));
}

YearPage CalendarWindow::yearPage() const
{
    return {m_shownYear,  m_today,          m_pickedDay,  m_cellSize,
            m_fontFamily, sundayPosition(), weekLayout(), m_pageView->size()};
}

void CalendarWindow::showYear(int year)
{
    m_shownYear = year;
    redrawPage();
}

void CalendarWindow::pickDay(std::chrono::year_month_day day)
{
    m_pickedDay = day;
    redrawPage();
}

// Where the view draws the page at the screen's resolution too, the two
// drawings, each on an image and a canvas of its own, are made side by side,
// and both are done before anything else happens: at the largest page on a
// screen scaled by 2 the surface's drawing takes about 2.2 ms and the
// screen's 8.5, which with the 6.8 ms copy to the screen leaves a year step
// within one 60 Hz frame.
void CalendarWindow::redrawPage()
{
    const YearPage page = yearPage();
    // Shared with the thread, which may still be leaving the task when its
    // result is here.
    const auto drawSurface = std::make_shared<std::packaged_task<void()>>([this, &page] { m_surface->draw(page); });
    std::future<void> surfaceDrawn = drawSurface->get_future();
    // Where no thread is to be had, one drawing after the other.
    if (!m_pageView->drawsAtScreenResolution() || !m_surfaceThread.tryStart([drawSurface] { (*drawSurface)(); }))
        (*drawSurface)();
    {
        // That drawing uses `page` and the task: it ends first, whatever
        // happens here.
        const auto joined = qScopeGuard([&surfaceDrawn] { surfaceDrawn.wait(); });
        m_pageView->showDrawing(page);
    }
    surfaceDrawn.get();
    emit drawn();
}

void CalendarWindow::screenChanged()
{
    m_pageView->screenChanged();
}

// ---- Year step and timer ------------------------------------------------

void CalendarWindow::stepYear(Direction direction)
{
    const YearStep step = arrowStep(m_shownYear, direction);
    if (step.stopped)
        m_repeatTimer->setMode(YearRepeatTimer::Mode::Idle);
    m_shownYear = step.year;
    redrawPage();
}

void CalendarWindow::armYearRepeat(Direction direction)
{
    driveRepeatTimer(direction == Direction::Down ? RepeatEvent::PressDown : RepeatEvent::PressUp);
}

void CalendarWindow::stopYearRepeat()
{
    driveRepeatTimer(RepeatEvent::Release);
}

void CalendarWindow::armDelayedRedraw()
{
    driveRepeatTimer(RepeatEvent::Resize);
}

void CalendarWindow::onRepeatTimeout()
{
    guarded(this, [this] { driveRepeatTimer(RepeatEvent::Tick); });
}

// A step comes before the timer changes, a redraw between its period and
// its mode.
void CalendarWindow::driveRepeatTimer(RepeatEvent event)
{
    const RepeatState state{m_repeatTimer->mode(), m_repeatTimer->interval()};
    const std::optional<Direction> step = repeatStep(state.mode, event);
    const RepeatTransition transition = repeatTransition(state, event, step && arrowStep(m_shownYear, *step).stopped);
    if (transition.action == RepeatAction::StepDown)
        stepYear(Direction::Down);
    else if (transition.action == RepeatAction::StepUp)
        stepYear(Direction::Up);
    m_repeatTimer->setInterval(transition.next.period);
    if (transition.action == RepeatAction::Redraw)
        redrawPage();
    m_repeatTimer->setMode(transition.next.mode);
}

// ---- Pointer ------------------------------------------------------------

void CalendarWindow::onPagePressed(QPoint pagePixel, Qt::MouseButton button)
{
    guarded(this, [&] {
        if (button != Qt::LeftButton)
            return;
        const PagePress press = pressAt({pagePixel.x(), pagePixel.y()}, m_cellSize, m_shownYear, sundayPosition(),
                                        weekLayout());
        switch (press.kind) {
        case PagePress::YearDown:
            armYearRepeat(Direction::Down);
            break;
        case PagePress::YearUp:
            armYearRepeat(Direction::Up);
            break;
        case PagePress::Day:
            m_pickedDay = press.date;
            redrawPage();
            break;
        case PagePress::Nothing:
            break;
        }
    });
}

void CalendarWindow::onPageReleased(QPoint, Qt::MouseButton)
{
    guarded(this, [this] { stopYearRepeat(); });
}

PageToolTip CalendarWindow::toolTipAt(QPoint pagePixel) const
{
    const PagePress target = pressAt({pagePixel.x(), pagePixel.y()}, m_cellSize, m_shownYear, sundayPosition(),
                                     weekLayout());
    const auto arrow = [this](Direction direction, Box zone) {
        const QString key = QKeySequence(yearStepKey(direction)).toString(QKeySequence::NativeText);
        const QRect place = QRect(QPoint(zone.left, zone.top), QPoint(zone.right - 1, zone.bottom - 1))
            & m_pageView->rect();
        return PageToolTip{yearArrowToolTip(direction, key), place};
    };
    switch (target.kind) {
    case PagePress::YearDown:
        return arrow(Direction::Down, yearDownZone(m_cellSize));
    case PagePress::YearUp:
        return arrow(Direction::Up, yearUpZone(m_cellSize));
    case PagePress::Day: {
        const Point corner = dayCellCorner(m_cellSize, {weekLayout(), sundayPosition()}, target.date);
        return {dayToolTip(target.date, m_today, processNames()),
                QRect(corner.x, corner.y, m_cellSize.w, m_cellSize.h)};
    }
    case PagePress::Nothing:
        break;
    }
    return {};
}

} // namespace jourmois
