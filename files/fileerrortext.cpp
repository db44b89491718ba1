// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/fileerrortext.h"

#include <cerrno>
#include <cstring>

namespace jourmois {

namespace {

// One row per code; a null text falls back as fileErrorText says.
struct ErrorTexts
{
    int error;
    const char *systemReason;
    const char *runTimeIo;
};

constexpr ErrorTexts errorTexts[] = {
    {ENOENT, "Le chemin d'accès spécifié est introuvable", nullptr},
    {ENOTDIR, "Le chemin d'accès spécifié est introuvable", nullptr},
    {EACCES, "Accès refusé", "Accès au fichier refusé"},
    {EPERM, "Accès refusé", "Accès au fichier refusé"},
    {EISDIR, "Accès refusé", nullptr},
    {EROFS, "Le support est protégé en écriture", nullptr},
    {ENOSPC, "Espace insuffisant sur le disque", "Disque plein"},
    {EDQUOT, "Espace insuffisant sur le disque", "Disque plein"},
    // A write past the file size limit: the disk is full as far as the
    // program may fill it.
    {EFBIG, nullptr, "Disque plein"},
    {ENAMETOOLONG, "Le nom de fichier est trop long", nullptr},
};

} // namespace

QString fileErrorText(int error, FileErrorWording wording)
{
    for (const ErrorTexts &row : errorTexts) {
        if (row.error != error)
            continue;
        const char *text = wording == FileErrorWording::SystemReason ? row.systemReason : row.runTimeIo;
        if (text)
            return QString::fromUtf8(text);
        break;
    }
    if (wording == FileErrorWording::SystemReason)
        return QString::fromLocal8Bit(std::strerror(error));
    return QStringLiteral("Erreur E/S %1").arg(error);
}

} // namespace jourmois
