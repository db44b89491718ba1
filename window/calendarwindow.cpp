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
#include "window/windowsizer.h"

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

// Where the window opens without a settings file, its frame's top-left
// corner, and its client size before the snapping.
constexpr QPoint startPlace(53, 32);
constexpr QSize startSize(782, 664);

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
    void setTop(int top) override { m_form.m_sizer->setOuterTop(top); }
    void setLeft(int left) override { m_form.m_sizer->setOuterLeft(left); }
    void setWidth(int width) override { m_form.m_sizer->setOuterWidth(width); }
    void setHeight(int height) override { m_form.m_sizer->setOuterHeight(height); }

private:
    CalendarWindow &m_form;
};

CalendarWindow::CalendarWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_startDirectory(QDir::currentPath())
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
    m_sizer = new WindowSizer(*this, startPlace);

    m_pageView = new PageView(this);
    m_surface = std::make_unique<PageSurface>(*m_pageView);
    m_repeatTimer = new YearRepeatTimer(this);
    connect(m_sizer, &WindowSizer::resized, this, &CalendarWindow::onClientResized);
    connect(m_sizer, &WindowSizer::screenChanged, this, &CalendarWindow::screenChanged);
    buildMenu();
    m_pageView->setPopupMenu(m_contextMenu);
    setUpKeyboard();
    setUpAccessibility();

    connect(m_pageView, &PageView::mouseDown, this, &CalendarWindow::onPagePressed);
    connect(m_pageView, &PageView::mouseUp, this, &CalendarWindow::onPageReleased);
    connect(m_repeatTimer, &YearRepeatTimer::timeout, this, &CalendarWindow::onRepeatTimeout);

    m_sizer->setOuterLeft(startPlace.x());
    m_sizer->setOuterTop(startPlace.y());
    resize(startSize);
    m_pageView->setGeometry(rect());

    restoreSettings();
    m_sizer->fitToScreens();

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
    return m_sizer->outerGeometry();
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
    m_sizer->shown();
    // The first showing makes the window the program's focused form.
    if (!m_activated) {
        m_activated = true;
        firstShown();
    }
}

void CalendarWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    m_sizer->changed(event);
}

void CalendarWindow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    m_sizer->moved();
}

void CalendarWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_pageView->setGeometry(rect());
    m_surface->coverVisiblePart(m_pageView->size(), devicePixelRatioF());
    m_sizer->handleResize(event);
}

void CalendarWindow::onClientResized()
{
    m_pageView->setGeometry(rect());
    guarded(this, [this] { onResized(); });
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

void CalendarWindow::snapToWholeCells()
{
    // A client area beyond the largest (maximised on a large screen) holds
    // the largest page the surface has room for.
    const int slack = m_sizer->sizeTolerance();
    const ClientSize largest = m_sizer->largestClient();
    m_cellSize = jourmois::cellSize(qMin(m_pageView->width() + slack, largest.width),
                                    qMin(m_pageView->height() + slack, largest.height));
    m_sizer->snapTo(QSize(pageWidth(m_cellSize.w), pageHeight(m_cellSize.h)));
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
        const QRect outer = m_sizer->outerGeometry();
        settings.top = outer.top();
        settings.left = outer.left();
        settings.width = outer.width();
        settings.height = outer.height();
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
