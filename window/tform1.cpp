// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/tform1.h"

#include "files/atomicfile.h"
#include "files/errors.h"
#include "files/settingsfile.h"
#include "files/strtoint.h"
#include "page/dessine.h"
#include "page/hittest.h"
#include "page/imagecanvas.h"
#include "window/calendaricon.h"
#include "window/errorbox.h"
#include "window/imagecontrol.h"
#include "window/pagefile.h"
#include "window/pagekeys.h"
#include "window/printing.h"
#include "window/qtsettings.h"
#include "window/windowbounds.h"
#include "window/windowtimer.h"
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

TForm1 *Form1 = nullptr;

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

WindowBounds::State boundsState(Qt::WindowStates states)
{
    if (states & Qt::WindowFullScreen)
        return WindowBounds::State::FullScreen;
    if (states & Qt::WindowMaximized)
        return WindowBounds::State::Maximised;
    return WindowBounds::State::Normal;
}

// The two items of a pair of marks: exactly one is checked.
void checkOnly(QAction *checked, QAction *unchecked)
{
    checked->setChecked(true);
    unchecked->setChecked(false);
}

// Applies what the settings file holds to the window, at once, in file order.
class FormSettings : public SettingsTarget
{
public:
    explicit FormSettings(TForm1 &form)
        : m_form(form)
    {
    }

    void setSundayAtStart() override { checkOnly(m_form.Debut1, m_form.Fin1); }
    void setVertical() override { checkOnly(m_form.Vertical1, m_form.Horizontal1); }
    void setTop(int top) override { m_form.setTop(top); }
    void setLeft(int left) override { m_form.setLeft(left); }
    void setWidth(int width) override { m_form.setWidth(width); }
    void setHeight(int height) override { m_form.setHeight(height); }

private:
    TForm1 &m_form;
};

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
bool InputQuery(QWidget *parent, const QString &caption, const QString &prompt, QString &value)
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

// What a drawing that reached `marks` may have changed on the surface: a
// pixel more on every side of what it drew, for the rounding of marks taken
// at another scale.
QRect reachOf(const ImageCanvas::Marks &marks)
{
    const QRect drawn = marks.drawn.isEmpty() ? QRect() : marks.drawn.adjusted(-1, -1, 1, 1);
    return (marks.filled | drawn) & QRect(0, 0, PageSurface::width, PageSurface::height);
}

// True when a clearing from the top-left corner wipes out all of `reach`.
bool wipesOut(const QRect &cleared, const QRect &reach)
{
    return reach.isEmpty() || cleared.contains(reach);
}

} // namespace

