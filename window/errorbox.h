// SPDX-License-Identifier: GPL-3.0-or-later
// The standard error box: what the user sees when an event handler fails.
// The handler is abandoned at the point of failure and the program goes on
// with the next event.
#pragma once

#include "files/errors.h"

#include <QString>

#include <exception>

class QWidget;

namespace jourmois {

// The executable's file name without its folder, cut at the first ".", every
// character after the first in lower case ("/usr/bin/JOURMOIS.bin" gives
// "Jourmois"). Caption of the error box and of the credit box.
QString applicationTitle(const QString &executablePath);
QString applicationTitle();

// The box's text: the message, with a "." added when its last character
// sorts after ".".
QString errorBoxText(const QString &message);

// Shows the modal error box (caption: the application title; error icon; one
// OK button) over parent.
void showErrorBox(const QString &message, QWidget *parent = nullptr);

// Runs an event handler; a failure inside it shows the error box and returns
// false. Every handler enters through here, so that no exception ever unwinds
// through Qt's own frames.
template<typename Handler>
bool guarded(QWidget *parent, Handler &&handler)
{
    try {
        handler();
        return true;
    } catch (const ProgramError &error) {
        showErrorBox(error.message(), parent);
    } catch (const std::exception &error) {
        showErrorBox(QString::fromUtf8(error.what()), parent);
    } catch (...) {
        showErrorBox(QStringLiteral("Erreur inconnue"), parent);
    }
    return false;
}

} // namespace jourmois
