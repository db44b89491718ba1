// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "page/geometry.h"
#include "window/windowgeometry.h"

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTimer>

#include <memory>

class QEvent;
class QResizeEvent;
class QWidget;

namespace jourmois {

class X11Window;

// The Qt side of a window's geometry: asks the window system for sizes and
// positions, follows what it answers and reports (Qt's events, and on X11
// every report it makes), publishes the snapping as size hints, and keeps
// the window on its screens. The bounds themselves are WindowGeometry's.
//
// The outer rectangle is the frame's, as the settings file stores it; the
// client size is the widget's own.
class WindowSizer : public QObject
{
    Q_OBJECT

public:
    // A child of `window`. `startPlace`: where a window that no screen would
    // show goes, its frame's top-left corner.
    WindowSizer(QWidget &window, QPoint startPlace);
    ~WindowSizer() override;

    // The outer rectangle, frame included.
    QRect outerGeometry() const;

    // The frame's top or left edge, its outer width or height. Before the
    // window is first shown a position is the frame's: the window system
    // places the frame there once it has made one. A size resizes at once
    // (resized() is emitted before returning).
    void setOuterTop(int top);
    void setOuterLeft(int left);
    void setOuterWidth(int width);
    void setOuterHeight(int height);

    // Resizes the client area to this size (at least 1 × 1, at most the
    // largest), as far as the window system grants it.
    void resizeClient(QSize size);

    // Brings a window no screen would show, or larger than its screen, where
    // it can be seen and reached whole (see WindowGeometry::placed).
    void fitToScreens();

    // The largest client area the page surface has room for.
    ClientSize largestClient() const { return m_bounds.largestClient(); }

    // How many pixels a size may fall short of another and still count as
    // it: 1 at a fractional scale, where sizes come back rounded.
    int sizeTolerance() const;

    // The window's client area snapped to whole cells is `snapped`: asked
    // for now, or where the size being handled is the window system's, once
    // the window system has left the window alone.
    void snapTo(QSize snapped);

    // The window's events, passed on after QWidget's own handling.
    void shown();
    void changed(const QEvent *event);
    void moved();
    void handleResize(const QResizeEvent *event);

signals:
    // The client area has a new size: the window lays itself out and snaps.
    void resized();
    // The window moved to a screen of another scale.
    void screenChanged();

private:
    void frameChanged();
    void updateLargestSize();
    void updateSizeHints();
    void followWindowSystemSize(const QList<QSize> &reported);
    void takeWindowSystemSize(QSize size);
    void askForClientSize(QSize size);
    void windowSystemSettled();
    void onScreenChanged();

    QWidget &m_window;
    const QPoint m_startPlace;
    const bool m_placesWindows;                   // the window system tells and sets window positions (not Wayland)
    WindowGeometry m_bounds;                      // outer bounds, frame, snapping
    QSize m_requestedSize;                        // the client size last asked for
    QSize m_snapped{pageWidth(0), pageHeight(0)}; // the client size of whole cells last asked for
    bool m_exactHints = true;                     // the snapping is published as size hints
    // Where the window system's sizes come from: Qt's resize events, and on
    // X11 every report the window system makes.
    std::unique_ptr<X11Window> m_x11;
    bool m_sizeFromWindowSystem = false; // the size being handled is the window system's
    QTimer m_settle;                     // runs from each size or state the window system sets until it is quiet
};

} // namespace jourmois
