// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/calendarwindow.h"

#include "files/atomicfile.h"
#include "files/errors.h"
#include "files/settingsfile.h"
#include "files/parseinteger.h"
#include "page/yearpage.h"
#include "page/hittest.h"
#include "page/pagecanvas.h"
#include "window/calendaricon.h"
#include "window/errorbox.h"
#include "window/pageview.h"
#include "window/pagefile.h"
#include "window/pagekeys.h"
#include "window/printing.h"
#include "window/qtsettings.h"
#include "window/windowgeometry.h"
#include "window/yearrepeattimer.h"
#include "window/x11window.h"

#include <QCompleter>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <utility>

namespace jourmois {

namespace {

// How long the window system must leave the window's size and state alone
// before the size counts as the user's: a drag of the frame goes on, a
// window manager going full screen sets the size a moment before the state.
constexpr int settleTime = 250;

// Where the window opens without a settings file, its frame's top-left
// corner.
constexpr int defaultLeft = 53;
constexpr int defaultTop = 32;

Area areaOf(const QRect &rect)
{
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

WindowGeometry::State boundsState(Qt::WindowStates states)
{
    if (states & Qt::WindowFullScreen)
        return WindowGeometry::State::FullScreen;
    if (states & Qt::WindowMaximized)
        return WindowGeometry::State::Maximised;
    return WindowGeometry::State::Normal;
}

// The two items of a pair of marks: exactly one is checked.
void checkOnly(QAction *checked, QAction *unchecked)
{
    checked->setChecked(true);
    unchecked->setChecked(false);
}

// The completers of a dialog's fields, at work only while it is open. One
// that hid its list for want of a match brings the list back when the
// folder's listing comes in, also once the dialog has closed: the list would
// then lie over the page and take the keyboard.
void attachCompleters(QWidget *dialog, bool attached)
{
    for (QLineEdit *edit : dialog->findChildren<QLineEdit *>())
        if (QCompleter *completer = edit->completer())
            completer->setWidget(attached ? edit : nullptr);
}

// A modal text entry with "OK" and "Annuler"; true and the text on "OK".
bool askForText(QWidget *parent, const QString &caption, const QString &prompt, QString &value)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(value);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Annuler"));
    if (auto *edit = dialog.findChild<QLineEdit *>())
        edit->setMaxLength(255);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    value = dialog.textValue();
    return true;
}

} // namespace

// Applies what the settings file holds to the window, at once, in file order.
class WindowSettingsTarget : public SettingsTarget
{
public:
    explicit WindowSettingsTarget(CalendarWindow &form)
        : m_form(form)
    {
    }