TForm1::TForm1(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_startDirectory(QDir::currentPath())
    , m_placesWindows(!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
    , m_bounds(m_placesWindows)
{
    Form1 = this;
    // A file size limit makes a write fail with its error box, never ends
    // the program (settings unsaved) with a signal.
    ignoreFileSizeSignal();
    keepQtSettingsInMemory();
    urlOpener = [](const QUrl &url) { QDesktopServices::openUrl(url); };

    setWindowTitle(QStringLiteral("Jourmois"));
    setWindowIcon(calendarIcon());
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    updateSizeHints();
    updateLargestSize();

    Image1 = new ImageControl(this);
    Timer1 = new WindowTimer(this);
    m_settle.setSingleShot(true);
    m_settle.setInterval(settleTime);
    connect(&m_settle, &QTimer::timeout, this, &TForm1::windowSystemSettled);
    buildMenu();
    Image1->setPopupMenu(PopupMenu1);
    setUpKeyboard();
    setUpAccessibility();

    connect(Image1, &ImageControl::mouseDown, this, &TForm1::Image1MouseDown);
    connect(Image1, &ImageControl::mouseUp, this, &TForm1::Image1MouseUp);
    connect(Timer1, &WindowTimer::timeout, this, &TForm1::Timer1Timer);

    setLeft(defaultLeft);
    setTop(defaultTop);
    resize(782, 664);
    Image1->setGeometry(rect());

    FormCreate();
    fitToScreens();

    // The size the window is shown at is its first size report: answered
    // before the showing, so that the window appears snapped, where it was
    // placed. (A resize while the window is being shown would have Qt place
    // the client area, not the frame, at the position.)
    if (largeur == 0 && hauteur == 0)
        guarded(this, [this] { FormResize(); });
}

TForm1::~TForm1()
{
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::buildMenu()
{
    PopupMenu1 = new QMenu(this);
    // Commands run from the event loop, once the menu has closed.
    const auto item = [this](QMenu *menu, const QString &caption, void (TForm1::*handler)()) {
        QAction *action = menu->addAction(caption);
        connect(action, &QAction::triggered, this, handler, Qt::QueuedConnection);
        return action;
    };
    Aujourdhui1 = item(PopupMenu1, QStringLiteral("&Aujourd'hui"), &TForm1::Aujourdhui1Click);
    Anne1 = item(PopupMenu1, QStringLiteral("A&nnée"), &TForm1::Anne1Click);
    Police1 = item(PopupMenu1, QStringLiteral("&Police"), &TForm1::Police1Click);
    Enregistrer1 = item(PopupMenu1, QStringLiteral("&Enregistrer"), &TForm1::Enregistrer1Click);
    Imprimer1 = item(PopupMenu1, QStringLiteral("&Imprimer"), &TForm1::Imprimer1Click);
    Dimanche1 = PopupMenu1->addMenu(QStringLiteral("&Dimanche"));
    Debut1 = item(Dimanche1, QStringLiteral("&Début"), &TForm1::Debut1Click);
    Fin1 = item(Dimanche1, QStringLiteral("&Fin"), &TForm1::Fin1Click);
    Semaine = PopupMenu1->addMenu(QStringLiteral("&Semaine"));
    Horizontal1 = item(Semaine, QStringLiteral("&Horizontal"), &TForm1::Horizontal1Click);
    Vertical1 = item(Semaine, QStringLiteral("&Vertical"), &TForm1::Vertical1Click);
    Credit1 = item(PopupMenu1, QStringLiteral("&Crédit"), &TForm1::Credit1Click);
    Quitter1 = item(PopupMenu1, QStringLiteral("&Quitter"), &TForm1::Quitter1Click);

    // The marks are the window state: the items do not toggle themselves,
    // their handlers set both marks of a pair.
    for (QAction *action : {Debut1, Fin1, Horizontal1, Vertical1}) {
        action->setCheckable(true);
        // Undo the toggle Qt makes before triggered(); the queued handler
        // then sets the pair.
        connect(action, &QAction::triggered, action, [action](bool checked) { action->setChecked(!checked); });
    }
    Fin1->setChecked(true);
    Horizontal1->setChecked(true);
}

SundayPosition TForm1::sundayPosition() const
{
    return Fin1->isChecked() ? SundayPosition::End : SundayPosition::Start;
}

Orientation TForm1::orientation() const
{
    return Horizontal1->isChecked() ? Orientation::Horizontal : Orientation::Vertical;
}

QString TForm1::settingsPath() const
{
    return QDir(m_startDirectory).filePath(QString::fromLatin1(settingsFileName));
}

// ---- Bounds -------------------------------------------------------------

int TForm1::Top() const { return m_bounds.top(geometry().y()); }
int TForm1::Left() const { return m_bounds.left(geometry().x()); }
int TForm1::Width() const { return m_bounds.width(width()); }
int TForm1::Height() const { return m_bounds.height(height()); }

// Before the window is first shown, a position is the frame's: the window
// system places the frame there once it has made one.
void TForm1::setTop(int top) { move(pos().x(), m_bounds.setTop(top)); }
void TForm1::setLeft(int left) { move(m_bounds.setLeft(left), pos().y()); }

void TForm1::setWidth(int width) { resizeClient(m_bounds.setWidth(width), height()); }
void TForm1::setHeight(int height) { resizeClient(width(), m_bounds.setHeight(height)); }

void TForm1::setClientWidth(int clientWidth) { resizeClient(clientWidth, height()); }
void TForm1::setClientHeight(int clientHeight) { resizeClient(width(), clientHeight); }

void TForm1::resizeClient(int clientWidth, int clientHeight)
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
        Image1->setGeometry(rect());
        guarded(this, [this] { FormResize(); });
    }
}

// Qt takes a size asked for as granted at once, and tells the window of a
// size the window system reports only when it differs from the one it
// reported before. So a window system that answers a request with a size of
// its own (a tiling window manager keeping the window's tile) leaves the
// window believing it has the size it asked for, drawn on part of its real
// area only. At each report of the window system the answers go to the
// snapping, and the window takes the size reported last.
void TForm1::followWindowSystemSize(const QList<QSize> &reported)
{
    const QWindow *window = windowHandle();
    if (!window || !isVisible())
        return;
    if (!m_exactHints)
        m_x11->dropFalseHints();
    const bool managed = m_x11->windowManaged();
    WindowBounds::Answer answer = WindowBounds::Answer::Outside;
    for (const QSize size : reported)
        answer = m_bounds.sizeReported({size.width(), size.height()}, sizeTolerance(), managed);
    const QSize actual = window->geometry().size();
    if (!actual.isEmpty() && answer != WindowBounds::Answer::OnTheWay && actual != size())
        takeWindowSystemSize(actual);
}

// The window takes a size the window system has: as Qt does when it tells
// the window, whatever the window's largest size (a window manager may
// impose more).
void TForm1::takeWindowSystemSize(QSize size)
{
    const bool before = std::exchange(m_sizeFromWindowSystem, true);
    QResizeEvent event(size, this->size());
    QCoreApplication::sendEvent(windowHandle(), &event);
    m_sizeFromWindowSystem = before;
}

// The frame as the window system reports it now. Called whenever it may have
// changed; a false reading is left out by m_bounds.
void TForm1::frameChanged()
{
    // A maximised or full-screen window may lose its borders: no frame of
    // the normal window.
    if (m_bounds.state() != WindowBounds::State::Normal)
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
// WindowBounds::placed). Where the window system keeps positions to
// itself, only the size of the window's own screen counts.
void TForm1::fitToScreens()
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
void TForm1::updateSizeHints()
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
void TForm1::updateLargestSize()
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

void TForm1::FormCreate()
{
    // A box here has no parent: the window, not shown yet, would be made in
    // the window system for it, and then placed by its client area, not by
    // its frame, at the position read.
    guarded(nullptr, [this] {
        taille();
        datecourante = Now();
        datedujour = dateOnly(Now());
        FormSettings settings(*this);
        readSettings(settingsPath(), settings);
    });
}

// The surface is made white and put in memory as far as it is used (see
// PageSurface), from the first drawing on.
void TForm1::taille()
{
    m_surface = PageSurface();
    m_canvas.reset();
    m_pendingPages.clear();
    Image1->setSurface(&m_surface.image());
}

// What the window shows is in memory: the visible part of the surface, or
// of the screen's own copy of the page where it shows one (with what earlier,
// larger drawings left beyond the last one, until the next drawing; where
// they left nothing, the copy shows white beyond its part in memory).
void TForm1::coverVisiblePart()
{
    if (m_screenCanvas) {
        if (!m_screenSurface.whiteBeyond() && m_screenSurface.cover(screenPixels(Image1->size(), m_screenScale)))
            makeScreenCanvas();
    } else if (devicePixelRatioF() == 1) {
        coverPage(Image1->size());
    }
}

// The part of the surface a drawing at this visible size reaches is in
// memory (and, `fitted`, not much more: memory follows the window's size),
// and the canvas draws on it (a canvas on a new image keeps nothing of the
// old).
void TForm1::coverPage(QSize visible, bool fitted)
{
    if ((fitted ? m_surface.fit(visible) : m_surface.cover(visible)) || !m_canvas)
        m_canvas = std::make_unique<ImageCanvas>(m_surface.image());
}

// A drawing of the page on the surface. The canvas keeps the texts and discs
// of this drawing only.
void TForm1::drawPage(const PageState &state)
{
    m_wholeSurface = QImage();
    coverPage(QSize(state.visibleWidth, state.visibleHeight));
    m_canvas->clearMarks();
    jourmois::dessine(*m_canvas, state);
    m_canvas->forgetUnused();
}

// Where the screen shows its own copy of the page, the surface (saved and
// printed) is drawn on only when it is asked for, with every drawing since
// in order. A drawing wholly covered by a later one, whose clearing wipes
// it out, is not kept: the copy on the screen tells what each one reached
// (a pixel more on every side for the other scale's rounding). A long run
// of drawings that cover nothing is drawn in one go.
void TForm1::deferPage(const PageState &state)
{
    const ImageCanvas::Marks marks = m_screenCanvas->marks();
    const QRect cleared(0, 0, state.visibleWidth, state.visibleHeight);
    while (!m_pendingPages.empty() && wipesOut(cleared, reachOf(m_pendingPages.back().marks)))
        m_pendingPages.pop_back();
    m_pendingPages.push_back({state, marks});
    constexpr size_t longestRun = 32;
    if (m_pendingPages.size() > longestRun)
        updateSurface();
}

// A drawing wholly covered by a later one's clearing no longer shows; the
// list is bounded all the same, for a long run of drawings that each leave
// something outside every later clearing (text running out of a tiny page):
// the oldest one is forgotten, its leftovers then printed white.
void TForm1::keepShownPage(const PageState &state, const ImageCanvas::Marks &marks)
{
    constexpr size_t mostShownPages = 1024;
    const QRect cleared(0, 0, state.visibleWidth, state.visibleHeight);
    std::erase_if(m_shownPages, [&](const PendingPage &earlier) { return wipesOut(cleared, reachOf(earlier.marks)); });
    if (m_shownPages.size() == mostShownPages)
        m_shownPages.erase(m_shownPages.begin());
    m_shownPages.push_back({state, marks});
}

QImage TForm1::surfaceAtScale(QSize area, qreal scale) const
{
    area = area.boundedTo(QSize(PageSurface::width, PageSurface::height));
    if (area.isEmpty())
        return QImage();
    QImage picture = whiteImage(QSize(int(std::ceil(area.width() * scale)), int(std::ceil(area.height() * scale))));
    ImageCanvas canvas(picture, scale);
    // Only the drawings that show in the area are drawn again: in a window
    // drawn at its size, the last one alone.
    const QRect shown(QPoint(0, 0), area);
    for (auto page = m_shownPages.begin(); page != m_shownPages.end(); ++page) {
        const QRect reach = reachOf(page->marks) & shown;
        const bool wipedOut = std::any_of(page + 1, m_shownPages.end(), [&](const PendingPage &later) {
            return wipesOut(QRect(0, 0, later.state.visibleWidth, later.state.visibleHeight), reach);
        });
        if (!wipedOut)
            jourmois::dessine(canvas, page->state);
    }
    return picture;
}

// The surface then holds in memory as much as the last drawing needs.
void TForm1::updateSurface()
{
    if (m_pendingPages.empty())
        return;
    const PageState &last = m_pendingPages.back().state;
    const QSize visible(last.visibleWidth, last.visibleHeight);
    for (const PendingPage &page : std::exchange(m_pendingPages, {}))
        drawPage(page.state);
    coverPage(visible, true);
}

QImage TForm1::surface()
{
    updateSurface();
    // Made up once for every time it is asked for until the next drawing.
    if (m_wholeSurface.isNull())
        m_wholeSurface = m_surface.whole();
    return m_wholeSurface;
}

void TForm1::formactivate()
{
    guarded(this, [this] { dessine(); });
}

void TForm1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Moved to a screen of another scale, the page is drawn again at its
    // resolution; the page surface is not touched.
    if (QWindow *window = windowHandle()) {
        connect(window, &QWindow::screenChanged, this, &TForm1::screenChanged, Qt::UniqueConnection);
        updateSizeHints();
        if (!m_x11 && (m_x11 = X11Window::watch(window)))
            connect(m_x11.get(), &X11Window::sizesReported, this, &TForm1::followWindowSystemSize);
        // Qt publishes the size hints as it maps the window, after this.
        if (m_x11 && !m_exactHints)
            QMetaObject::invokeMethod(this, [this] { m_x11->dropFalseHints(); }, Qt::QueuedConnection);
    }
    frameChanged();
    // The first showing makes the window the program's focused form.
    if (!m_activated) {
        m_activated = true;
        formactivate();
    }
}

void TForm1::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange)
        frameChanged();
    if (event->type() == QEvent::WindowStateChange) {
        m_bounds.stateChanged(boundsState(windowState()));
        // Maximised or full screen, a size that came just before is the
        // window manager's; back to normal, the size before is given back
        // once the window manager has done its part.
        if (m_bounds.state() == WindowBounds::State::Normal)
            m_settle.start();
        else
            m_settle.stop();
    }
}

