// A calendar window started in a fresh temporary start-up directory, with
// the clock fixed at 15 March 2024, 10:30, unless a test sets another.
#pragma once

#include "calendar/dates.h"
#include "window/tform1.h"
#include "window/windowtimer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

inline const DateValue fixtureNow = EncodeDate(2024, 3, 15) + 0.4375;

class FormFixture
{
public:
    // settingsText, when given, is written as jourmois.ini before start-up.
    explicit FormFixture(const QByteArray *settingsText = nullptr, bool show = true)
        : m_previous(QDir::currentPath())
    {
        QVERIFY_THROW_OR_ABORT(m_dir.isValid());
        QDir::setCurrent(m_dir.path());
        if (settingsText) {
            QFile file(m_dir.filePath(QStringLiteral("jourmois.ini")));
            file.open(QIODevice::WriteOnly);
            file.write(*settingsText);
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
        if (form->Timer1->Tag == 6)
            form->Timer1Timer();
    }

    std::unique_ptr<TForm1> form;

private:
    static void QVERIFY_THROW_OR_ABORT(bool ok)
    {
        if (!ok)
            qFatal("temporary directory not available");
    }

    QString m_previous;
    QTemporaryDir m_dir;
};

// Runs `answer` on the next modal dialog to appear, once it is shown.
inline void whenModal(std::function<void(QWidget *)> answer)
{
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        answer(modal);
    });
    poll->start();
}

// Colour of a surface pixel, without alpha.
inline QRgb pixelAt(const QImage &image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFF;
}

// Counts the pixels of exactly `color` (RGB) inside a box.
inline int countColor(const QImage &image, QRect box, QRgb color)
{
    int count = 0;
    box = box.intersected(image.rect());
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            count += pixelAt(image, x, y) == (color & 0xFFFFFF);
    return count;
}

// Counts the pixels inked mostly with `color` inside a box. Text is
// smoothed, so a glyph's edge pixels are blends of the ink with the white or
// yellow background; a pixel counts when it is such a blend with at least 60%
// ink, every channel agreeing.
inline int countInk(const QImage &image, QRect box, QRgb color)
{
    const auto inked = [color](QRgb p, QRgb background) {
        const int ink[3] = {qRed(color), qGreen(color), qBlue(color)};
        const int bg[3] = {qRed(background), qGreen(background), qBlue(background)};
        const int px[3] = {qRed(p), qGreen(p), qBlue(p)};
        int widest = 0;
        for (int c = 1; c < 3; ++c)
            if (qAbs(ink[c] - bg[c]) > qAbs(ink[widest] - bg[widest]))
                widest = c;
        if (ink[widest] == bg[widest])
            return false;
        const double share = double(px[widest] - bg[widest]) / (ink[widest] - bg[widest]);
        if (share < 0.6 || share > 1.05)
            return false;
        for (int c = 0; c < 3; ++c)
            if (qAbs(bg[c] + share * (ink[c] - bg[c]) - px[c]) > 16)
                return false;
        return true;
    };
    int count = 0;
    box = box.intersected(image.rect());
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            count += inked(p, 0xFFFFFF) || inked(p, 0xFFFF00);
        }
    return count;
}
