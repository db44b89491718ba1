// Making writes fail honestly: running as root, permissions stop nothing,
// but a file size limit makes a write past it fail with EFBIG once the file
// has been created.
#pragma once

#include <csignal>
#include <sys/resource.h>

// While it lives, SIGXFSZ is ignored (the write fails instead of killing the
// process); the limit itself holds from impose() to lift() or the end.
class FileSizeLimit
{
public:
    FileSizeLimit()
    {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
    }
    explicit FileSizeLimit(rlim_t bytes)
        : FileSizeLimit()
    {
        impose(bytes);
    }
    ~FileSizeLimit()
    {
        lift();
        std::signal(SIGXFSZ, m_handler);
    }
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
    void (*m_handler)(int) = nullptr;
};
