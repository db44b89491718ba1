// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/folderhandle.h"

#include <QFile>

#include <fcntl.h>

namespace jourmois {

// O_PATH: the folder only serves as a starting point for names, so it need
// not be readable, only searchable, as for a path.
FolderHandle::FolderHandle(const QString &path)
    : m_fd(::open(QFile::encodeName(path).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC))
{
}

} // namespace jourmois
