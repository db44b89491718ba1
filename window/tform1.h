// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calendar/dates.h"
#include "calendar/rules.h"
#include "page/dessine.h"
#include "page/geometry.h"
#include "page/imagecanvas.h"
#include "window/pagekeys.h"
#include "window/pagesurface.h"
#include "window/windowbounds.h"

#include <QFont>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAccessibleEvent;
class QAction;
class QFileDialog;
class QFontDialog;
class QMenu;
class QPrintDialog;
class QPrinter;

namespace jourmois {

class ImageControl;
class WindowTimer;
class X11Window;

// The calendar window: the one window of the program, showing the page of a
// whole year. Every change of state goes through its handlers, on the GUI
// thread; each handler is entered through guarded(), so a failure shows the
// standard error box and abandons only that handler.
class TForm1 : public QWidget
{
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // Parts of the window, owned by it.
    ImageControl *Image1 = nullptr;
    WindowTimer *Timer1 = nullptr;
    QPrintDialog *PrintDialog1 = nullptr; // made on first use
    QMenu *PopupMenu1 = nullptr;
    QAction *Imprimer1 = nullptr;
    QAction *Aujourdhui1 = nullptr;
    QAction *Enregistrer1 = nullptr;
    QAction *Anne1 = nullptr;
    QFileDialog *SaveDialog1 = nullptr;   // made on first use
    QAction *Quitter1 = nullptr;
    QMenu *Dimanche1 = nullptr;
    QAction *Debut1 = nullptr;
    QAction *Fin1 = nullptr;
    QMenu *Semaine = nullptr;
    QAction *Horizontal1 = nullptr;
    QAction *Vertical1 = nullptr;
    QAction *Credit1 = nullptr;
    QFontDialog *FontDialog1 = nullptr;   // made on first use
    QAction *Police1 = nullptr;

    // Window state.
    DateValue datecourante = 0;           // its year is the year on the page
    DateValue datedujour = 0;             // today, fixed at start-up
    std::optional<DateValue> datechoisie; // the last day picked
    int largeur = 0;                      // cell width
    int hauteur = 0;                      // cell height
    QString police;                       // font face; empty: the default face

    SundayPosition sundayPosition() const;
    Orientation orientation() const;

    // Outer bounds (frame included) and client size; setting a size resizes
    // at once and runs FormResize before returning.
    int Top() const;
    int Left() const;
    int Width() const;
    int Height() const;
    void setTop(int top);
    void setLeft(int left);
    void setWidth(int width);
    void setHeight(int height);
    int ClientWidth() const { return width(); }
    int ClientHeight() const { return height(); }
    void setClientWidth(int clientWidth);
    void setClientHeight(int clientHeight);

    // The 1600 × 1200 drawing surface shown by Image1 (on a screen of scale
    // 1), up to date.
    QImage surface();

    // Folder that was current at start-up: home of the settings file.
    QString startDirectory() const { return m_startDirectory; }
    QString settingsPath() const;

    // Opens the credit's home page; the desktop's default handler unless a
    // test replaces it.
    std::function<void(const QUrl &)> urlOpener;