    void setSundayAtStart() override { checkOnly(m_form.m_sundayFirstAction, m_form.m_sundayLastAction); }
    void setVertical() override { checkOnly(m_form.m_weeksInColumnsAction, m_form.m_weeksInRowsAction); }
    void setTop(int top) override { m_form.setTop(top); }
    void setLeft(int left) override { m_form.setLeft(left); }
    void setWidth(int width) override { m_form.setWidth(width); }
    void setHeight(int height) override { m_form.setHeight(height); }

private:
    CalendarWindow &m_form;
};

CalendarWindow::CalendarWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_startDirectory(QDir::currentPath())
    , m_placesWindows(!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
    , m_bounds(m_placesWindows)
{
    // A file size limit makes a write fail with its error box, never ends
    // the program (settings unsaved) with a signal.
    ignoreFileSizeSignal();
    keepQtSettingsInMemory();
    m_urlOpener = [](const QUrl &url) { QDesktopServices::openUrl(url); };

    setWindowTitle(QStringLiteral("Jourmois"));
    setWindowIcon(calendarIcon());
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    updateSizeHints();
    updateLargestSize();

    m_pageView = new PageView(this);
    m_surface = std::make_unique<PageSurface>(*m_pageView);
    m_repeatTimer = new YearRepeatTimer(this);
    m_settle.setSingleShot(true);
    m_settle.setInterval(settleTime);
    connect(&m_settle, &QTimer::timeout, this, &CalendarWindow::windowSystemSettled);
    buildMenu();
    m_pageView->setPopupMenu(m_contextMenu);
    setUpKeyboard();
    setUpAccessibility();

    connect(m_pageView, &PageView::mouseDown, this, &CalendarWindow::onPagePressed);
    connect(m_pageView, &PageView::mouseUp, this, &CalendarWindow::onPageReleased);
    connect(m_repeatTimer, &YearRepeatTimer::timeout, this, &CalendarWindow::onRepeatTimeout);

    setLeft(defaultLeft);
    setTop(defaultTop);
    resize(782, 664);
    m_pageView->setGeometry(rect());

    restoreSettings();
    fitToScreens();

    // The size the window is shown at is its first size report: answered
    // before the showing, so that the window appears snapped, where it was
    // placed. (A resize while the window is being shown would have Qt place
    // the client area, not the frame, at the position.)
    if (m_cellSize.w == 0 && m_cellSize.h == 0)
        guarded(this, [this] { onResized(); });
}

CalendarWindow::~CalendarWindow() = default;

void CalendarWindow::buildMenu()
{
    m_contextMenu = new QMenu(this);
    // Commands run from the event loop, once the menu has closed.
    const auto item = [this](QMenu *menu, const QString &caption, auto handler) {
        QAction *action = menu->addAction(caption);
        connect(action, &QAction::triggered, this, handler, Qt::QueuedConnection);
        return action;
    };
    m_todayAction = item(m_contextMenu, QStringLiteral("&Aujourd'hui"), &CalendarWindow::showCurrentYear);
    m_goToYearAction = item(m_contextMenu, QStringLiteral("A&nnée"), &CalendarWindow::askForYear);
    m_fontAction = item(m_contextMenu, QStringLiteral("&Police"), &CalendarWindow::chooseFont);
    m_saveAction = item(m_contextMenu, QStringLiteral("&Enregistrer"), &CalendarWindow::savePicture);
    m_printAction = item(m_contextMenu, QStringLiteral("&Imprimer"), &CalendarWindow::printPage);
    m_sundayMenu = m_contextMenu->addMenu(QStringLiteral("&Dimanche"));
    m_sundayFirstAction = item(m_sundayMenu, QStringLiteral("&Début"), [this] { setSundayPosition(SundayPosition::Start); });
    m_sundayLastAction = item(m_sundayMenu, QStringLiteral("&Fin"), [this] { setSundayPosition(SundayPosition::End); });
    m_weekLayoutMenu = m_contextMenu->addMenu(QStringLiteral("&Semaine"));
    m_weeksInRowsAction = item(m_weekLayoutMenu, QStringLiteral("&Horizontal"), [this] { setWeekLayout(WeekLayout::Rows); });
    m_weeksInColumnsAction = item(m_weekLayoutMenu, QStringLiteral("&Vertical"), [this] { setWeekLayout(WeekLayout::Columns); });
    m_creditsAction = item(m_contextMenu, QStringLiteral("&Crédit"), &CalendarWindow::showCredits);
    m_quitAction = item(m_contextMenu, QStringLiteral("&Quitter"), [this] { guarded(this, [this] { close(); }); });

    // The marks are the window state: the items do not toggle themselves,
    // their handlers set both marks of a pair.
    for (QAction *action : {m_sundayFirstAction, m_sundayLastAction, m_weeksInRowsAction, m_weeksInColumnsAction}) {
        action->setCheckable(true);
        // Undo the toggle Qt makes before triggered(); the queued handler
        // then sets the pair.
        connect(action, &QAction::triggered, action, [action](bool checked) { action->setChecked(!checked); });
    }
    m_sundayLastAction->setChecked(true);
    m_weeksInRowsAction->setChecked(true);
}

SundayPosition CalendarWindow::sundayPosition() const
{
    return m_sundayLastAction->isChecked() ? SundayPosition::End : SundayPosition::Start;
}

WeekLayout CalendarWindow::weekLayout() const
{
    return m_weeksInRowsAction->isChecked() ? WeekLayout::Rows : WeekLayout::Columns;
}

QString CalendarWindow::settingsPath() const
{
    return QDir(m_startDirectory).filePath(QString::fromLatin1(settingsFileName));
}

// ---- Bounds -------------------------------------------------------------

QRect CalendarWindow::outerGeometry() const
{
    return QRect(Left(), Top(), Width(), Height());
}

int CalendarWindow::Top() const { return m_bounds.top(geometry().y()); }
int CalendarWindow::Left() const { return m_bounds.left(geometry().x()); }
int CalendarWindow::Width() const { return m_bounds.width(width()); }
int CalendarWindow::Height() const { return m_bounds.height(height()); }

// Before the window is first shown, a position is the frame's: the window
// system places the frame there once it has made one.
void CalendarWindow::setTop(int top) { move(pos().x(), m_bounds.setTop(top)); }
void CalendarWindow::setLeft(int left) { move(m_bounds.setLeft(left), pos().y()); }

void CalendarWindow::setWidth(int width) { resizeClient(m_bounds.setWidth(width), height()); }
void CalendarWindow::setHeight(int height) { resizeClient(width(), m_bounds.setHeight(height)); }

void CalendarWindow::setClientWidth(int clientWidth) { resizeClient(clientWidth, height()); }
void CalendarWindow::setClientHeight(int clientHeight) { resizeClient(width(), clientHeight); }

void CalendarWindow::resizeClient(int clientWidth, int clientHeight)
{
    const QSize before = size();
    const QSize wanted = QSize(qMax(clientWidth, 1), qMax(clientHeight, 1)).boundedTo(maximumSize());
    // Asking for the size the window has would still make Qt settle where
    // the frame goes, before the window manager has told it.
    if (wanted == before)
        return;
    m_requestedSize = wanted;
    // Noted before the request: the handler it runs may ask for more.
    if (isVisible())
        m_bounds.sizeAsked({wanted.width(), wanted.height()});
    // At a fractional scale Qt would send the window's position along,
    // rounded to the screen's pixels (the window would creep a pixel), and
    // publish its own resize increment just before, to which a window
    // manager may round the size. The size alone goes to the window system,
    // and the window takes it when the window system reports it.
    if (isVisible() && m_x11 && !m_exactHints) {
        const qreal scale = devicePixelRatioF();
        m_x11->requestSize(qRound(wanted.width() * scale), qRound(wanted.height() * scale));
        return;
    }
    resize(wanted);
    // A shown window gets its resize event inside resize(); a hidden one only
    // when it is shown, so run the handler here as the shown one would.
    if (!isVisible() && size() != before) {
        m_pageView->setGeometry(rect());
        guarded(this, [this] { onResized(); });
    }
}

// Qt takes a size asked for as granted at once, and tells the window of a
// size the window system reports only when it differs from the one it
// reported before. So a window system that answers a request with a size of
// its own (a tiling window manager keeping the window's tile) leaves the
// window believing it has the size it asked for, drawn on part of its real
// area only. At each report of the window system the answers go to the
// snapping, and the window takes the size reported last.
void CalendarWindow::followWindowSystemSize(const QList<QSize> &reported)
{
    const QWindow *window = windowHandle();
    if (!window || !isVisible())
        return;
    if (!m_exactHints)
        m_x11->dropFalseHints();
    const bool managed = m_x11->windowManaged();
    WindowGeometry::Answer answer = WindowGeometry::Answer::Outside;
    for (const QSize size : reported)
        answer = m_bounds.sizeReported({size.width(), size.height()}, sizeTolerance(), managed);
    const QSize actual = window->geometry().size();
    if (!actual.isEmpty() && answer != WindowGeometry::Answer::OnTheWay && actual != size())
        takeWindowSystemSize(actual);
}

// The window takes a size the window system has: as Qt does when it tells
// the window, whatever the window's largest size (a window manager may
// impose more).
void CalendarWindow::takeWindowSystemSize(QSize size)
{
    const bool before = std::exchange(m_sizeFromWindowSystem, true);
    QResizeEvent event(size, this->size());
    QCoreApplication::sendEvent(windowHandle(), &event);
    m_sizeFromWindowSystem = before;
}

// The frame as the window system reports it now. Called whenever it may have
// changed; a false reading is left out by m_bounds.
void CalendarWindow::frameChanged()
{
    // A maximised or full-screen window may lose its borders: no frame of
    // the normal window.
    if (m_bounds.state() != WindowGeometry::State::Normal)
        return;
    const QRect outer = frameGeometry();
    const QRect client = geometry();
    const FrameMargins reading{client.left() - outer.left(), client.top() - outer.top(),
                               outer.right() - client.right(), outer.bottom() - client.bottom()};
    const bool frameWasKnown = m_bounds.frameKnown();
    const std::optional<ClientSize> pending = m_bounds.frameReported(reading, {width(), height()});
    updateLargestSize();
    if (pending)
        resizeClient(pending->width, pending->height);
    // With its frame the window may no longer fit its screen.
    if (!frameWasKnown && m_bounds.frameKnown())
        fitToScreens();
}

// A window that would start where no screen shows it, or larger than its
// screen, is brought where it can be seen and reached whole (see
// WindowGeometry::placed). Where the window system keeps positions to
// itself, only the size of the window's own screen counts.
void CalendarWindow::fitToScreens()
{
    std::vector<Area> screens;
    if (m_placesWindows) {
        for (const QScreen *each : QGuiApplication::screens())
            screens.push_back(areaOf(each->availableGeometry()));
    } else if (const QScreen *own = screen()) {
        screens.push_back(areaOf(own->availableGeometry()));
    }
    // A title bar: the frame's top once known, else the style's.
    const int titleBar = qMax(m_bounds.frame().top, style()->pixelMetric(QStyle::PM_TitleBarHeight));
    const Area now{Left(), Top(), Width(), Height()};
    const Area fit = m_bounds.placed(now, screens, titleBar, {defaultLeft, defaultTop, 0, 0});
    if (fit.left != now.left)
        setLeft(fit.left);
    if (fit.top != now.top)
        setTop(fit.top);
    if (fit.width != now.width || fit.height != now.height)
        resizeClient(fit.width - m_bounds.frame().width(), fit.height - m_bounds.frame().height());
}

// The snapping, published for the window manager to follow while the user
// drags the frame: a client of 20 + 28·k by 20 + 25·m pixels. The window
// system takes these hints in its own pixels, whole ones: at a scale that
// makes them fractional (1.5: 37.5 pixels a row) rounded hints would have
// the window manager and the snapping shrink the window row by row, so none
// are given there.
void CalendarWindow::updateSizeHints()
{
    const qreal scale = devicePixelRatioF();
    const auto whole = [scale](int pixels) {
        const qreal device = pixels * scale;
        return std::abs(device - std::round(device)) < 1e-9;
    };
    m_exactHints = whole(20) && whole(28) && whole(25);
    const QSize base = m_exactHints ? QSize(20, 20) : QSize();
    const QSize increment = m_exactHints ? QSize(28, 25) : QSize();
    setBaseSize(base);
    setSizeIncrement(increment);
    // The widget hands its hints to a window made later only in part: they
    // go to the window itself once it is there.
    if (QWindow *window = windowHandle()) {
        window->setBaseSize(base);
        window->setSizeIncrement(increment);
    }
    // Qt then publishes an increment of its own (a screen pixel or two) and
    // a negative base size: taken out again.
    if (m_x11 && !m_exactHints)
        m_x11->dropFalseHints();
}

// The largest outer size is a client size less the frame. Wayland
// compositors need no such limit: a maximised or tiled window there must
// take the size it is given, and the snapping keeps the page on the surface.
void CalendarWindow::updateLargestSize()
{
    if (!m_placesWindows)
        return;
    const ClientSize largest = m_bounds.largestClient();
    const QSize wanted(largest.width, largest.height);
    // Qt would shrink a window larger than that at once, and a window
    // manager that imposes the larger size (tiled on a large screen) would
    // only give it back: the limit waits until the window fits it.
    if (maximumSize() == wanted || width() > wanted.width() || height() > wanted.height())
        return;
    setMaximumSize(wanted);
    if (m_x11 && !m_exactHints)
        m_x11->dropFalseHints();
}

// ---- Life cycle ---------------------------------------------------------

void CalendarWindow::restoreSettings()
{
    // A box here has no parent: the window, not shown yet, would be made in
    // the window system for it, and then placed by its client area, not by
    // its frame, at the position read.
    guarded(nullptr, [this] {
        createSurface();
        m_shownYear = DecodeDate(Now()).year;
        m_today = dateOnly(Now());
        WindowSettingsTarget settings(*this);
        readSettings(settingsPath(), settings);
    });
}

void CalendarWindow::createSurface()
{
    m_surface->clear();
}

QImage CalendarWindow::surface()
{
    return m_surface->whole();
}

QImage CalendarWindow::surfaceAtScale(QSize area, qreal scale) const
{
    return m_surface->atScale(area, scale);
}

void CalendarWindow::firstShown()
{
    guarded(this, [this] { redrawPage(); });
}

void CalendarWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Moved to a screen of another scale, the page is drawn again at its
    // resolution; the page surface is not touched.
    if (QWindow *window = windowHandle()) {
        connect(window, &QWindow::screenChanged, this, &CalendarWindow::screenChanged, Qt::UniqueConnection);
        updateSizeHints();
        if (!m_x11 && (m_x11 = X11Window::watch(window)))
            connect(m_x11.get(), &X11Window::sizesReported, this, &CalendarWindow::followWindowSystemSize);
        // Qt publishes the size hints as it maps the window, after this.
        if (m_x11 && !m_exactHints)
            QMetaObject::invokeMethod(this, [this] { m_x11->dropFalseHints(); }, Qt::QueuedConnection);
    }
    frameChanged();
    // The first showing makes the window the program's focused form.
    if (!m_activated) {
        m_activated = true;
        firstShown();
    }
}

void CalendarWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange)
        frameChanged();
    if (event->type() == QEvent::WindowStateChange) {
        m_bounds.stateChanged(boundsState(windowState()));
        // Maximised or full screen, a size that came just before is the
        // window manager's; back to normal, the size before is given back
        // once the window manager has done its part.
        if (m_bounds.state() == WindowGeometry::State::Normal)
            m_settle.start();
        else
            m_settle.stop();
    }
}

