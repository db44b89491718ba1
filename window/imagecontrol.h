#pragma once

#include <QImage>
#include <QWidget>

class QMenu;

// Shows the drawing surface 1:1 from its top-left corner, clipped to its own
// size, without erasing anything first. Reports presses and releases (the
// widget keeps the mouse while a button is held, so a release arrives
// wherever it happens) and opens its popup menu at the mouse when the right
// button is released. The keyboard's menu key opens nothing.
class ImageControl : public QWidget
{
    Q_OBJECT

public:
    explicit ImageControl(QWidget *parent = nullptr);

    void setSurface(const QImage *surface);
    void setPopupMenu(QMenu *menu) { m_popupMenu = menu; }
    QMenu *popupMenu() const { return m_popupMenu; }

signals:
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    const QImage *m_surface = nullptr;
    QMenu *m_popupMenu = nullptr;
};