void TForm1::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (isVisible())
        frameChanged();
}

void TForm1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (event->size() != m_requestedSize)
        m_bounds.sizeImposed();
    Image1->setGeometry(rect());
    coverVisiblePart();
    const bool before = std::exchange(m_sizeFromWindowSystem, m_sizeFromWindowSystem || event->spontaneous());
    guarded(this, [this] { FormResize(); });
    m_sizeFromWindowSystem = before;
    if (isVisible())
        frameChanged();
}

void TForm1::paintEvent(QPaintEvent *)
{
    // Image1 covers the whole client area; nothing to erase under it.
}

void TForm1::FormResize()
{
    dimention();
    armDelayedRedraw();
}

// At a fractional scale a size goes to the window system in its pixels and
// comes back rounded, at times a pixel short (670 comes back as 669 at 1.5):
// a size within that pixel of another counts as it, lest the window lose a
// row of cells to the rounding.
int TForm1::sizeTolerance() const
{
    const qreal scale = devicePixelRatioF();
    return scale == std::round(scale) ? 0 : 1;
}

void TForm1::dimention()
{
    // A client area beyond the largest (maximised on a large screen) holds
    // the largest page the surface has room for.
    const int slack = sizeTolerance();
    const ClientSize largest = m_bounds.largestClient();
    const CellSize cell = cellSize(qMin(Image1->width() + slack, largest.width),
                                   qMin(Image1->height() + slack, largest.height));
    largeur = cell.w;
    hauteur = cell.h;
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
    snapToCells();
}

