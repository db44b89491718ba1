// SPDX-License-Identifier: GPL-3.0-or-later
// What an X11 window system tells about a top-level window beyond what Qt
// passes on, and a size hint Qt publishes wrongly.
//
// Qt tells a window of a new size only when the size differs from the one
// it last reported; a window manager that answers a request by keeping its
// own size (a tiling one does) sends the old size again, which Qt notes for
// the window's geometry without telling anyone. Every such report is seen
// here. At a fractional screen scale Qt also publishes a resize increment of
// a screen pixel or two and a negative base size where the window asked for
// none.
//
// Its frame is asked for here too: Qt's Motif hints for a window without
// buttons also forbid the functions the buttons would have, closing and
// maximising among them.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QList>
#include <QObject>
#include <QSize>

#include <memory>

class QWindow;

namespace jourmois {

// Where the application runs on X11 and `window` has its platform window:
// asks for a frame with a title and borders, no buttons and no window menu,
// through the decoration hints alone (_MOTIF_WM_HINTS), leaving the window
// manager every function it offers. A window manager that draws a close or
// maximise button all the same may; the window must stay closable (Alt+F4,
// a task bar's or a desktop's quit) and maximisable or tiled. Qt writes the
// hints as it makes the platform window and when the window's flags change:
// asked for after that, before the window is mapped.
void askForPlainFrame(QWindow *window);

class X11Window : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    // Watches the platform window of `window`, once it has one, where the
    // application runs on X11; null elsewhere.
    static std::unique_ptr<X11Window> watch(QWindow *window);
    ~X11Window() override;

    // Takes the resize increment and the base size out of the size hints
    // the window has published, keeping the others. Qt publishes them
    // afresh as it maps the window, at each size asked for through it and at
    // each change of the largest size.
    void dropFalseHints();

    // Asks the window system for a size of the window, in its pixels, and
    // for nothing else: Qt would send the window's position along.
    void requestSize(int width, int height);

    // Whether the window system has given the window a size whose report
    // has not reached the window yet (asked of the window system, a round
    // trip): a size set from outside a moment ago.
    bool sizeReportOnTheWay();

    // Whether a pointer button is held: a drag of the window's frame may
    // be going on, which the window manager carries out on its own.
    bool pointerButtonHeld();

    // Whether a window manager redirects the requests of the windows on the
    // window's screen (it holds SubstructureRedirect on the root window), and
    // so may answer a size asked for with one of its own. Asked afresh each
    // time: a window manager may start or stop while the program runs.
    bool windowManaged();

signals:
    // The window system has reported the window's size, once or more: the
    // sizes, in the order reported, in the window's device-independent
    // pixels, told once Qt has handled them (QWindow::geometry() holds the
    // last one).
    void sizesReported(const QList<QSize> &sizes);

protected:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    X11Window(QWindow *window, void *connection);

    QWindow *m_window;
    void *m_connection;       // xcb_connection_t
    QList<QSize> m_reports;   // in the window system's pixels, not told yet
    int m_reportedWidth = 0;  // in the last report, in the window
    int m_reportedHeight = 0; // system's pixels; 0: none yet
};

} // namespace jourmois
