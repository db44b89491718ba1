// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWindow>
#include <QWidget>

#include <functional>

class QHelpEvent;
class QMenu;
class QPainter;

namespace jourmois {

class PageSurface;

// What the tooltip over a place of the page says (empty: nothing), and the
// box of page pixels it speaks of: it goes when the pointer leaves the box.
struct PageToolTip
{
    QString text;
    QRect place;
};

// Shows the page as PageSurface paints it, without erasing anything first.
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
    explicit PageView(QWidget *parent = nullptr);

    // What paints the page (none: white).
    void setPageSurface(PageSurface *surface);
    // The keyboard's place on the page, in page pixels (empty: none). While
    // the last input the window had was a key, a dotted box in the desktop's
    // highlight colour is drawn over it on the screen, never on the surface.
    // A mouse press, or the window losing the keyboard, hides it until the
    // next key.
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
    void focusOutEvent(QFocusEvent *event) override;

private:
    QPoint pagePixel(QPointF at) const;
    void showToolTip(QHelpEvent *event);
    void setKeyboardInput(bool keyboard);
    void paintKeyboardPlace(QPainter &painter) const;

    PageSurface *m_surface = nullptr;
    QMenu *m_contextMenu = nullptr;
    QPointer<QWindow> m_watched; // the window whose pointer positions are taken
    QPointF m_pointer;           // the last press's, release's or move's there
    QRect m_keyboardPlace;
    bool m_keyboardInput = false; // the last input was a key
    std::function<PageToolTip(QPoint)> m_toolTipSource;
    QString m_toolTip; // the text last shown
};

} // namespace jourmois