// Asks for the client area of whole cells.
void TForm1::snapToCells()
{
    if (m_bounds.askForSnap({width(), height()}, {pageWidth(largeur), pageHeight(hauteur)}, sizeTolerance()))
        askForClientSize(pageWidth(largeur), pageHeight(hauteur));
}

// The width first, then the height, each resizing the window at once; where
// the window takes a size only when the window system reports it (a
// fractional scale on X11), both in one request.
void TForm1::askForClientSize(int clientWidth, int clientHeight)
{
    if (isVisible() && m_x11 && !m_exactHints) {
        resizeClient(clientWidth, clientHeight);
        return;
    }
    setClientWidth(clientWidth);
    setClientHeight(clientHeight);
}

void TForm1::windowSystemSettled()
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
            m_bounds.settled({width(), height()}, {pageWidth(largeur), pageHeight(hauteur)}, sizeTolerance());
        if (!wanted)
            return;
        if (*wanted == ClientSize{pageWidth(largeur), pageHeight(hauteur)})
            askForClientSize(wanted->width, wanted->height);
        else
            resizeClient(wanted->width, wanted->height);
    });
}

void TForm1::closeEvent(QCloseEvent *event)
{
    if (FormClose())
        event->accept();
    else
        event->ignore();
}

bool TForm1::FormClose()
{
    return guarded(this, [this] {
        WindowSettings settings;
        settings.sundayAtStart = Debut1->isChecked();
        settings.vertical = Vertical1->isChecked();
        settings.top = Top();
        settings.left = Left();
        settings.width = Width();
        settings.height = Height();
        writeSettings(settingsPath(), settings);
    });
}

