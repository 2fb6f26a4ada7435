/*
 * Wraps the platform file calls in TFile. Each operation turns its Windows-style arguments into a
 * Platform call, stores the error number in LastError, and passes the outcome to Outcome, which
 * sets Failed and, in throwing mode, throws. GetPosition and MoveTo accept positions only up to
 * 0xFFFFFFFE, so a valid position never equals the failure value. ReadLine reads a whole buffer,
 * cuts it after the first line end, and seeks back to just past that line, so the next call starts
 * there.
 */
#include "support/File.h"

#include <cerrno>

namespace {

// What SetFilePointer answers on failure, and the largest position that fits 32 bits
// beside it.
constexpr std::uint32_t kInvalidPosition = 0xFFFFFFFFU;
constexpr std::int64_t kLargestPosition = 0xFFFFFFFEU;
// A line keeps at most this many of its own CR and LF characters.
constexpr int kMaxLineEnd = 2;

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// Length of the first line in bytes[0, size): up to and including its line end.
std::uint32_t LineLength(const char* bytes, std::uint32_t size) {
    std::uint32_t length = 0;
    int lineEnd = 0;
    // Example: for "ab\r\nc" the loop counts a and b, then \r and \n as line ends, and stops at c,
    // giving 4. For "\r\n\r" it stops at the third line end, giving 2. Text without a line end
    // gives size.
    while (length < size) {
        if (IsLineEnd(bytes[length])) {
            if (lineEnd == kMaxLineEnd) {
                break;
            }
            ++lineEnd;
        } else if (lineEnd > 0) {
            break;
        }
        ++length;
    }
    return length;
}

} // namespace

TFile::TFile(bool throwOnError) : ThrowOnError(throwOnError) {}

TFile::TFile(const std::string& fileName, std::uint32_t access, bool throwOnError,
             std::uint32_t flagsAndAttributes, std::uint32_t creationDisposition,
             std::uint32_t shareMode)
    : ThrowOnError(throwOnError) {
    Open(fileName, access, flagsAndAttributes, creationDisposition, shareMode);
}

TFile::~TFile() {
    if (Handle != kNoFile) {
        int ignored = 0;
        PlatformCloseFile(Handle, ignored);
    }
}

// Failed is set on every checked call, success included. The throw comes only after Failed is set,
// so a caller that catches it can still read Failed and LastError.
bool TFile::Outcome(bool failed) {
    Failed = failed;
    if (failed && ThrowOnError) {
        throw 0;
    }
    return !failed;
}

bool TFile::Open(const std::string& fileName, std::uint32_t access,
                 std::uint32_t flagsAndAttributes, std::uint32_t creationDisposition,
                 std::uint32_t /*shareMode*/) {
    // This early return skips Outcome, so Failed and LastError keep their values and nothing is
    // thrown, even in throwing mode.
    if (Handle != kNoFile) {
        return false;
    }
    LastError = 0;
    PlatformDisposition disposition;
    switch (creationDisposition) {
    case CREATE_NEW:
        disposition = PlatformDisposition::CreateNew;
        break;
    case CREATE_ALWAYS:
        disposition = PlatformDisposition::CreateAlways;
        break;
    case OPEN_EXISTING:
        disposition = PlatformDisposition::OpenExisting;
        break;
    case OPEN_ALWAYS:
        disposition = PlatformDisposition::OpenAlways;
        break;
    // An unknown disposition never reaches the platform call.
    default:
        LastError = EINVAL;
        return Outcome(true);
    }
    int error = 0;
    // Each access bit becomes its own flag, so GENERIC_READ | GENERIC_WRITE opens the file for
    // both. The share mode is not passed on.
    Handle =
        PlatformOpenFile(fileName, (access & GENERIC_READ) != 0, (access & GENERIC_WRITE) != 0,
                         disposition, (flagsAndAttributes & FILE_FLAG_SEQUENTIAL_SCAN) != 0, error);
    LastError = static_cast<std::uint32_t>(error);
    return Outcome(Handle == kNoFile);
}

bool TFile::Close() {
    if (Handle == kNoFile) {
        return false;
    }
    int error = 0;
    const bool closed = PlatformCloseFile(Handle, error);
    // Handle is cleared before Outcome can throw, so the file counts as closed and the destructor
    // does not close it a second time.
    Handle = kNoFile;
    LastError = static_cast<std::uint32_t>(error);
    return Outcome(!closed);
}

bool TFile::Write(const void* buffer, std::uint32_t count) {
    BytesTransferred = 0;
    if (Handle == kNoFile || buffer == nullptr) {
        return Outcome(true);
    }
    int error = 0;
    BytesTransferred = static_cast<std::uint32_t>(PlatformWriteFile(Handle, buffer, count, error));
    LastError = static_cast<std::uint32_t>(error);
    return Outcome(BytesTransferred != count);
}

