// Reading and writing a whole buffer through a file descriptor, across short transfers and
// interrupted calls.
#pragma once

#include <cerrno>
#include <cstddef>
#include <unistd.h>

// `transfer` is read or write: false when it ends or fails before `size` bytes passed.
template <typename Byte, typename Transfer>
bool TransferWhole(Transfer transfer, int fd, Byte* p, size_t size)
{
    while (size > 0)
    {
        const ssize_t n = transfer(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

inline bool WriteWhole(int fd, const void* data, size_t size)
{
    return TransferWhole(write, fd, static_cast<const char*>(data), size);
}

inline bool ReadWhole(int fd, void* data, size_t size)
{
    return TransferWhole(read, fd, static_cast<char*>(data), size);
}
