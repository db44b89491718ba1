// SPDX-License-Identifier: GPL-3.0-or-later
// Making writes fail honestly: running as root, permissions stop nothing,
// but a file size limit makes a write past it fail with EFBIG once the file
// has been created. The signal that comes with it (SIGXFSZ) is left as the
// program sets it: the program itself must ignore it, as it does for users.
#pragma once

#include <sys/resource.h>

namespace jourmois {

// The limit holds from impose() to lift() or the end.
class FileSizeLimit
{
public:
    FileSizeLimit() { ::getrlimit(RLIMIT_FSIZE, &m_saved); }
    explicit FileSizeLimit(rlim_t bytes)
        : FileSizeLimit()
    {
        impose(bytes);
    }
    ~FileSizeLimit() { lift(); }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    void impose(rlim_t bytes)
    {
        rlimit small = m_saved;
        small.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    void lift() { ::setrlimit(RLIMIT_FSIZE, &m_saved); }

private:
    rlimit m_saved{};
};

} // namespace jourmois
