// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/commanddialogs.h"

#include "page/pagecanvas.h"
#include "window/errorbox.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace jourmois {

namespace {

// The longest text the text entry takes.
constexpr int longestText = 255;

// The page's default face at a character height (em, internal leading left
// out) of 11 pixels: 8 points on a 96-dpi screen.
constexpr int dialogFontPixels = 11;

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

// Qt's item of a list tells readers it is focused while it is its list's
// current item, the list shown or not: a dialog kept hidden would hold
// focused items for readers. Its lists forget their current items once it
// has closed; it sets them again as it opens on its font.
void forgetCurrentItems(QWidget *dialog)
{
    for (QAbstractItemView *view : dialog->findChildren<QAbstractItemView *>())
        if (QItemSelectionModel *selection = view->selectionModel())
            selection->clearCurrentIndex();
}

} // namespace

CommandDialogs::CommandDialogs(QWidget *window)
    : m_window(window)
{
}

CommandDialogs::~CommandDialogs() = default;

std::optional<QString> CommandDialogs::askForText(const QString &caption, const QString &prompt)
{
    QInputDialog dialog(m_window);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Annuler"));
    if (auto *edit = dialog.findChild<QLineEdit *>())
        edit->setMaxLength(longestText);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

std::optional<QString> CommandDialogs::askForFontFamily()
{
    if (!m_fontDialog) {
        m_dialogFont = QFont(PageCanvas::defaultFontName());
        m_dialogFont.setPixelSize(dialogFontPixels);
        m_fontDialog = new QFontDialog(m_window);
        m_fontDialog->setOption(QFontDialog::DontUseNativeDialog);
    }
    m_fontDialog->setCurrentFont(m_dialogFont);
    const bool confirmed = m_fontDialog->exec() == QDialog::Accepted;
    if (confirmed)
        m_dialogFont = m_fontDialog->selectedFont();
    forgetCurrentItems(m_fontDialog);
    if (!confirmed)
        return std::nullopt;
    return m_dialogFont.family();
}

std::optional<QString> CommandDialogs::askForPictureFile()
{
    if (!m_saveDialog) {
        m_saveDialog = new QFileDialog(m_window, QString(), QDir::currentPath());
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
        return std::nullopt;
    QString fileName = m_saveDialog->selectedFiles().constFirst();
    if (fileName.right(4).toUpper() != QLatin1String(".BMP"))
        fileName += QLatin1String(".bmp");
    m_saveDialog->selectFile(fileName);
    return fileName;
}

bool CommandDialogs::askForPrinter()
{
    if (!m_printDialog)
        m_printDialog = new QPrintDialog(&printer(), m_window);
    return m_printDialog->exec() == QDialog::Accepted;
}

QPrinter &CommandDialogs::printer()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

QUrl CommandDialogs::showCredits()
{
    const QString address = QStringLiteral(JOURMOIS_HOME_URL);
    QMessageBox box(QMessageBox::NoIcon, applicationTitle(),
                    QStringLiteral("Auteur ") + QStringLiteral(JOURMOIS_AUTHOR) + QLatin1Char('\n') + address,
                    QMessageBox::Ok, m_window);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    return QUrl(address);
}

} // namespace jourmois