void CalendarWindow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (isVisible())
        frameChanged();
}

void CalendarWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (event->size() != m_requestedSize)
        m_bounds.sizeImposed();
    m_pageView->setGeometry(rect());
    m_surface->coverVisiblePart(m_pageView->size(), devicePixelRatioF());
    const bool before = std::exchange(m_sizeFromWindowSystem, m_sizeFromWindowSystem || event->spontaneous());
    guarded(this, [this] { onResized(); });
    m_sizeFromWindowSystem = before;
    if (isVisible())
        frameChanged();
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

// At a fractional scale a size goes to the window system in its pixels and
// comes back rounded, at times a pixel short (670 comes back as 669 at 1.5):
// a size within that pixel of another counts as it, lest the window lose a
// row of cells to the rounding.
int CalendarWindow::sizeTolerance() const
{
    const qreal scale = devicePixelRatioF();
    return scale == std::round(scale) ? 0 : 1;
}

void CalendarWindow::snapToWholeCells()
{
    // A client area beyond the largest (maximised on a large screen) holds
    // the largest page the surface has room for.
    const int slack = sizeTolerance();
    const ClientSize largest = m_bounds.largestClient();
    m_cellSize = jourmois::cellSize(qMin(m_pageView->width() + slack, largest.width),
                                    qMin(m_pageView->height() + slack, largest.height));
    // A size the window manager imposes (maximised, full screen) is taken as
    // it is: asking for another would only be refused, or on Wayland end the
    // program.
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    // A size the window system sets is snapped once it leaves the window
    // alone: at the end of a drag, and not at all if it was the first step
    // of going full screen.
    if (m_sizeFromWindowSystem) {
        m_settle.start();
        return;
    }
    askForWholeCells();
}

