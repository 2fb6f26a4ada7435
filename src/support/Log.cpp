#include "support/Log.h"

#include "support/Platform.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

std::atomic<bool> UseLog{false};
std::string LogFileName;

namespace {

// Message text: at most 999 characters and the terminating zero.
constexpr std::size_t kMessageSize = 1000;
// Date or time text of the stamp; regional formats stay far below this.
constexpr std::size_t kStampPartSize = 64;
// Stamp: date, one blank, time, two blanks.
constexpr std::size_t kStampSize = 2 * kStampPartSize + 3;
constexpr char kLineEnd[] = "\r\n";
constexpr std::size_t kLineEndSize = sizeof kLineEnd - 1;

std::size_t Append(char* line, std::size_t at, const char* text, std::size_t size) {
    std::memcpy(line + at, text, size);
    return at + size;
}

} // namespace

void LogPrint(const char* format, int stamped, ...) {
    if (!UseLog.load()) {
        return;
    }
    char message[kMessageSize];
    va_list arguments;
    va_start(arguments, stamped);
    const int formatted = std::vsnprintf(message, sizeof message, format, arguments);
    va_end(arguments);
    if (formatted < 0) {
        message[0] = '\0';
    }
    // vsnprintf cuts at the buffer and keeps the terminating zero.
    const std::size_t messageSize = std::strlen(message);

    char line[kStampSize + kMessageSize + kLineEndSize];
    std::size_t size = 0;
    if (stamped != 0) {
        char date[kStampPartSize];
        char time[kStampPartSize];
        PlatformLocalDateTime(date, sizeof date, time, sizeof time);
        size = Append(line, size, date, std::strlen(date));
        size = Append(line, size, " ", 1);
        size = Append(line, size, time, std::strlen(time));
        size = Append(line, size, "  ", 2);
    }
    size = Append(line, size, message, messageSize);
    size = Append(line, size, kLineEnd, kLineEndSize);
    PlatformAppendToFile(LogFileName, line, size);
}

std::string SystemErrorText(int code, const std::string& /*moduleName*/) {
    if (code == -1) {
        code = PlatformLastError();
    }
    return PlatformErrorText(code);
}