// ---- Drawing ------------------------------------------------------------

PageState TForm1::pageState() const
{
    PageState state;
    state.datecourante = datecourante;
    state.datedujour = datedujour;
    state.datechoisie = datechoisie;
    state.largeur = largeur;
    state.hauteur = hauteur;
    state.police = police;
    state.sunday = sundayPosition();
    state.orientation = orientation();
    state.visibleWidth = Image1->width();
    state.visibleHeight = Image1->height();
    return state;
}

void TForm1::dessine()
{
    const PageState state = pageState();
    const QSize visible(state.visibleWidth, state.visibleHeight);
    if (drawScreenCopy(state)) {
        deferPage(state);
        keepShownPage(state, m_screenCanvas->marks());
    } else {
        updateSurface();
        coverPage(visible, true);
        drawPage(state);
        keepShownPage(state, m_canvas->marks());
    }
    // A drawing at a new size may have let go of images and cached texts of
    // the old one, which the heap would otherwise keep.
    if (std::exchange(m_lastDrawnSize, visible) != visible)
        giveBackFreedMemory();
    Image1->update();
    emit drawn();
}

void TForm1::screenChanged()
{
    updateSizeHints();
    if (!drawScreenCopy(pageState())) {
        // The screen shows the surface again: it first gets the drawings it
        // was spared while the screen showed its own copy.
        updateSurface();
        coverVisiblePart();
    }
    Image1->update();
}

