// An owned POSIX file descriptor: the preference store and the analytics file need fsync, file
// modes and errno texts, which iostreams do not give.
#pragma once

#include <string>
#include <string_view>

namespace platform {

class FileDescriptor {
public:
    /// An empty descriptor (valid() is false).
    FileDescriptor() = default;
    /// Takes ownership of `fd` (may be -1); it is closed when this object goes.
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    /// Moves ownership; the source becomes empty.
    FileDescriptor(FileDescriptor&& other) noexcept;
    /// Closes the current descriptor, then takes over `other`'s.
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    /// Closes the descriptor, ignoring errors (call close() first where they matter).
    ~FileDescriptor();

    /// True while a descriptor is held.
    bool valid() const { return fd_ >= 0; }
    /// The raw descriptor, still owned by this object.
    int get() const { return fd_; }

    /// Writes all of `bytes`, retrying short writes and interruptions. On failure returns false and
    /// leaves errno set.
    bool writeAll(std::string_view bytes) const;
    /// Closes now and reports the result (false with errno set on failure); the object becomes empty.
    bool close();

private:
    int fd_ = -1;
};

/// The text of the current errno, for log lines.
std::string errnoText();

} // namespace platform