// Asks for the client area of whole cells.
void CalendarWindow::askForWholeCells()
{
    if (m_bounds.askForSnap({width(), height()}, {pageWidth(m_cellSize.w), pageHeight(m_cellSize.h)}, sizeTolerance()))
        askForClientSize(pageWidth(m_cellSize.w), pageHeight(m_cellSize.h));
}

// The width first, then the height, each resizing the window at once; where
// the window takes a size only when the window system reports it (a
// fractional scale on X11), both in one request.
void CalendarWindow::askForClientSize(int clientWidth, int clientHeight)
{
    if (isVisible() && m_x11 && !m_exactHints) {
        resizeClient(clientWidth, clientHeight);
        return;
    }
    setClientWidth(clientWidth);
    setClientHeight(clientHeight);
}

void CalendarWindow::windowSystemSettled()
{
    guarded(this, [this] {
        if (!isVisible())
            return;
        // A size set meanwhile, its report still on the way, is the one to
        // go by: the window waits for it. While a button is held, the frame
        // may still be dragged: a request would fight the drag.
        if (m_x11 && (m_x11->sizeReportOnTheWay() || m_x11->pointerButtonHeld())) {
            m_settle.start();
            return;
        }
        const std::optional<ClientSize> wanted =
            m_bounds.settled({width(), height()}, {pageWidth(m_cellSize.w), pageHeight(m_cellSize.h)}, sizeTolerance());
        if (!wanted)
            return;
        if (*wanted == ClientSize{pageWidth(m_cellSize.w), pageHeight(m_cellSize.h)})
            askForClientSize(wanted->width, wanted->height);
        else
            resizeClient(wanted->width, wanted->height);
    });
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
        settings.sundayAtStart = m_sundayFirstAction->isChecked();
        settings.vertical = m_weeksInColumnsAction->isChecked();
        settings.top = Top();
        settings.left = Left();
        settings.width = Width();
        settings.height = Height();
        writeSettings(settingsPath(), settings);
    });
}

