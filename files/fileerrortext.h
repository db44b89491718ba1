// SPDX-License-Identifier: GPL-3.0-or-later
// The French texts of the system's file error codes (errno), in the two
// wordings the program reports a file failure in.
#pragma once

#include <QString>

namespace jourmois {

enum class FileErrorWording {
    // The system's reason, as "Impossible de créer le fichier" quotes it
    // when a saved picture cannot be created.
    SystemReason,
    // « Erreur E/S » and the error's number, as a failed write of the
    // settings file shows it.
    InputOutputCode,
};

// The French text for errno `error` in that wording, whatever the locale: a
// code without a text of its own gives, as the system's reason, « Erreur
// système <code> », and as an I/O error « Erreur E/S <code> ».
QString fileErrorText(int error, FileErrorWording wording);

} // namespace jourmois