// The size in pixels of a screen of this device pixel ratio of an area of
// the page.
QSize TForm1::screenPixels(QSize area, qreal scale)
{
    return {int(std::ceil(area.width() * scale)), int(std::ceil(area.height() * scale))};
}

void TForm1::makeScreenCanvas()
{
    m_screenCanvas = std::make_unique<ImageCanvas>(m_screenSurface.image(), m_screenScale);
    Image1->setScreenSurface(&m_screenSurface.image(), m_screenScale);
}

// On a screen of another device pixel ratio than 1 the page is shown drawn
// at the screen's resolution: a second drawing of the same page on a surface
// of that many pixels per page pixel, in memory as far as the visible part
// of the page surface. The page surface itself stays what is saved and
// printed. Beyond a few screen pixels per page pixel such a copy would hold
// more than a screen shows (gigabytes at 40): the page is shown at scale 1,
// enlarged.
bool TForm1::drawScreenCopy(const PageState &state)
{
    constexpr qreal largestCopyScale = 4;
    const qreal scale = devicePixelRatioF();
    if (scale == 1 || scale > largestCopyScale) {
        if (m_screenCanvas) {
            m_screenCanvas.reset();
            m_screenSurface = PageSurface();
            Image1->setScreenSurface(nullptr, 1);
        }
        return false;
    }
    if (!m_screenCanvas || scale != m_screenScale) {
        // Every drawing of the page clears the visible part first, and no
        // more is shown: no room beyond it.
        m_screenSurface = PageSurface(screenPixels(QSize(PageSurface::width, PageSurface::height), scale), 0);
        m_screenScale = scale;
        m_screenCanvas.reset();
    }
    const QSize visible =
        QSize(state.visibleWidth, state.visibleHeight).boundedTo(QSize(PageSurface::width, PageSurface::height));
    if (m_screenSurface.fit(screenPixels(visible, scale)) || !m_screenCanvas)
        makeScreenCanvas();
    m_screenCanvas->clearMarks();
    jourmois::dessine(*m_screenCanvas, state);
    m_screenCanvas->forgetUnused();
    return true;
}

