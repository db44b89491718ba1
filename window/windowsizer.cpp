// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/windowsizer.h"

#include "page/geometry.h"
#include "window/errorbox.h"
#include "window/x11window.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include <cmath>
#include <utility>

namespace jourmois {

namespace {

// How long the window system must leave the window's size and state alone
// before the size counts as the user's: a drag of the frame goes on, a
// window manager going full screen sets the size a moment before the state.
constexpr int settleTime = 250;

Area areaOf(const QRect &rect)
{
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

ClientSize clientSizeOf(QSize size)
{
    return {size.width(), size.height()};
}

WindowGeometry::State boundsState(Qt::WindowStates states)
{
    if (states & Qt::WindowFullScreen)
        return WindowGeometry::State::FullScreen;
    if (states & Qt::WindowMaximized)
        return WindowGeometry::State::Maximised;
    return WindowGeometry::State::Normal;
}

} // namespace

WindowSizer::WindowSizer(QWidget &window, QPoint startPlace)
    : QObject(&window)
    , m_window(window)
    , m_startPlace(startPlace)
    , m_placesWindows(!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
    , m_bounds(m_placesWindows)
{
    updateSizeHints();
    updateLargestSize();
    m_settle.setSingleShot(true);
    m_settle.setInterval(settleTime);
    connect(&m_settle, &QTimer::timeout, this, &WindowSizer::windowSystemSettled);
}

WindowSizer::~WindowSizer() = default;

QRect WindowSizer::outerGeometry() const
{
    const QRect client = m_window.geometry();
    return QRect(m_bounds.left(client.x()), m_bounds.top(client.y()), m_bounds.width(client.width()),
                 m_bounds.height(client.height()));
}

void WindowSizer::setOuterTop(int top)
{
    m_window.move(m_window.pos().x(), m_bounds.setTop(top));
}

void WindowSizer::setOuterLeft(int left)
{
    m_window.move(m_bounds.setLeft(left), m_window.pos().y());
}

void WindowSizer::setOuterWidth(int width)
{
    resizeClient(QSize(m_bounds.setWidth(width), m_window.height()));
}

void WindowSizer::setOuterHeight(int height)
{
    resizeClient(QSize(m_window.width(), m_bounds.setHeight(height)));
}

void WindowSizer::resizeClient(QSize size)
{
    const QSize before = m_window.size();
    const QSize wanted = QSize(qMax(size.width(), 1), qMax(size.height(), 1)).boundedTo(m_window.maximumSize());
    // Asking for the size the window has would still make Qt settle where
    // the frame goes, before the window manager has told it.
    if (wanted == before)
        return;
    m_requestedSize = wanted;
    const bool visible = m_window.isVisible();
    // Noted before the request: the handler it runs may ask for more.
    if (visible)
        m_bounds.sizeAsked(clientSizeOf(wanted));
    // At a fractional scale Qt would send the window's position along,
    // rounded to the screen's pixels (the window would creep a pixel), and
    // publish its own resize increment just before, to which a window
    // manager may round the size. The size alone goes to the window system,
    // and the window takes it when the window system reports it.
    if (visible && m_x11 && !m_exactHints) {
        const qreal scale = m_window.devicePixelRatioF();
        m_x11->requestSize(qRound(wanted.width() * scale), qRound(wanted.height() * scale));
        return;
    }
    m_window.resize(wanted);
    // A shown window gets its resize event inside resize(); a hidden one only
    // when it is shown, so its handler runs here as the shown one's would.
    if (!visible && m_window.size() != before)
        emit resized();
}

// Qt takes a size asked for as granted at once, and tells the window of a
// size the window system reports only when it differs from the one it
// reported before. So a window system that answers a request with a size of
// its own (a tiling window manager keeping the window's tile) leaves the
// window believing it has the size it asked for, drawn on part of its real
// area only. At each report of the window system the answers go to the
// snapping, and the window takes the size reported last.
void WindowSizer::followWindowSystemSize(const QList<QSize> &reported)
{
    const QWindow *window = m_window.windowHandle();
    if (!window || !m_window.isVisible())
        return;
    if (!m_exactHints)
        m_x11->dropFalseHints();
    const bool managed = m_x11->windowManaged();
    WindowGeometry::Answer answer = WindowGeometry::Answer::Outside;
    for (const QSize size : reported)
        answer = m_bounds.sizeReported(clientSizeOf(size), sizeTolerance(), managed);
    const QSize actual = window->geometry().size();
    if (!actual.isEmpty() && answer != WindowGeometry::Answer::OnTheWay && actual != m_window.size())
        takeWindowSystemSize(actual);
}

// The window takes a size the window system has: as Qt does when it tells
// the window, whatever the window's largest size (a window manager may
// impose more).
void WindowSizer::takeWindowSystemSize(QSize size)
{
    const bool before = std::exchange(m_sizeFromWindowSystem, true);
    QResizeEvent event(size, m_window.size());
    QCoreApplication::sendEvent(m_window.windowHandle(), &event);
    m_sizeFromWindowSystem = before;
}

// The frame as the window system reports it now. Called whenever it may have
// changed; a false reading is left out by m_bounds.
void WindowSizer::frameChanged()
{
    // A maximised or full-screen window may lose its borders: no frame of
    // the normal window.
    if (m_bounds.state() != WindowGeometry::State::Normal)
        return;
    const QRect outer = m_window.frameGeometry();
    const QRect client = m_window.geometry();
    const FrameMargins reading{client.left() - outer.left(), client.top() - outer.top(), outer.right() - client.right(),
                               outer.bottom() - client.bottom()};
    const bool frameWasKnown = m_bounds.frameKnown();
    const std::optional<ClientSize> pending = m_bounds.frameReported(reading, clientSizeOf(m_window.size()));
    updateLargestSize();
    if (pending)
        resizeClient(QSize(pending->width, pending->height));
    // With its frame the window may no longer fit its screen.
    if (!frameWasKnown && m_bounds.frameKnown())
        fitToScreens();
}

// Where the window system keeps positions to itself, only the size of the
// window's own screen counts.
void WindowSizer::fitToScreens()
{
    std::vector<Area> screens;
    if (m_placesWindows) {
        for (const QScreen *each : QGuiApplication::screens())
            screens.push_back(areaOf(each->availableGeometry()));
    } else if (const QScreen *own = m_window.screen()) {
        screens.push_back(areaOf(own->availableGeometry()));
    }
    // A title bar: the frame's top once known, else the style's.
    const int titleBar = qMax(m_bounds.frame().top, m_window.style()->pixelMetric(QStyle::PM_TitleBarHeight));
    const Area now = areaOf(outerGeometry());
    const Area fit = m_bounds.placed(now, screens, titleBar, {m_startPlace.x(), m_startPlace.y(), 0, 0});
    if (fit.left != now.left)
        setOuterLeft(fit.left);
    if (fit.top != now.top)
        setOuterTop(fit.top);
    if (fit.width != now.width || fit.height != now.height)
        resizeClient(QSize(fit.width - m_bounds.frame().width(), fit.height - m_bounds.frame().height()));
}

// The snapping, published for the window manager to follow while the user
// drags the frame: a client of 20 + 28·k by 20 + 25·m pixels. The window
// system takes these hints in its own pixels, whole ones: at a scale that
// makes them fractional (1.5: 37.5 pixels a row) rounded hints would have
// the window manager and the snapping shrink the window row by row, so none
// are given there.
void WindowSizer::updateSizeHints()
{
    const qreal scale = m_window.devicePixelRatioF();
    const auto whole = [scale](int pixels) {
        const qreal device = pixels * scale;
        return std::abs(device - std::round(device)) < 1e-9;
    };
    const QSize base(pageWidth(0), pageHeight(0));
    const QSize increment(pageWidth(1) - base.width(), pageHeight(1) - base.height());
    m_exactHints = whole(base.width()) && whole(increment.width()) && whole(increment.height());
    const QSize baseHint = m_exactHints ? base : QSize();
    const QSize incrementHint = m_exactHints ? increment : QSize();
    m_window.setBaseSize(baseHint);
    m_window.setSizeIncrement(incrementHint);
    // The widget hands its hints to a window made later only in part: they
    // go to the window itself once it is there.
    if (QWindow *window = m_window.windowHandle()) {
        window->setBaseSize(baseHint);
        window->setSizeIncrement(incrementHint);
    }
    // Qt then publishes an increment of its own (a screen pixel or two) and
    // a negative base size: taken out again.
    if (m_x11 && !m_exactHints)
        m_x11->dropFalseHints();
}

// The largest outer size is a client size less the frame. Wayland
// compositors need no such limit: a maximised or tiled window there must
// take the size it is given, and the snapping keeps the page on the surface.
void WindowSizer::updateLargestSize()
{
    if (!m_placesWindows)
        return;
    const ClientSize largest = m_bounds.largestClient();
    const QSize wanted(largest.width, largest.height);
    // Qt would shrink a window larger than that at once, and a window
    // manager that imposes the larger size (tiled on a large screen) would
    // only give it back: the limit waits until the window fits it.
    if (m_window.maximumSize() == wanted || m_window.width() > wanted.width() || m_window.height() > wanted.height())
        return;
    m_window.setMaximumSize(wanted);
    if (m_x11 && !m_exactHints)
        m_x11->dropFalseHints();
}

// At a fractional scale a size goes to the window system in its pixels and
// comes back rounded, at times a pixel short (670 comes back as 669 at 1.5):
// a size within that pixel of another counts as it, lest the window lose a
// row of cells to the rounding.
int WindowSizer::sizeTolerance() const
{
    const qreal scale = m_window.devicePixelRatioF();
    return scale == std::round(scale) ? 0 : 1;
}

void WindowSizer::snapTo(QSize snapped)
{
    m_snapped = snapped;
    // A size the window manager imposes (maximised, full screen) is taken as
    // it is: asking for another would only be refused, or on Wayland end the
    // program.
    if (m_window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    // A size the window system sets is snapped once it leaves the window
    // alone: at the end of a drag, and not at all if it was the first step
    // of going full screen.
    if (m_sizeFromWindowSystem) {
        m_settle.start();
        return;
    }
    if (m_bounds.askForSnap(clientSizeOf(m_window.size()), clientSizeOf(snapped), sizeTolerance()))
        askForClientSize(snapped);
}

// The width first, then the height, each resizing the window at once; where
// the window takes a size only when the window system reports it (a
// fractional scale on X11), both in one request.
void WindowSizer::askForClientSize(QSize size)
{
    if (m_window.isVisible() && m_x11 && !m_exactHints) {
        resizeClient(size);
        return;
    }
    resizeClient(QSize(size.width(), m_window.height()));
    resizeClient(QSize(m_window.width(), size.height()));
}

void WindowSizer::windowSystemSettled()
{
    guarded(&m_window, [this] {
        if (!m_window.isVisible())
            return;
        // A size set meanwhile, its report still on the way, is the one to
        // go by: the window waits for it. While a button is held, the frame
        // may still be dragged: a request would fight the drag.
        if (m_x11 && (m_x11->sizeReportOnTheWay() || m_x11->pointerButtonHeld())) {
            m_settle.start();
            return;
        }
        const std::optional<ClientSize> wanted = m_bounds.settled(clientSizeOf(m_window.size()),
                                                                  clientSizeOf(m_snapped), sizeTolerance());
        if (!wanted)
            return;
        const QSize size(wanted->width, wanted->height);
        if (size == m_snapped)
            askForClientSize(size);
        else
            resizeClient(size);
    });
}

void WindowSizer::onScreenChanged()
{
    updateSizeHints();
    emit screenChanged();
}

void WindowSizer::shown()
{
    // Moved to a screen of another scale, the page is drawn again at its
    // resolution; the page surface is not touched.
    if (QWindow *window = m_window.windowHandle()) {
        connect(window, &QWindow::screenChanged, this, &WindowSizer::onScreenChanged, Qt::UniqueConnection);
        updateSizeHints();
        if (!m_x11 && (m_x11 = X11Window::watch(window)))
            connect(m_x11.get(), &X11Window::sizesReported, this, &WindowSizer::followWindowSystemSize);
        // Qt publishes the size hints as it maps the window, after this.
        if (m_x11 && !m_exactHints)
            QMetaObject::invokeMethod(
                this, [this] { m_x11->dropFalseHints(); }, Qt::QueuedConnection);
    }
    frameChanged();
}

void WindowSizer::changed(const QEvent *event)
{
    if (event->type() == QEvent::ActivationChange)
        frameChanged();
    if (event->type() == QEvent::WindowStateChange) {
        m_bounds.stateChanged(boundsState(m_window.windowState()));
        // Maximised or full screen, a size that came just before is the
        // window manager's; back to normal, the size before is given back
        // once the window manager has done its part.
        if (m_bounds.state() == WindowGeometry::State::Normal)
            m_settle.start();
        else
            m_settle.stop();
    }
}

void WindowSizer::moved()
{
    if (m_window.isVisible())
        frameChanged();
}

void WindowSizer::handleResize(const QResizeEvent *event)
{
    if (event->size() != m_requestedSize)
        m_bounds.sizeImposed();
    const bool before = std::exchange(m_sizeFromWindowSystem, m_sizeFromWindowSystem || event->spontaneous());
    emit resized();
    m_sizeFromWindowSystem = before;
    if (m_window.isVisible())
        frameChanged();
}

} // namespace jourmois
