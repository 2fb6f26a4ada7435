/*
 * Reads single lines of the version history. Each function depends only on its argument. Callers
 * replace tabs first, then test IsVersionLine before ParseVersionLine, and use MarkerImage and
 * ItemText for the item lines that follow, as FillHistory does.
 */
#include "update/ReleaseHistory.h"

#include "support/Atol.h"

namespace {

constexpr std::string_view TabSpaces = "    ";
// Where an item's text starts: after the marker and the blank behind it.
constexpr std::size_t ItemTextStart = 2;

// Every byte of code 32 or below counts, including space, tab, CR and LF; the unsigned cast keeps
// 1252 letters at 0x80 and above.
bool IsBlankOrControl(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlankOrControl(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlankOrControl(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace

std::string ReplaceTabs(std::string_view line) {
    std::string result;
    result.reserve(line.size());
    for (const char c : line) {
        if (c == '\t') {
            result += TabSpaces;
        } else {
            result += c;
        }
    }
    return result;
}

bool IsVersionLine(std::string_view line) {
    return !line.empty() && line.front() >= '0' && line.front() <= '9';
}

std::optional<TVersionLine> ParseVersionLine(std::string_view line) {
    const std::string_view head = line.substr(0, VersionLineLength);
    // The dots of a date such as "(01.01.2025)" are no version's.
    const std::size_t dot = head.substr(0, head.find('(')).find('.');
    if (dot == std::string_view::npos) {
        return std::nullopt;
    }
    TVersionLine version;
    // The casts keep only the low 16 bits, so a number such as 65537 becomes 1.
    version.Major = static_cast<std::uint16_t>(AtolLow32(head));
    version.Minor = static_cast<std::uint16_t>(AtolLow32(head.substr(dot + 1)));
    // The date keeps its parentheses: the example above gives "(12.05.2024)".
    const std::size_t open = head.find('(', dot + 1);
    if (open != std::string_view::npos) {
        version.Date = std::string(TrimBlanks(head.substr(open)));
    }
    return version;
}

THistoryImage MarkerImage(char marker) {
    switch (marker) {
    case '+':
        return hiAdded;
    case '*':
        return hiImproved;
    case '-':
        return hiFixed;
    case '!':
        return hiRemoved;
    case '$':
        return hiPerson;
    case '^':
        return hiScheduled;
    default:
        return hiNote;
    }
}

std::string ItemText(std::string_view line) {
    // Lines of two characters or fewer give empty text; "+ New" gives "New".
    return line.size() > ItemTextStart ? std::string(line.substr(ItemTextStart)) : std::string();
}
