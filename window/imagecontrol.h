// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPointer>
#include <QWindow>
#include <QWidget>

class QMenu;

namespace jourmois {

// Shows the drawing surface 1:1 from its top-left corner, clipped to its own
// size, without erasing anything first; on a screen whose device pixel ratio
// is not 1, the copy of the page drawn at the screen's resolution, pixel for
// pixel. What lies beyond the surface is white.
//
// Reports presses and releases at the page pixel under the pointer (the
// widget keeps the mouse while a button is held, so a release arrives
// wherever it happens) and opens its popup menu at the mouse when the right
// button is released. The keyboard's menu key opens nothing.
class ImageControl : public QWidget
{
    Q_OBJECT

public:
    explicit ImageControl(QWidget *parent = nullptr);

    void setSurface(const QImage *surface);
    // The page at the screen's resolution, `scale` pixels per page pixel,
    // or none on a screen of device pixel ratio 1.
    void setScreenSurface(const QImage *surface, qreal scale);
    void setPopupMenu(QMenu *menu) { m_popupMenu = menu; }
    QMenu *popupMenu() const { return m_popupMenu; }

signals:
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPoint pagePixel(const QMouseEvent *event) const;

    const QImage *m_surface = nullptr;
    const QImage *m_screenSurface = nullptr;
    qreal m_screenScale = 1;
    QMenu *m_popupMenu = nullptr;
    QPointer<QWindow> m_watched; // the window whose pointer positions are taken
    QPointF m_pointer;           // the last press's or release's there
};

} // namespace jourmois
