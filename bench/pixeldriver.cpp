// SPDX-License-Identifier: GPL-3.0-or-later
// The pixel harness's driver: the real calendar window, driven one command
// at a time from its standard input, as bench/pixelharness.py writes them.
// Each command answers with one line on the standard output, the hashes of
// what it made:
//
//   resize W H     asks for a client area of W × H (window pixels); the
//                  delayed redraw is left pending
//   settle         lets a pending delayed redraw happen now
//   key NAME       a key press and release through the window system's path
//                  (shortcuts included): PageUp, PageDown, Left, Right, Up,
//                  Down, Home, Ctrl+D, Ctrl+E
//   click X Y      a left click at that point of the page view
//   year TEXT      « Année », TEXT typed into its real dialog, confirmed
//   font FAMILY    « Police », FAMILY set in the real font dialog, confirmed
//   save           « Enregistrer » through the real save dialog, a new file
//                  each time; the file's pixels are hashed
//   print DPI      « Imprimer » through the real print dialog into a PDF file
//                  at that resolution; the picture in the file (pdfimages)
//                  is hashed
//
// Every answer starts with the screen: the window's backing store in device
// pixels, once the events the command caused are handled, and the number of
// drawings the command caused. A command numbered in --keep (counted from 0)
// also writes the images it hashed into --keep-dir, for the harness to
// compare pixel by pixel.
//
//   pixel_driver [--keep N,N,... --keep-dir DIR]
//   pixel_driver --diff A B     pixels that differ, and the largest channel
//                               difference, between two image files
//
// Today is fixed at 15 March 2024; the start-up directory is a fresh
// temporary folder without jourmois.ini. The driver is built against any
// build folder's window library by the harness, so it uses only what the
// window has long offered its tests.
#include "calendar/dates.h"
#include "window/calendarwindow.h"
#include "window/pageview.h"
#include "window/yearrepeattimer.h"

#include <QAction>
#include <QApplication>
#include <QBackingStore>
#include <QCryptographicHash>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QImage>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <iostream>
#include <string>

namespace {

using jourmois::CalendarWindow;

[[noreturn]] void fail(const QString &message)
{
    std::fprintf(stderr, "pixel_driver: %s\n", qPrintable(message));
    std::exit(2);
}

// A hash of an image's pixels and size, alpha left out, in a short hex form.
QByteArray hashOf(const QImage &image)
{
    if (image.isNull())
        return "none";
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const QByteArray size = QByteArray::number(pixels.width()) + 'x' + QByteArray::number(pixels.height());
    hash.addData(size);
    for (int y = 0; y < pixels.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            const QRgb opaque = line[x] | 0xFF000000;
            hash.addData(QByteArrayView(reinterpret_cast<const char *>(&opaque), sizeof opaque));
        }
    }
    return size + ':' + hash.result().toHex().left(16);
}

// The action of the context menu, or of a submenu, with that caption.
QAction *menuAction(const QMenu &menu, const QString &caption)
{
    for (QAction *action : menu.actions()) {
        if (action->text() == caption)
            return action;
        if (action->menu())
            if (QAction *inner = menuAction(*action->menu(), caption))
                return inner;
    }
    return nullptr;
}

// Runs `answer` on the next visible modal dialog of type Dialog, polled at
// every pass of the event loop, so that the answer comes before any of the
// window's own timers can.
template<typename Dialog>
void whenDialog(std::function<void(Dialog *)> answer)
{
    auto *poll = new QTimer;
    poll->setInterval(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        answer(dialog);
    });
    poll->start();
}

class Driver
{
public:
    Driver(QSet<int> keep, QString keepDir)
        : m_keep(std::move(keep))
        , m_keepDir(std::move(keepDir))
    {
        if (!m_folder.isValid() || !QDir::setCurrent(m_folder.path()))
            fail(QStringLiteral("no temporary start-up directory"));
        jourmois::setClock([] { return std::chrono::year{2024} / 3 / 15; });
        m_calendar = std::make_unique<CalendarWindow>();
        QObject::connect(m_calendar.get(), &CalendarWindow::drawn, [this] { ++m_drawings; });
        m_calendar->show();
        if (!QTest::qWaitForWindowExposed(m_calendar.get()))
            fail(QStringLiteral("the window was not shown"));
        m_calendar->activateWindow();
        (void)QTest::qWaitForWindowActive(m_calendar.get());
        settle();
        handleEvents();
    }