// ---- Year step and timer ------------------------------------------------

void TForm1::incdec(int code)
{
    const YearMonthDay shown = DecodeDate(datecourante);
    int year = shown.year;
    if (code == WindowTimer::yearDown || code == WindowTimer::yearUp) {
        const YearStep step = stepYear(year, code == WindowTimer::yearDown ? -1 : 1);
        year = step.year;
        if (step.stopped)
            Timer1->Tag = WindowTimer::idle;
    }
    datecourante = EncodeDate(year, shown.month, 1);
    dessine();
}

void TForm1::armYearRepeat(int code)
{
    incdec(code);
    Timer1->Tag = code;
    Timer1->setInterval(500);
}

void TForm1::stopYearRepeat()
{
    if (Timer1->Tag == WindowTimer::yearDown || Timer1->Tag == WindowTimer::yearUp) {
        Timer1->setInterval(0);
        Timer1->Tag = WindowTimer::idle;
    }
}

void TForm1::armDelayedRedraw()
{
    if (Timer1->Tag != WindowTimer::redrawPending) {
        Timer1->setInterval(500);
        Timer1->Tag = WindowTimer::redrawPending;
    }
}

void TForm1::Timer1Timer()
{
    guarded(this, [this] {
        if (Timer1->Tag == WindowTimer::idle)
            Timer1->setInterval(0);
        if (Timer1->Tag == WindowTimer::yearDown) {
            incdec(WindowTimer::yearDown);
            Timer1->setInterval(250);
        }
        if (Timer1->Tag == WindowTimer::yearUp) {
            incdec(WindowTimer::yearUp);
            Timer1->setInterval(250);
        }
        if (Timer1->Tag == WindowTimer::redrawPending) {
            Timer1->setInterval(0);
            dessine();
            Timer1->Tag = WindowTimer::idle;
        }
    });
}

// ---- Pointer ------------------------------------------------------------

void TForm1::Image1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, int X, int Y)
{
    guarded(this, [&] {
        if (button != Qt::LeftButton)
            return;
        const PagePress press = pressAt({X, Y}, {largeur, hauteur}, DecodeDate(datecourante).year, sundayPosition(), orientation());
        switch (press.kind) {
        case PagePress::YearDown:
            armYearRepeat(WindowTimer::yearDown);
            break;
        case PagePress::YearUp:
            armYearRepeat(WindowTimer::yearUp);
            break;
        case PagePress::Day:
            datechoisie = EncodeDate(press.year, press.month, press.day);
            dessine();
            break;
        case PagePress::Nothing:
            break;
        }
    });
}

void TForm1::Image1MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    guarded(this, [this] { stopYearRepeat(); });
}

// ---- Menu commands ------------------------------------------------------

void TForm1::Aujourdhui1Click()
{
    guarded(this, [this] {
        datecourante = Now();
        dessine();
    });
}

void TForm1::Anne1Click()
{
    guarded(this, [this] {
        QString text;
        if (InputQuery(this, QStringLiteral("Année"), QStringLiteral("Donnez une année"), text)) {
            // A text that is not a year in 1..9999 ends the command silently.
            int year;
            try {
                year = StrToInt(text);
            } catch (const ProgramError &) {
                return;
            }
            if (!isValidDate(year, 1, 1))
                return;
            datecourante = EncodeDate(year, 1, 1);
        }
        dessine();
    });
}

