// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/fileerrortext.h"

#include <cerrno>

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
    {EFBIG, "Le fichier est trop volumineux", "Disque plein"},
    {ENAMETOOLONG, "Le nom de fichier est trop long", nullptr},
    // What else opening, writing, syncing and renaming a file can meet, on
    // local, network and FUSE file systems.
    {EIO, "Erreur d'entrée/sortie sur le périphérique", nullptr},
    {ELOOP, "Trop de liens symboliques imbriqués", nullptr},
    {EXDEV, "Le fichier ne peut pas être déplacé vers un autre système de fichiers", nullptr},
    {EEXIST, "Le fichier existe déjà", nullptr},
    {EMFILE, "Trop de fichiers ouverts", nullptr},
    {ENFILE, "Trop de fichiers ouverts dans le système", nullptr},
    {ENOMEM, "Mémoire insuffisante", nullptr},
    {ETXTBSY, "Le fichier est utilisé par un autre processus", nullptr},
    {EBUSY, "Le périphérique ou la ressource est occupé", nullptr},
    {EAGAIN, "La ressource est temporairement indisponible", nullptr},
    {EINTR, "L'opération a été interrompue", nullptr},
    {EINVAL, "Paramètre incorrect", nullptr},
    {EOPNOTSUPP, "Opération non prise en charge par le système de fichiers", nullptr},
    {ENOSYS, "Fonction non prise en charge par le système", nullptr},
    {ENXIO, "Périphérique introuvable", nullptr},
    {ENODEV, "Périphérique introuvable", nullptr},
    {EMLINK, "Trop de liens vers le fichier", nullptr},
    {ESTALE, "Le fichier n'est plus accessible sur le serveur", nullptr},
    {ENOTCONN, "Le système de fichiers n'est plus connecté", nullptr},
    {ETIMEDOUT, "Le délai d'attente est dépassé", nullptr},
    {EBADF, "Descripteur de fichier incorrect", nullptr},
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
        return QStringLiteral("Erreur système %1").arg(error);
    return QStringLiteral("Erreur E/S %1").arg(error);
}

} // namespace jourmois
