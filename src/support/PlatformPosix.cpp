#include "support/Platform.h"

#include <climits>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Room for any message strerror_r gives.
constexpr std::size_t kErrorTextSize = 256;
// Longest path /proc/self/exe may name.
constexpr std::size_t kPathSize = PATH_MAX;
// Links followed in a row before a chain counts as endless (the kernel's own limit).
constexpr int kMaxLinkHops = 40;
// The permission bits of a file mode, set-id and sticky bits included.
constexpr mode_t kPermissionBits = 07777;

// strerror_r comes in two shapes: the XSI one returns a status and fills the buffer,
// the GNU one returns the text, which may or may not be the buffer.
[[maybe_unused]] const char* ErrorTextOf(int status, const char* buffer) {
    return status == 0 ? buffer : nullptr;
}
[[maybe_unused]] const char* ErrorTextOf(const char* text, const char*) {
    return text;
}

std::string RawErrorText(int code) {
    char buffer[kErrorTextSize] = {};
    const char* text = ErrorTextOf(strerror_r(code, buffer, sizeof buffer), buffer);
    return text != nullptr ? std::string(text) : std::string();
}

// The C library answers unknown codes with a made-up text ("Unknown error 12345", or
// its translation, or one fixed text), which is not a message of the system. A code
// far outside any errno range shows what that made-up text looks like here.
bool IsMadeUpText(const std::string& text, int code) {
    constexpr int kSurelyUnknown = INT_MAX;
    const std::string reference = RawErrorText(kSurelyUnknown);
    const std::string number = std::to_string(kSurelyUnknown);
    if (reference.size() >= number.size() &&
        reference.compare(reference.size() - number.size(), number.size(), number) == 0) {
        return text == reference.substr(0, reference.size() - number.size()) + std::to_string(code);
    }
    return text == reference;
}

} // namespace

int PlatformLastError() {
    return errno;
}

PlatformFile PlatformOpenFile(const std::string& path, bool read, bool write,
                              PlatformDisposition disposition, bool sequentialHint, int& error) {
    int flags = O_CLOEXEC;
    if (read && write) {
        flags |= O_RDWR;
    } else if (write) {
        flags |= O_WRONLY;
    } else {
        flags |= O_RDONLY;
    }
    switch (disposition) {
    case PlatformDisposition::CreateNew:
        flags |= O_CREAT | O_EXCL;
        break;
    case PlatformDisposition::OpenAlways:
        flags |= O_CREAT;
        break;
    case PlatformDisposition::CreateAlways:
        flags |= O_CREAT | O_TRUNC;
        break;
    case PlatformDisposition::OpenExisting:
        break;
    }
    if ((flags & O_TRUNC) != 0 && !write) {
        // Emptying a file needs the right to write it; ask for it rather than leave the
        // outcome to the C library's unspecified handling of O_RDONLY | O_TRUNC.
        flags = (flags & ~O_ACCMODE) | O_RDWR;
    }
    int file;
    do {
        file = ::open(path.c_str(), flags, 0644);
    } while (file < 0 && errno == EINTR);
    if (file < 0) {
        error = errno;
        return kNoFile;
    }
    struct stat info {};
    if (::fstat(file, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(file);
        error = EISDIR;
        return kNoFile;
    }
    if (sequentialHint) {
        ::posix_fadvise(file, 0, 0, POSIX_FADV_SEQUENTIAL);
    }
    return file;
}

bool PlatformCloseFile(PlatformFile file, int& error) {
    // A close interrupted by a signal has still released the descriptor on Linux, so
    // it is never retried.
    if (::close(file) != 0 && errno != EINTR) {
        error = errno;
        return false;
    }
    return true;
}

std::ptrdiff_t PlatformReadFile(PlatformFile file, void* buffer, std::size_t size, int& error) {
    auto* bytes = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t count = ::read(file, bytes + done, size - done);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = errno;
            return -1;
        }
        if (count == 0) {
            break;
        }
        done += static_cast<std::size_t>(count);
    }
    return static_cast<std::ptrdiff_t>(done);
}

std::size_t PlatformWriteFile(PlatformFile file, const void* buffer, std::size_t size, int& error) {
    const auto* bytes = static_cast<const char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t count = ::write(file, bytes + done, size - done);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = errno;
            break;
        }
        if (count == 0) {
            error = ENOSPC;
            break;
        }
        done += static_cast<std::size_t>(count);
    }
    return done;
}

