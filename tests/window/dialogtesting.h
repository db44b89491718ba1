// SPDX-License-Identifier: GPL-3.0-or-later
// Driving the program's dialogs from a test: running menu commands,
// answering the next dialog of a kind, and a guard against dialogs nobody
// answers.
#pragma once

#include "windowfixture.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace jourmois {

// Triggers an item as a click on it does. Its command is queued, so it runs
// here, once control is back in the event loop, dialogs and all.
inline void runCommand(QAction *action)
{
    action->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

// Closes any modal dialog that stays open five seconds, so that a dialog the
// test did not expect fails the test instead of hanging it. `closed` names
// each one closed that way.
class UnansweredDialogs
{
public:
    UnansweredDialogs()
    {
        m_timer.setInterval(250);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (modal != m_seen) {
                m_seen = modal;
                m_since.start();
                return;
            }
            if (!modal || m_since.elapsed() < 5000)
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
    QPointer<QWidget> m_seen;
    QElapsedTimer m_since;
};

// Owner of the answers waiting for a dialog; dropped between tests, so that
// an answer left over from a failed test never answers in the next one.
inline QObject *&pendingAnswers()
{
    static QObject *owner = new QObject;
    return owner;
}

inline void dropPendingAnswers()
{
    delete pendingAnswers();
    pendingAnswers() = new QObject;
}

// Runs `answer` on the next dialog of type Dialog shown modally, once it is
// visible; other dialogs showing meanwhile are left alone.
template<typename Dialog>
void whenDialog(std::function<void(Dialog *)> answer)
{
    auto *poll = new QTimer(pendingAnswers());
    poll->setInterval(10);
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

inline void whenMessageBox(std::function<void(QMessageBox *)> answer)
{
    whenDialog<QMessageBox>(std::move(answer));
}

// What the standard error box showed.
struct ShownBox
{
    bool shown = false;
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
};

// Reads the next modal message box and dismisses it with its OK button;
// `first`, when given, runs as soon as the box shows.
inline void answerMessageBox(ShownBox &shown, std::function<void()> first = {})
{
    whenMessageBox([&shown, first](QMessageBox *box) {
        if (first)
            first();
        shown.shown = true;
        shown.caption = box->windowTitle();
        shown.text = box->text();
        shown.icon = box->icon();
        shown.buttons = int(box->buttons().size());
        box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->accept();
    });
}

} // namespace jourmois