    // Runs one command; its answer line, or an empty one for a command it
    // does not know.
    QByteArray run(const QStringList &words)
    {
        m_drawings = 0;
        m_kept = m_keep.contains(m_index);
        QByteArray made;
        const QString &command = words.value(0);
        if (command == QLatin1String("resize") && words.size() == 3) {
            m_calendar->resize(words[1].toInt(), words[2].toInt());
        } else if (command == QLatin1String("settle") && words.size() == 1) {
            settle();
        } else if (command == QLatin1String("key") && words.size() == 2) {
            const QKeySequence key = QKeySequence::fromString(words[1]);
            if (key.isEmpty())
                return {};
            QTest::keyClick(m_calendar->windowHandle(), key[0].key(), key[0].keyboardModifiers());
        } else if (command == QLatin1String("click") && words.size() == 3) {
            QTest::mouseClick(m_calendar->pageView(), Qt::LeftButton, {}, QPoint(words[1].toInt(), words[2].toInt()));
        } else if (command == QLatin1String("year") && words.size() == 2) {
            const QString text = words[1];
            whenDialog<QInputDialog>([text](QInputDialog *dialog) {
                auto *edit = dialog->findChild<QLineEdit *>();
                if (edit)
                    edit->setText(text);
                QTest::keyClick(edit ? static_cast<QWidget *>(edit) : dialog, Qt::Key_Return);
            });
            runMenu(QStringLiteral("A&nnée"));
        } else if (command == QLatin1String("font") && words.size() >= 2) {
            const QString family = words.mid(1).join(QLatin1Char(' '));
            whenDialog<QFontDialog>([family](QFontDialog *dialog) {
                dialog->setCurrentFont(QFont(family));
                QTest::keyClick(dialog, Qt::Key_Return);
            });
            runMenu(QStringLiteral("&Police"));
        } else if (command == QLatin1String("save") && words.size() == 1) {
            made = " bmp=" + save();
        } else if (command == QLatin1String("print") && words.size() == 2) {
            made = " print=" + print(words[1].toInt());
        } else {
            return {};
        }
        handleEvents();
        const QByteArray screen = hashOf(keep(screenImage(), "screen.png"));
        const QSize size = m_calendar->size();
        ++m_index;
        return "screen=" + screen + made + " drawings=" + QByteArray::number(m_drawings)
            + " year=" + QByteArray::number(m_calendar->shownYear()) + " client=" + QByteArray::number(size.width())
            + 'x' + QByteArray::number(size.height());
    }

private:
    // What the event loop would do next, timers due included: the window's
    // answers to the command, its repaint and the window system's reports.
    void handleEvents()
    {
        for (int pass = 0; pass < 3; ++pass) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents();
        }
    }

    void settle()
    {
        if (m_calendar->repeatTimer().mode() == jourmois::YearRepeatTimer::Mode::RedrawPending)
            m_calendar->onRepeatTimeout();
    }

    void runMenu(const QString &caption)
    {
        QAction *action = menuAction(*m_calendar->contextMenu(), caption);
        if (!action)
            fail(QStringLiteral("no menu item ") + caption);
        action->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        if (QApplication::activeModalWidget())
            fail(QStringLiteral("a dialog was left open after ") + caption);
    }

    QImage screenImage() const
    {
        QPaintDevice *device = m_calendar->backingStore()->paintDevice();
        if (device->devType() != QInternal::Image)
            fail(QStringLiteral("the backing store is not an image: run on the offscreen or xcb platform"));
        QImage image = *static_cast<QImage *>(device);
        image.setDevicePixelRatio(1);
        return image.copy();
    }

    QByteArray save()
    {
        const QString name = m_folder.filePath(QStringLiteral("page%1.bmp").arg(m_index));
        whenDialog<QFileDialog>([name](QFileDialog *dialog) {
            auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (!edit)
                fail(QStringLiteral("the save dialog has no name field"));
            edit->setText(name);
            QTest::keyClick(edit, Qt::Key_Return);
        });
        runMenu(QStringLiteral("&Enregistrer"));
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly))
            fail(QStringLiteral("nothing saved in ") + name);
        const QByteArray bytes = file.readAll();
        file.close();
        QFile::remove(name);
        QImage picture;
        picture.loadFromData(bytes, "BMP");
        keep(picture, "save.png");
        return hashOf(picture)
            + ",file:" + QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(16);
    }

    QByteArray print(int dpi)
    {
        // One file name for every print: the print dialog, opened again,
        // sets the printer to the file it was confirmed with before.
        const QString output = m_folder.filePath(QStringLiteral("page.pdf"));
        QPrinter &printer = m_calendar->printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(output);
        printer.setResolution(dpi);
        whenDialog<QPrintDialog>([](QPrintDialog *dialog) { dialog->accept(); });
        runMenu(QStringLiteral("&Imprimer"));
        const QString prefix = m_folder.filePath(QStringLiteral("print%1").arg(m_index));
        QProcess pdfimages;
        pdfimages.start(QStringLiteral("pdfimages"), {QStringLiteral("-png"), output, prefix});
        if (!pdfimages.waitForFinished(60000) || pdfimages.exitCode() != 0)
            fail(QStringLiteral("pdfimages failed on ") + output + QStringLiteral(" (package poppler-utils): ")
                 + QString::fromLocal8Bit(pdfimages.readAllStandardError()));
        QFile::remove(output);
        const QStringList images =
            QDir(m_folder.path()).entryList({QStringLiteral("print%1-*.png").arg(m_index)}, QDir::Files, QDir::Name);
        QByteArray hashes;
        for (const QString &image : images) {
            const QString path = m_folder.filePath(image);
            if (!hashes.isEmpty())
                hashes += '+';
            hashes += hashOf(keep(QImage(path), "print.png"));
            QFile::remove(path);
        }
        return hashes.isEmpty() ? QByteArray("none") : hashes;
    }

    // The image, written into the keep folder if this command is kept.
    const QImage &keep(const QImage &image, const char *what)
    {
        if (m_kept && !m_keepDir.isEmpty())
            image.save(QStringLiteral("%1/%2-%3").arg(m_keepDir).arg(m_index).arg(QLatin1String(what)));
        return image;
    }

    QTemporaryDir m_folder;
    std::unique_ptr<CalendarWindow> m_calendar;
    QSet<int> m_keep;
    QString m_keepDir;
    bool m_kept = false;
    int m_index = 0;
    int m_drawings = 0;
};

