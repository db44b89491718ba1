// SPDX-License-Identifier: GPL-3.0-or-later
// The window's menu commands, and the saving and printing of its page.
#include "window/calendarwindow.h"

#include "files/errors.h"
#include "files/parseinteger.h"
#include "window/commanddialogs.h"
#include "window/contextmenu.h"
#include "window/errorbox.h"
#include "window/pagefile.h"
#include "window/printing.h"

#include <QPrinter>
#include <QUrl>

namespace jourmois {

// ---- Menu commands ------------------------------------------------------

void CalendarWindow::showCurrentYear()
{
    guarded(this, [this] {
        m_shownYear = yearOf(currentDate());
        redrawPage();
    });
}

void CalendarWindow::askForYear()
{
    guarded(this, [this] {
        if (const std::optional<QString> text = m_dialogs->askForText(QStringLiteral("Année"),
                                                                      QStringLiteral("Donnez une année"))) {
            // A text that is not a year in 1..9999 ends the command silently.
            int year;
            try {
                year = parseInteger(*text);
            } catch (const ProgramError &) {
                return;
            }
            if (!isCalendarYear(year))
                return;
            m_shownYear = year;
        }
        redrawPage();
    });
}

void CalendarWindow::chooseFont()
{
    guarded(this, [this] {
        // Only the face is used on the page.
        if (const std::optional<QString> family = m_dialogs->askForFontFamily())
            m_fontFamily = *family;
        redrawPage();
    });
}

void CalendarWindow::savePicture()
{
    guarded(this, [this] {
        if (const std::optional<QString> fileName = m_dialogs->askForPictureFile())
            saveSurface(*fileName);
    });
}

void CalendarWindow::saveSurface(const QString &fileName)
{
    savePageFile(surface(), fileName);
}

// A printer that cannot take the page (a PDF file that cannot be created)
// fails when painting starts, with its error box.
void CalendarWindow::printPage()
{
    guarded(this, [this] {
        if (m_dialogs->askForPrinter())
            printClientArea(printer());
    });
}

QPrinter &CalendarWindow::printer()
{
    return m_dialogs->printer();
}

void CalendarWindow::printClientArea(QPaintDevice &device)
{
    // What lies beyond the surface is not printed.
    const QSize area = size().boundedTo(QSize(PageSurface::width, PageSurface::height));
    printPicture(device, surfaceAtScale(area, printScale(area, device, *this)), area, *this);
}

// Picking the item already checked redraws all the same.
void CalendarWindow::setSundayPosition(SundayPosition position)
{
    guarded(this, [=, this] {
        m_sundayPosition = position;
        m_menu->showMarks(m_sundayPosition, m_weekLayout);
        redrawPage();
    });
}

void CalendarWindow::setWeekLayout(WeekLayout layout)
{
    guarded(this, [=, this] {
        m_weekLayout = layout;
        m_menu->showMarks(m_sundayPosition, m_weekLayout);
        redrawPage();
    });
}

void CalendarWindow::showCredits()
{
    guarded(this, [this] {
        const QUrl homePage = m_dialogs->showCredits();
        // Opened once the box is gone; what the desktop makes of it is not
        // checked.
        if (m_urlOpener)
            m_urlOpener(homePage);
    });
}

} // namespace jourmois
