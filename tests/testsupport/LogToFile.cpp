/*
 * Points the logger's global file name at a fresh folder and turns logging on. It undoes both on
 * destruction and reads the file back as text or lines.
 */
#include "LogToFile.h"

#include "support/Log.h"

namespace {

constexpr const char* kLogName = "test.log";
constexpr std::string_view kLineEnd = "\r\n";

} // namespace

TLogToFile::TLogToFile() {
    LogFileName = dir_.File(kLogName);
    UseLog = true;
}

TLogToFile::~TLogToFile() {
    UseLog = false;
    LogFileName.clear();
}

std::string TLogToFile::Text() const {
    return dir_.Read(kLogName);
}

std::vector<std::string> TLogToFile::Lines() const {
    const std::string text = Text();
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Only text ended by CR LF counts as a line, so anything after the last CR LF is left out.
    for (std::size_t end = text.find(kLineEnd); end != std::string::npos;
         end = text.find(kLineEnd, start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + kLineEnd.size();
    }
    return lines;
}

bool TLogToFile::Exists() const {
    return dir_.Exists(kLogName);
}