bool TFile::Read(void* buffer, std::uint32_t count) {
    BytesTransferred = 0;
    if (Handle == kNoFile || buffer == nullptr) {
        return Outcome(true);
    }
    int error = 0;
    const std::ptrdiff_t read = PlatformReadFile(Handle, buffer, count, error);
    LastError = static_cast<std::uint32_t>(error);
    // A short read, such as reaching the end of the file, also fails below, but BytesTransferred
    // still gives the count that was read.
    if (read < 0) {
        return Outcome(true);
    }
    BytesTransferred = static_cast<std::uint32_t>(read);
    return Outcome(BytesTransferred != count);
}

bool TFile::Flush() {
    if (Handle == kNoFile) {
        return Outcome(true);
    }
    int error = 0;
    const bool flushed = PlatformFlushFile(Handle, error);
    LastError = static_cast<std::uint32_t>(error);
    return Outcome(!flushed);
}

bool TFile::MoveTo(std::int64_t position) {
    int error = 0;
    // There is no handle check here; Seek and SetPosition make it before calling.
    const bool moved = PlatformSeekFile(Handle, position, PlatformOrigin::Begin, error) >= 0;
    LastError = static_cast<std::uint32_t>(error);
    return Outcome(!moved);
}

bool TFile::Seek(std::int32_t distance, std::uint32_t method) {
    if (Handle == kNoFile) {
        return Outcome(true);
    }
    int error = 0;
    std::int64_t origin = 0;
    if (method == FILE_CURRENT) {
        origin = PlatformSeekFile(Handle, 0, PlatformOrigin::Current, error);
    } else if (method == FILE_END) {
        origin = PlatformFileSize(Handle, error);
    } else if (method != FILE_BEGIN) {
        error = EINVAL;
        origin = -1;
    }
    if (origin < 0) {
        LastError = static_cast<std::uint32_t>(error);
        return Outcome(true);
    }
    // Example: at position 100, a distance of -150 gives -50 and fails with EINVAL, while a target
    // of 0xFFFFFFFF fails with EOVERFLOW. In both cases the position does not move.
    const std::int64_t target = origin + distance;
    if (target < 0 || target > kLargestPosition) {
        LastError = target < 0 ? EINVAL : EOVERFLOW;
        return Outcome(true);
    }
    return MoveTo(target);
}

bool TFile::SetPosition(std::uint32_t position) {
    if (Handle == kNoFile) {
        return Outcome(true);
    }
    if (position > kLargestPosition) {
        LastError = EOVERFLOW;
        return Outcome(true);
    }
    return MoveTo(position);
}

std::uint32_t TFile::GetPosition() {
    if (Handle == kNoFile) {
        return 0;
    }
    int error = 0;
    const std::int64_t position = PlatformSeekFile(Handle, 0, PlatformOrigin::Current, error);
    // A position above 32 bits counts as EOVERFLOW even when the system call succeeded.
    LastError = static_cast<std::uint32_t>(position > kLargestPosition ? EOVERFLOW : error);
    if (position < 0 || position > kLargestPosition) {
        Outcome(true);
        return kInvalidPosition;
    }
    Outcome(false);
    return static_cast<std::uint32_t>(position);
}

std::uint32_t TFile::GetSize() {
    if (Handle == kNoFile) {
        return 0;
    }
    int error = 0;
    const std::int64_t size = PlatformFileSize(Handle, error);
    LastError = static_cast<std::uint32_t>(error);
    if (size < 0) {
        Outcome(true);
        return 0;
    }
    Outcome(false);
    // Only the low 32 bits are kept: a size of 0x100000010 comes back as 0x10.
    return static_cast<std::uint32_t>(size);
}

bool TFile::ReadLine(char* buffer, std::uint32_t bufferSize) {
    if (Handle == kNoFile) {
        return false;
    }
    if (buffer == nullptr || bufferSize == 0) {
        return Outcome(true);
    }
    const std::uint32_t start = GetPosition();
    // In throwing mode the failure has already been thrown inside GetPosition. In silent mode it
    // ends here with an empty buffer.
    if (Failed) {
        buffer[0] = '\0';
        return false;
    }
    int error = 0;
    // One byte is held back for the terminating zero. length is at most read, so buffer[length] is
    // always inside the buffer.
    const std::ptrdiff_t read = PlatformReadFile(Handle, buffer, bufferSize - 1, error);
    LastError = static_cast<std::uint32_t>(error);
    // The end of the file reads 0 bytes and counts as a failure, so in throwing mode it throws.
    if (read <= 0) {
        buffer[0] = '\0';
        return Outcome(true);
    }
    const std::uint32_t length = LineLength(buffer, static_cast<std::uint32_t>(read));
    buffer[length] = '\0';
    // Bytes read past the line are read again by the next call. Example: from position 100, a line
    // of length 6 leaves the position at 106.
    return SetPosition(start + length);
}