std::int64_t PlatformSeekFile(PlatformFile file, std::int64_t distance, PlatformOrigin origin,
                              int& error) {
    int whence = SEEK_SET;
    if (origin == PlatformOrigin::Current) {
        whence = SEEK_CUR;
    } else if (origin == PlatformOrigin::End) {
        whence = SEEK_END;
    }
    const off_t position = ::lseek(file, static_cast<off_t>(distance), whence);
    if (position < 0) {
        error = errno;
        return -1;
    }
    return static_cast<std::int64_t>(position);
}

std::int64_t PlatformFileSize(PlatformFile file, int& error) {
    struct stat info {};
    if (::fstat(file, &info) != 0) {
        error = errno;
        return -1;
    }
    return static_cast<std::int64_t>(info.st_size);
}

bool PlatformFlushFile(PlatformFile file, int& error) {
    if (::fsync(file) != 0) {
        error = errno;
        return false;
    }
    return true;
}

bool PlatformLockFile(PlatformFile file) {
    int result;
    do {
        result = ::flock(file, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

bool PlatformFileHasName(PlatformFile file) {
    struct stat info {};
    return ::fstat(file, &info) == 0 && info.st_nlink > 0;
}

bool PlatformAppendToFile(const std::string& path, const char* bytes, std::size_t size) {
    if (path.empty()) {
        return false;
    }
    int file;
    do {
        file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    } while (file < 0 && errno == EINTR);
    if (file < 0) {
        return false;
    }
    // One write per call: with O_APPEND the kernel places it at the end as one piece,
    // so lines of concurrent writers never mix.
    ssize_t written;
    do {
        written = ::write(file, bytes, size);
    } while (written < 0 && errno == EINTR);
    ::close(file);
    return written == static_cast<ssize_t>(size);
}

bool PlatformReplaceFile(const std::string& source, const std::string& target, int& error) {
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0 && !S_ISDIR(old.st_mode) &&
        ::chmod(source.c_str(), old.st_mode & kPermissionBits) != 0) {
        error = errno;
        return false;
    }
    if (::rename(source.c_str(), target.c_str()) != 0) {
        error = errno;
        return false;
    }
    // Make the new name itself durable; a failure here cannot undo the rename and the
    // data are already on disk, so it is not reported.
    const std::string folder = std::filesystem::path(target).parent_path().string();
    const int handle = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (handle >= 0) {
        ::fsync(handle);
        ::close(handle);
    }
    return true;
}

bool PlatformRemoveFile(const std::string& path, int& error) {
    if (::unlink(path.c_str()) != 0) {
        error = errno;
        return false;
    }
    return true;
}

std::string PlatformLinkTarget(const std::string& path) {
    std::filesystem::path current = path;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        std::error_code error;
        if (!std::filesystem::is_symlink(current, error)) {
            break;
        }
        const std::filesystem::path next = std::filesystem::read_symlink(current, error);
        if (error) {
            break;
        }
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    return current.string();
}

std::vector<std::string> PlatformFolderNames(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder.empty() ? "." : folder, error), end;
         !error && entry != end; entry.increment(error)) {
        names.push_back(entry->path().filename().string());
    }
    return names;
}

bool PlatformMakeFolders(const std::string& folder) {
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return PlatformIsFolder(folder);
}

bool PlatformIsFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string PlatformExecutablePath() {
    char buffer[kPathSize];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer) {
        return {};
    }
    return std::string(buffer, static_cast<std::size_t>(length));
}

int PlatformProcessId() {
    return static_cast<int>(::getpid());
}

std::string PlatformEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::string PlatformErrorText(int code) {
    std::string text = RawErrorText(code);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) {
        text.pop_back();
    }
    if (text.empty() || IsMadeUpText(text, code)) {
        return {};
    }
    return text;
}

void PlatformLocalDateTime(char* date, std::size_t dateSize, char* time, std::size_t timeSize) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (::localtime_r(&now, &local) == nullptr) {
        date[0] = '\0';
        time[0] = '\0';
        return;
    }
    if (std::strftime(date, dateSize, "%x", &local) == 0) {
        date[0] = '\0';
    }
    if (std::strftime(time, timeSize, "%X", &local) == 0) {
        time[0] = '\0';
    }
}
