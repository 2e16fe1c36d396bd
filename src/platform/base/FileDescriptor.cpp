/*
 * Owns one descriptor, with -1 meaning none, and hands it on by moving, which empties the source
 * so that one owner closes it.
 */
#include "platform/base/FileDescriptor.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace platform {

FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.fd_)
{
    other.fd_ = -1;
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    if (this != &other) {
        // The old descriptor must go first, or overwriting `fd_` would leak it.
        close();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

FileDescriptor::~FileDescriptor()
{
    close();
}

bool FileDescriptor::writeAll(std::string_view bytes) const
{
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd_, data, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // A write may take only part: 4 of 10 bytes leaves 6 for the next round.
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

bool FileDescriptor::close()
{
    if (fd_ < 0) {
        return true;
    }
    const int fd = fd_;
    fd_ = -1;
    // On Linux the descriptor is gone even when close() reports EINTR, so never retry it.
    return ::close(fd) == 0;
}

std::string errnoText()
{
    // Call it before anything else can change `errno`.
    return std::strerror(errno);
}

} // namespace platform
