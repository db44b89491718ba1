// SPDX-License-Identifier: GPL-3.0-or-later
// A calendar window started in a fresh temporary start-up directory, with
// the clock fixed at 15 March 2024, 10:30, unless a test sets another.
#pragma once

#include "surfacepixels.h"

#include "calendar/dates.h"
#include "window/imagecontrol.h"
#include "window/tform1.h"
#include "window/windowtimer.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QPoint>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace jourmois {

inline const DateValue fixtureNow = EncodeDate(2024, 3, 15) + 0.4375;

// Places on the default page (w 27, h 25) of 2024: the centres of the year
// arrows' press zones, and the cell of 3 January (column 2, row 1).
inline constexpr QPoint downArrowZone(250, 15);
inline constexpr QPoint upArrowZone(500, 15);
inline constexpr QPoint thirdOfJanuary(63, 88);

// The year on the page.
inline int shownYear(const TForm1 &form)
{
    return DecodeDate(form.datecourante).year;
}

// A whole date value from a QDate; a null QDate is no date.
inline std::optional<DateValue> dateValue(QDate date)
{
    if (date.isNull())
        return std::nullopt;
    return EncodeDate(date.year(), date.month(), date.day());
}

// Shows the page of `year`, from its 1 January.
inline void showYear(TForm1 &form, int year)
{
    form.datecourante = EncodeDate(year, 1, 1);
    form.dessine();
}

class FormFixture
{
public:
    // settingsText, when given, is written as jourmois.ini before start-up.
    explicit FormFixture(const QByteArray *settingsText = nullptr, bool show = true)
        : m_previous(QDir::currentPath())
    {
        require(m_dir.isValid(), "temporary directory not available");
        require(QDir::setCurrent(m_dir.path()), "cannot enter the temporary directory");
        if (settingsText) {
            QFile file(m_dir.filePath(QStringLiteral("jourmois.ini")));
            require(file.open(QIODevice::WriteOnly) && file.write(*settingsText) == settingsText->size(),
                    "cannot write the settings file");
        }
        setClock([] { return fixtureNow; });
        form = std::make_unique<TForm1>();
        if (show) {
            form->show();
            (void)QTest::qWaitForWindowExposed(form.get());
        }
    }

    ~FormFixture()
    {
        form.reset();
        setClock({});
        QDir::setCurrent(m_previous);
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString dirPath() const { return m_dir.path(); }

    // Lets a pending delayed redraw happen now and settles the timer.
    void settle()
    {
        if (form->Timer1->Tag == WindowTimer::redrawPending)
            form->Timer1Timer();
    }

    std::unique_ptr<TForm1> form;

private:
    // A fixture that cannot be set up ends the test program: the test would
    // otherwise run on another folder or without its file.
    static void require(bool ok, const char *what)
    {
        if (!ok)
            qFatal("FormFixture: %s", what);
    }

    QString m_previous;
    QTemporaryDir m_dir;
};

// The state of the page the window shows, as a drawing of it is made: what
// a test replays to know the pixels the window must hold.
inline PageState stateOf(TForm1 &form)
{
    PageState state;
    state.datecourante = form.datecourante;
    state.datedujour = form.datedujour;
    state.datechoisie = form.datechoisie;
    state.largeur = form.largeur;
    state.hauteur = form.hauteur;
    state.police = form.police;
    state.sunday = form.sundayPosition();
    state.orientation = form.orientation();
    state.visibleWidth = form.Image1->width();
    state.visibleHeight = form.Image1->height();
    return state;
}

} // namespace jourmois
