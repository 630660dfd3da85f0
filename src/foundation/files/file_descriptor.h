#pragma once

#include <cerrno>
#include <filesystem>
#include <string_view>

namespace tessavane {

// An open file descriptor, closed when it goes; -1 holds none.
class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor) noexcept
        : m_descriptor(descriptor)
    {
    }
    ~FileDescriptor();
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return m_descriptor; }
    // Closes now, so a write the system reports only on close is not lost; answers as close(2) does.
    int close();

private:
    int m_descriptor;
};

// Throws the filesystem error of a failed call on `path`, `error` being its errno.
[[noreturn]] void throwFileError(const char* what, const std::filesystem::path& path, int error = errno);

// Writes every byte, going on after interrupted and partial writes; a failure is `what` of `path`.
void writeEveryByte(int descriptor, std::string_view bytes, const std::filesystem::path& path, const char* what);

} // namespace tessavane