// ---- Drawing ------------------------------------------------------------

YearPage CalendarWindow::yearPage() const
{
    return {m_shownYear, m_today,      m_pickedDay, m_cellSize, m_fontFamily,
            sundayPosition(), weekLayout(), m_pageView->size()};
}

void CalendarWindow::showYear(int year)
{
    m_shownYear = year;
    redrawPage();
}

void CalendarWindow::pickDay(DateValue day)
{
    m_pickedDay = day;
    redrawPage();
}

void CalendarWindow::redrawPage()
{
    m_surface->draw(yearPage(), devicePixelRatioF());
    m_pageView->update();
    emit drawn();
}

void CalendarWindow::screenChanged()
{
    updateSizeHints();
    m_surface->screenChanged(yearPage(), devicePixelRatioF());
    m_pageView->update();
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
    stepYear(direction);
    m_repeatTimer->setMode(direction == Direction::Down ? YearRepeatTimer::Mode::StepDown
                                                        : YearRepeatTimer::Mode::StepUp);
    m_repeatTimer->setInterval(YearRepeatTimer::firstRepeatDelay);
}

void CalendarWindow::stopYearRepeat()
{
    const YearRepeatTimer::Mode mode = m_repeatTimer->mode();
    if (mode == YearRepeatTimer::Mode::StepDown || mode == YearRepeatTimer::Mode::StepUp) {
        m_repeatTimer->setInterval(0);
        m_repeatTimer->setMode(YearRepeatTimer::Mode::Idle);
    }
}

