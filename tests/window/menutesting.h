// Running menu commands from a test, and a guard against dialogs nobody
// answers.
#pragma once

#include "formfixture.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>

// Triggers an item as a click on it does. Its command is queued, so it runs
// here, once control is back in the event loop, dialogs and all.
inline void runCommand(QAction *action)
{
    action->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

// Closes any modal dialog still open a few seconds after it appeared, so that
// a dialog the test did not expect fails the test instead of hanging it.
// `closed` names each one closed that way.
class UnansweredDialogs
{
public:
    UnansweredDialogs()
    {
        m_timer.setInterval(3000);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            QString name = QString::fromLatin1(modal->metaObject()->className());
            if (auto *box = qobject_cast<QMessageBox *>(modal))
                name += QLatin1String(": ") + box->text();
            closed << name;
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->done(QDialog::Rejected);
            else
                modal->close();
        });
        m_timer.start();
    }

    QStringList closed;

private:
    QTimer m_timer;
};

// What the standard error box showed.
struct ShownBox
{
    bool shown = false;
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
};

// Runs `answer` on the next message box to be shown modally; other dialogs
// showing meanwhile are left alone.
inline void whenMessageBox(std::function<void(QMessageBox *)> answer)
{
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        answer(box);
    });
    poll->start();
}

// Reads the next modal message box and dismisses it with its OK button.
inline void answerMessageBox(ShownBox &shown)
{
    whenMessageBox([&shown](QMessageBox *box) {
        shown.shown = true;
        shown.caption = box->windowTitle();
        shown.text = box->text();
        shown.icon = box->icon();
        shown.buttons = int(box->buttons().size());
        box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->accept();
    });
}