    // Handlers.
    void FormResize();
    void Timer1Timer();
    void Image1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int X, int Y);
    void FormCreate();
    void formactivate();
    void Image1MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int X, int Y);
    void Imprimer1Click();
    void Aujourdhui1Click();
    void Enregistrer1Click();
    void Anne1Click();
    void Quitter1Click();
    void taille();
    void dimention();
    void incdec(int code);
    void Debut1Click();
    void Fin1Click();
    void Horizontal1Click();
    void Vertical1Click();
    void dessine();
    bool FormClose();
    void Credit1Click();
    void Police1Click();

    // The year repeat and the delayed redraw share Timer1.
    void armYearRepeat(int code);
    void stopYearRepeat();
    void armDelayedRedraw();

    // Paints the client area on a print device at the same physical size as
    // on screen, at the top-left of its printable area, drawn afresh at the
    // device's resolution (printScale).
    void printClientArea(QPaintDevice &device);

    // The top-left `area` of the surface (within its 1600 × 1200) as it holds
    // it now, the page and what earlier, larger drawings left beyond it,
    // drawn afresh at `scale` device pixels per page pixel.
    QImage surfaceAtScale(QSize area, qreal scale) const;

    // The printer PrintDialog1 sets up and Imprimer1Click prints on; made on
    // first use.
    QPrinter &printer();

    // Writes the whole surface as a BMP file, atomically, with the errors of
    // savePageFile.
    void saveSurface(const QString &fileName);

    // ---- Keyboard and screen readers -----------------------------------
    // The year shown and the picked day.
    PageView pageView() const;

    // A key pressed while the window has the focus, with its modifiers.
    // Without Ctrl, Alt, Shift or Meta (the keypad's mark aside): Page Up /
    // Page Down and the arrows change the page by pageAfterKey, Home does
    // what "Aujourd'hui" does. True when the key was one of these; the timer
    // is never touched, so a held key repeats at the keyboard's own rate.
    bool pageKeyDown(int key, Qt::KeyboardModifiers shift);

    // Where the keyboard is on the page, in page pixels: the picked day's
    // cell, or the year when no day of the shown year is picked.
    QRect keyboardPlace() const;
    // The year's place in the banner, in page pixels.
    QRect yearPlace() const;

    // Tells assistive tools where the keyboard's place went and what that
    // changed: the page's name (the year), the cells selected, the focus.
    // Empty: Qt's accessibility, while a reader listens.
    std::function<void(QAccessibleEvent *)> accessibilityNotifier;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setUpKeyboard();
    bool commandKeyDown(const QKeyEvent *event);
    void setUpAccessibility();
    // After each drawing that moved the year or the pick on the page: the
    // events that tell readers.
    void announcePage();

    struct SpokenPlace
    {
        int year = 0;
        std::optional<DateValue> picked; // on the page
        friend bool operator==(const SpokenPlace &, const SpokenPlace &) = default;
    };
    std::optional<SpokenPlace> m_spokenPlace; // as last drawn; none before the first drawing

signals:
    // The page has just been drawn afresh on the surface.
    void drawn();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void buildMenu();
    // The handler of a check-mark item: its pair marked on `checked`, the
    // page redrawn.
    void setMark(QAction *checked, QAction *unchecked);
    void resizeClient(int clientWidth, int clientHeight);
    void frameChanged();
    void updateLargestSize();
    void updateSizeHints();
    void followWindowSystemSize(const QList<QSize> &reported);
    void takeWindowSystemSize(QSize size);
    void snapToCells();
    void askForClientSize(int clientWidth, int clientHeight);
    void fitToScreens();
    void windowSystemSettled();
    int sizeTolerance() const;
    QFont initialDialogFont() const;

    PageState pageState() const;
    bool drawScreenCopy(const PageState &state);
    void screenChanged();
    static QSize screenPixels(QSize area, qreal scale);
    void makeScreenCanvas();

    void coverVisiblePart();
    void coverPage(QSize visible, bool fitted = false);
    void drawPage(const PageState &state);
    void deferPage(const PageState &state);
    void updateSurface();

    PageSurface m_surface;
    std::unique_ptr<ImageCanvas> m_canvas; // made with the surface's memory
    struct PendingPage
    {
        PageState state;
        ImageCanvas::Marks marks; // where it reached
    };
    std::vector<PendingPage> m_pendingPages; // drawings the surface has yet to get
    // Every drawing that still shows somewhere on the surface, oldest first:
    // the surface at another scale is these drawn again, in order.
    std::vector<PendingPage> m_shownPages;
    void keepShownPage(const PageState &state, const ImageCanvas::Marks &marks);
    QImage m_wholeSurface;                   // made up by surface(), until the next drawing
    PageSurface m_screenSurface;                 // the page at the screen's resolution,
    std::unique_ptr<ImageCanvas> m_screenCanvas; // when its device pixel ratio is not 1
    qreal m_screenScale = 1;
    QSize m_lastDrawnSize; // the visible size of the last drawing
    QString m_startDirectory;
    QFont m_dialogFont; // the font FontDialog1 opens on
    std::unique_ptr<QPrinter> m_printer; // made on first use
    bool m_activated = false;
    bool m_placesWindows;  // the window system tells and sets window positions (not Wayland)
    WindowBounds m_bounds; // outer bounds, frame, snapping
    QSize m_requestedSize; // the client size last asked for
    bool m_exactHints = true; // the snapping is published as size hints
    // Where the window system's sizes come from: Qt's resize events, and on
    // X11 every report the window system makes.
    std::unique_ptr<X11Window> m_x11;
    bool m_sizeFromWindowSystem = false; // the size being handled is the window system's
    QTimer m_settle; // runs from each size or state the window system sets until it is quiet
};

// The one window, set before FormCreate runs.
extern TForm1 *Form1;

} // namespace jourmois