void CalendarWindow::armDelayedRedraw()
{
    if (m_repeatTimer->mode() != YearRepeatTimer::Mode::RedrawPending) {
        m_repeatTimer->setInterval(YearRepeatTimer::redrawDelay);
        m_repeatTimer->setMode(YearRepeatTimer::Mode::RedrawPending);
    }
}

void CalendarWindow::onRepeatTimeout()
{
    guarded(this, [this] {
        switch (m_repeatTimer->mode()) {
        case YearRepeatTimer::Mode::Idle:
            m_repeatTimer->setInterval(0);
            break;
        case YearRepeatTimer::Mode::StepDown:
        case YearRepeatTimer::Mode::StepUp:
            stepYear(m_repeatTimer->mode() == YearRepeatTimer::Mode::StepDown ? Direction::Down : Direction::Up);
            m_repeatTimer->setInterval(YearRepeatTimer::repeatPeriod);
            break;
        case YearRepeatTimer::Mode::RedrawPending:
            m_repeatTimer->setInterval(0);
            redrawPage();
            m_repeatTimer->setMode(YearRepeatTimer::Mode::Idle);
            break;
        }
    });
}

// ---- Pointer ------------------------------------------------------------

void CalendarWindow::onPagePressed(QPoint pagePixel, Qt::MouseButton button)
{
    guarded(this, [&] {
        if (button != Qt::LeftButton)
            return;
        const PagePress press = pressAt({pagePixel.x(), pagePixel.y()}, m_cellSize, m_shownYear, sundayPosition(), weekLayout());
        switch (press.kind) {
        case PagePress::YearDown:
            armYearRepeat(Direction::Down);
            break;
        case PagePress::YearUp:
            armYearRepeat(Direction::Up);
            break;
        case PagePress::Day:
            m_pickedDay = EncodeDate(press.year, press.month, press.day);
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

// ---- Menu commands ------------------------------------------------------

void CalendarWindow::showCurrentYear()
{
    guarded(this, [this] {
        m_shownYear = DecodeDate(Now()).year;
        redrawPage();
    });
}

void CalendarWindow::askForYear()
{
    guarded(this, [this] {
        QString text;
        if (askForText(this, QStringLiteral("Année"), QStringLiteral("Donnez une année"), text)) {
            // A text that is not a year in 1..9999 ends the command silently.
            int year;
            try {
                year = parseInteger(text);
            } catch (const ProgramError &) {
                return;
            }
            if (!isValidDate(year, 1, 1))
                return;
            m_shownYear = year;
        }
        redrawPage();
    });
}

QFont CalendarWindow::initialDialogFont() const
{
    // The page's default face at a character height (em, internal leading
    // left out) of 11 pixels: 8 points on a 96-dpi screen.
    QFont font(PageCanvas::defaultFontName());
    font.setPixelSize(11);
    return font;
}

void CalendarWindow::chooseFont()
{
    guarded(this, [this] {
        if (!m_fontDialog) {
            m_dialogFont = initialDialogFont();
            m_fontDialog = new QFontDialog(this);
            m_fontDialog->setOption(QFontDialog::DontUseNativeDialog);
        }
        // The dialog opens on the last font confirmed in it; only the face
        // is used on the page.
        m_fontDialog->setCurrentFont(m_dialogFont);
        if (m_fontDialog->exec() == QDialog::Accepted) {
            m_dialogFont = m_fontDialog->selectedFont();
            m_fontFamily = m_dialogFont.family();
        }
        redrawPage();
    });
}

void CalendarWindow::savePicture()
{
    guarded(this, [this] {
        if (!m_saveDialog) {
            // First opened on the current folder.
            m_saveDialog = new QFileDialog(this, QString(), QDir::currentPath());
            m_saveDialog->setAcceptMode(QFileDialog::AcceptSave);
            m_saveDialog->setFileMode(QFileDialog::AnyFile);
            m_saveDialog->setOption(QFileDialog::DontUseNativeDialog);
            m_saveDialog->setOption(QFileDialog::DontConfirmOverwrite);
            // One type, shown by its name alone.
            m_saveDialog->setOption(QFileDialog::HideNameFilterDetails);
            m_saveDialog->setNameFilter(QStringLiteral("Fichier BMP (*.bmp)"));
        }
        attachCompleters(m_saveDialog, true);
        const int answer = m_saveDialog->exec();
        attachCompleters(m_saveDialog, false);
        if (answer != QDialog::Accepted || m_saveDialog->selectedFiles().isEmpty())
            return;
        QString fileName = m_saveDialog->selectedFiles().constFirst();
        if (fileName.right(4).toUpper() != QLatin1String(".BMP"))
            fileName += QLatin1String(".bmp");
        m_saveDialog->selectFile(fileName);
        saveSurface(fileName);
    });
}

void CalendarWindow::saveSurface(const QString &fileName)
{
    savePageFile(surface(), fileName);
}

void CalendarWindow::printPage()
{
    guarded(this, [this] {
        if (!m_printDialog)
            m_printDialog = new QPrintDialog(&printer(), this);
        if (m_printDialog->exec() != QDialog::Accepted)
            return;
        // Qt's own print engines report every printer valid once the
        // application runs; one that cannot take the page (a PDF file that
        // cannot be created) fails when painting starts, with the same text.
        if (!m_printer->isValid())
            throw ProgramError(QStringLiteral("Imprimante sélectionnée incorrecte"));
        printClientArea(*m_printer);
    });
}

QPrinter &CalendarWindow::printer()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

void CalendarWindow::printClientArea(QPaintDevice &device)
{
    // What lies beyond the surface is not printed.
    const QSize area = size().boundedTo(QSize(PageSurface::width, PageSurface::height));
    printPicture(device, surfaceAtScale(area, printScale(area, device, *this)), area, *this);
}

void CalendarWindow::setSundayPosition(SundayPosition position)
{
    if (position == SundayPosition::Start)
        setMark(m_sundayFirstAction, m_sundayLastAction);
    else
        setMark(m_sundayLastAction, m_sundayFirstAction);
}

void CalendarWindow::setWeekLayout(WeekLayout layout)
{
    if (layout == WeekLayout::Rows)
        setMark(m_weeksInRowsAction, m_weeksInColumnsAction);
    else
        setMark(m_weeksInColumnsAction, m_weeksInRowsAction);
}

void CalendarWindow::setMark(QAction *checked, QAction *unchecked)
{
    guarded(this, [=, this] {
        checkOnly(checked, unchecked);
        redrawPage();
    });
}

void CalendarWindow::showCredits()
{
    guarded(this, [this] {
        const QString address = QStringLiteral(JOURMOIS_HOME_URL);
        QMessageBox box(QMessageBox::NoIcon, applicationTitle(),
                        QStringLiteral("Auteur ") + QStringLiteral(JOURMOIS_AUTHOR) + QLatin1Char('\n') + address,
                        QMessageBox::Ok, this);
        // The author's name and the address are shown as they are, never
        // taken for markup.
        box.setTextFormat(Qt::PlainText);
        box.exec();
        // Opened once the box is gone; what the desktop makes of it is not
        // checked.
        if (m_urlOpener)
            m_urlOpener(QUrl(address));
    });
}

} // namespace jourmois
