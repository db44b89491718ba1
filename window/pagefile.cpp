// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/pagefile.h"

#include "files/atomicfile.h"
#include "files/errors.h"
#include "files/fileerrortext.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>

namespace jourmois {

void savePageFile(const QImage &picture, const QString &fileName)
{
    const QString writeError = QStringLiteral("Erreur d'écriture dans le flux");

    // The whole picture is made in memory first, then replaces the file in
    // one step: a failure leaves the earlier file, or none, never a part.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "bmp");
    if (!writer.write(picture))
        throw ProgramError(writeError);

    const QString path = QFileInfo(fileName).absoluteFilePath();
    const FileReplaceResult result = replaceFile(path, bytes);
    if (result.stage == FileReplaceResult::NotCreated)
        throw ProgramError(
            QStringLiteral("Impossible de créer le fichier \"%1\". %2")
                .arg(QDir::toNativeSeparators(path), fileErrorText(result.error, FileErrorWording::SystemReason)));
    if (result.stage == FileReplaceResult::NotWritten)
        throw ProgramError(writeError);
}

} // namespace jourmois
