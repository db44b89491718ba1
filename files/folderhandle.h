// SPDX-License-Identifier: GPL-3.0-or-later
// A folder held open by the program, rather than named by its path.
#pragma once

#include "files/posixfile.h"

#include <QString>

namespace jourmois {

// A folder held open: a relative name given with it leads into that very
// folder, wherever it is renamed or moved to while the program runs, and
// never into what takes its old path since (another folder, a link). A
// folder removed since holds nothing, and no file can be created in it.
class FolderHandle
{
public:
    // Opens the folder at path (relative to the current folder). A folder
    // that cannot be opened (removed already, or a search permission
    // withdrawn) gives a handle in which nothing can be read or created.
    explicit FolderHandle(const QString &path);

    // The descriptor that the *at system calls take as their folder.
    int fd() const { return m_fd.get(); }

private:
    FileDescriptor m_fd;
};

} // namespace jourmois