// Pixels that differ between two images of the same size, and the largest
// difference of one channel; "size" when the sizes differ.
int diff(const QString &first, const QString &second)
{
    const QImage a = QImage(first).convertToFormat(QImage::Format_RGB32);
    const QImage b = QImage(second).convertToFormat(QImage::Format_RGB32);
    if (a.isNull() || b.isNull())
        fail(QStringLiteral("cannot read ") + (a.isNull() ? first : second));
    if (a.size() != b.size()) {
        std::printf("size %dx%d %dx%d\n", a.width(), a.height(), b.width(), b.height());
        return 0;
    }
    long pixels = 0;
    int largest = 0;
    QRect box;
    for (int y = 0; y < a.height(); ++y) {
        const auto *p = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *q = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if ((p[x] & 0xFFFFFF) == (q[x] & 0xFFFFFF))
                continue;
            ++pixels;
            box |= QRect(x, y, 1, 1);
            largest = std::max({largest, std::abs(qRed(p[x]) - qRed(q[x])), std::abs(qGreen(p[x]) - qGreen(q[x])),
                                std::abs(qBlue(p[x]) - qBlue(q[x]))});
        }
    }
    std::printf("pixels %ld largest %d box %d,%d,%dx%d\n", pixels, largest, box.x(), box.y(), box.width(),
                box.height());
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() == 3 && arguments[0] == QLatin1String("--diff"))
        return diff(arguments[1], arguments[2]);
    QSet<int> keep;
    QString keepDir;
    for (int k = 0; k + 1 < arguments.size(); k += 2) {
        if (arguments[k] == QLatin1String("--keep")) {
            for (const QString &number : arguments[k + 1].split(QLatin1Char(','), Qt::SkipEmptyParts))
                keep.insert(number.toInt());
        } else if (arguments[k] == QLatin1String("--keep-dir")) {
            keepDir = arguments[k + 1];
        } else {
            fail(QStringLiteral("unknown option ") + arguments[k]);
        }
    }
    if (arguments.size() % 2)
        fail(QStringLiteral("usage: pixel_driver [--keep N,N,... --keep-dir DIR] | --diff A B"));

    Driver driver(keep, keepDir);
    std::string line;
    while (std::getline(std::cin, line)) {
        const QStringList words = QString::fromStdString(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        const QByteArray answer = driver.run(words);
        if (answer.isEmpty())
            fail(QStringLiteral("unknown command: ") + QString::fromStdString(line));
        std::cout << answer.constData() << std::endl;
    }
    return 0;
}
