// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "page/yearpage.h"

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <memory>
#include <optional>

class QHelpEvent;
class QMenu;
class QPainter;

namespace jourmois {

class PageCanvas;
class PageSurface;

// What the tooltip over a place of the page says (empty: nothing), and the
// box of page pixels it speaks of: it goes when the pointer leaves the box.
struct PageToolTip
{
    QString text;
    QRect place;
};

// Shows the page, without erasing anything first. At a device pixel ratio of
// 1 it copies the page surface. At other ratios up to largestScreenScale it
// shows the last drawing of the page drawn at the screen's resolution, in an
// image of its own, and the page surface enlarged only where the view is
// larger than that drawing (after a resize, until the page is drawn at the
// new size); beyond that ratio, the page surface enlarged.
//
// Reports presses and releases at the page pixel under the pointer (the
// widget keeps the mouse while a button is held, so a release arrives
// wherever it happens) and opens its context menu at the pointer when the
// right button is released on it. The keyboard's menu key opens nothing.
// Where the pointer rests, the toolkit's tooltip says what is under it.
class PageView : public QWidget
{
    Q_OBJECT

public:
    // Beyond this many screen pixels per page pixel the screen is shown the
    // page surface enlarged, not the page at its resolution: the page's
    // texts, rendered at such a scale, would take gigabytes (at a ratio of
    // 40).
    static constexpr qreal largestScreenScale = 4;

    explicit PageView(QWidget *parent = nullptr);
    ~PageView() override;

    // The surface the page is drawn on (none: white).
    void setPageSurface(const PageSurface *surface);
    // `page` was just drawn on the surface: it is drawn at the screen's
    // resolution too where the screen shows it so, and the view is updated.
    void showDrawing(const YearPage &page);
    // Whether showDrawing() draws the page at the screen's resolution too,
    // at the view's current device pixel ratio.
    bool drawsAtScreenResolution() const;
    // The window moved to a screen of another device pixel ratio: the last
    // drawing is drawn again at its resolution.
    void screenChanged();
    // The keyboard's place on the page, in page pixels (empty: none). While
    // the last input the window had was a key, a dotted box in the desktop's
    // highlight colour is drawn over it on the screen, never on the surface.
    // A mouse press hides it until the next key; while the keyboard is away
    // from the page (a dialog, another window) it is hidden too, and back
    // when the keyboard is.
    void setKeyboardPlace(const QRect &box);
    // A key reached the window, maybe without passing through the view.
    void noteKeyPress();
    bool showsKeyboardPlace() const { return m_keyboardInput && !m_keyboardPlace.isEmpty(); }

    void setContextMenu(QMenu *menu) { m_contextMenu = menu; }

    // What the tooltip says at a page pixel; none: no tooltip.
    void setToolTipSource(std::function<PageToolTip(QPoint pagePixel)> source) { m_toolTipSource = std::move(source); }
    // The page changed under the pointer: the tooltip it showed goes.
    void hideToolTip();

signals:
    // A mouse button pressed (a double click's second press too) or
    // released, at the page pixel under the pointer.
    void pressed(QPoint pagePixel, Qt::MouseButton button);
    void released(QPoint pagePixel, Qt::MouseButton button);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QPoint pagePixel(QPointF at) const;
    void showToolTip(QHelpEvent *event);
    void setKeyboardInput(bool keyboard);
    void paintKeyboardPlace(QPainter &painter) const;
    void drawScreenPage();
    void paintSurface(QPainter &painter, const QRect &part) const;
    void paintScreenPage(QPainter &painter, const QRect &exposed) const;

    const PageSurface *m_surface = nullptr;
    std::optional<YearPage> m_page; // of the last drawing
    // That drawing at the screen's resolution (m_screenScale device pixels
    // per page pixel), null where the screen shows the surface. Made anew,
    // with its canvas, when its size or scale changes: its texts are those
    // of the drawing at that size only.
    QImage m_screenPage;
    qreal m_screenScale = 1;
    std::unique_ptr<PageCanvas> m_screenCanvas;
    QMenu *m_contextMenu = nullptr;
    QPointer<QWindow> m_watched; // the window whose pointer positions are taken
    QPointF m_pointer;           // the last press's, release's or move's there
    QRect m_keyboardPlace;
    bool m_keyboardInput = false;     // the last input was a key
    bool m_keyboardInputAway = false; // m_keyboardInput as the focus left
    std::function<PageToolTip(QPoint)> m_toolTipSource;
    QString m_toolTip; // the text last shown
};

} // namespace jourmois