QFont TForm1::initialDialogFont() const
{
    // The page's default face at a character height (em, internal leading
    // left out) of 11 pixels: 8 points on a 96-dpi screen.
    QFont font(ImageCanvas::defaultFontName());
    font.setPixelSize(11);
    return font;
}

void TForm1::Police1Click()
{
    guarded(this, [this] {
        if (!FontDialog1) {
            m_dialogFont = initialDialogFont();
            FontDialog1 = new QFontDialog(this);
            FontDialog1->setOption(QFontDialog::DontUseNativeDialog);
        }
        // The dialog opens on the last font confirmed in it; only the face
        // is used on the page.
        FontDialog1->setCurrentFont(m_dialogFont);
        if (FontDialog1->exec() == QDialog::Accepted) {
            m_dialogFont = FontDialog1->selectedFont();
            police = m_dialogFont.family();
        }
        dessine();
    });
}

void TForm1::Enregistrer1Click()
{
    guarded(this, [this] {
        if (!SaveDialog1) {
            // First opened on the current folder.
            SaveDialog1 = new QFileDialog(this, QString(), QDir::currentPath());
            SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
            SaveDialog1->setFileMode(QFileDialog::AnyFile);
            SaveDialog1->setOption(QFileDialog::DontUseNativeDialog);
            SaveDialog1->setOption(QFileDialog::DontConfirmOverwrite);
            // One type, shown by its name alone.
            SaveDialog1->setOption(QFileDialog::HideNameFilterDetails);
            SaveDialog1->setNameFilter(QStringLiteral("Fichier BMP (*.bmp)"));
        }
        attachCompleters(SaveDialog1, true);
        const int answer = SaveDialog1->exec();
        attachCompleters(SaveDialog1, false);
        if (answer != QDialog::Accepted || SaveDialog1->selectedFiles().isEmpty())
            return;
        QString fileName = SaveDialog1->selectedFiles().constFirst();
        if (fileName.right(4).toUpper() != QLatin1String(".BMP"))
            fileName += QLatin1String(".bmp");
        SaveDialog1->selectFile(fileName);
        saveSurface(fileName);
    });
}

void TForm1::saveSurface(const QString &fileName)
{
    savePageFile(surface(), fileName);
}

void TForm1::Imprimer1Click()
{
    guarded(this, [this] {
        if (!PrintDialog1)
            PrintDialog1 = new QPrintDialog(&printer(), this);
        if (PrintDialog1->exec() != QDialog::Accepted)
            return;
        // Qt's own print engines report every printer valid once the
        // application runs; one that cannot take the page (a PDF file that
        // cannot be created) fails when painting starts, with the same text.
        if (!m_printer->isValid())
            throw ProgramError(QStringLiteral("Imprimante sélectionnée incorrecte"));
        printClientArea(*m_printer);
    });
}

QPrinter &TForm1::printer()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

void TForm1::printClientArea(QPaintDevice &device)
{
    // What lies beyond the surface is not printed.
    const QSize area = size().boundedTo(QSize(PageSurface::width, PageSurface::height));
    printPicture(device, surfaceAtScale(area, printScale(area, device, *this)), area, *this);
}

void TForm1::Debut1Click() { setMark(Debut1, Fin1); }
void TForm1::Fin1Click() { setMark(Fin1, Debut1); }
void TForm1::Horizontal1Click() { setMark(Horizontal1, Vertical1); }
void TForm1::Vertical1Click() { setMark(Vertical1, Horizontal1); }

void TForm1::setMark(QAction *checked, QAction *unchecked)
{
    guarded(this, [=, this] {
        checkOnly(checked, unchecked);
        dessine();
    });
}

void TForm1::Credit1Click()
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
        if (urlOpener)
            urlOpener(QUrl(address));
    });
}

void TForm1::Quitter1Click()
{
    guarded(this, [this] { close(); });
}

} // namespace jourmois
