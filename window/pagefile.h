// SPDX-License-Identifier: GPL-3.0-or-later
// Saving the page's picture: a BMP file, written atomically.
#pragma once

class QImage;
class QString;

namespace jourmois {

// Writes `picture` as a Windows BMP file at `fileName`, taken from the
// current folder when relative, replacing any earlier file in one step.
// Throws ProgramError "Impossible de créer le fichier \"<full path>\".
// <system's reason>" when the file cannot be created, "Erreur d'écriture
// dans le flux" when it cannot be written; either way the earlier file, if
// any, is left whole and no part of the new one is left.
void savePageFile(const QImage &picture, const QString &fileName);

} // namespace jourmois
