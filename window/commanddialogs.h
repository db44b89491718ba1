// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class QFileDialog;
class QFontDialog;
class QPrintDialog;
class QPrinter;
class QWidget;

namespace jourmois {

// The dialogs behind the menu's commands, modal on the window. Each dialog
// is made on first use and kept, so that it opens again as it was left.
class CommandDialogs
{
public:
    explicit CommandDialogs(QWidget *window);
    ~CommandDialogs();

    // A text entry with "OK" and "Annuler", at most 255 characters: the
    // text, or none on "Annuler".
    std::optional<QString> askForText(const QString &caption, const QString &prompt);

    // The font dialog, opened on the last font confirmed in it: the face
    // confirmed, or none.
    std::optional<QString> askForFontFamily();

    // The save dialog, first opened on the current folder, for BMP files:
    // the file confirmed, ".bmp" added unless it ends so in any case, or
    // none.
    std::optional<QString> askForPictureFile();

    // The print dialog on printer(): true when it is confirmed.
    bool askForPrinter();

    // The printer the print dialog sets up; made on first use.
    QPrinter &printer();

    // The credit box, the author's name and the home page shown as they
    // are; closed, the home page it names.
    QUrl showCredits();

private:
    QWidget *m_window;
    QFontDialog *m_fontDialog = nullptr;   // made on first use
    QFont m_dialogFont;                    // the font m_fontDialog opens on
    QFileDialog *m_saveDialog = nullptr;   // made on first use
    QPrintDialog *m_printDialog = nullptr; // made on first use
    std::unique_ptr<QPrinter> m_printer;   // made on first use
};

} // namespace jourmois
