#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The lines of the version history "release.txt" (8-bit text, newest version first):
// version lines such as "2.3 (12.05.2024)", each followed by item lines such as
// "+ New function" whose first character is a marker that selects a picture.

// A version as two 16-bit numbers in one: major in the high half, minor in the low
// half, so that comparing the numbers compares major first and minor second.
using TPackedVersion = std::uint32_t;

constexpr TPackedVersion PackVersion(std::uint16_t major, std::uint16_t minor) {
    return static_cast<TPackedVersion>(major) << 16 | minor;
}
constexpr std::uint16_t VersionMajor(TPackedVersion version) {
    return static_cast<std::uint16_t>(version >> 16);
}
constexpr std::uint16_t VersionMinor(TPackedVersion version) {
    return static_cast<std::uint16_t>(version & 0xFFFF);
}

// Shorter lines carry neither a version nor an item.
constexpr std::size_t MinHistoryLine = 2;
// Only this much of a version line is read.
constexpr std::size_t VersionLineLength = 63;

// The pictures of the history, by number: a version, then the item markers' subjects.
enum THistoryImage : int {
    hiVersion = 0,   // blue circle with the letter i
    hiAdded = 1,     // "+": green tick
    hiImproved = 2,  // "*": raised thumb
    hiFixed = 3,     // "-": ladybird
    hiNote = 4,      // "@" and every unknown marker: orange circle with "!"
    hiRemoved = 5,   // "!": red cross
    hiPerson = 6,    // "$": person
    hiScheduled = 7, // "^": clock
};
constexpr int HistoryImageCount = 8;

// One version line: its numbers and its date text (with its parentheses, or empty).
struct TVersionLine {
    std::uint16_t Major = 0;
    std::uint16_t Minor = 0;
    std::string Date;

    TPackedVersion Packed() const { return PackVersion(Major, Minor); }
};

// The line with every tab replaced by four spaces.
std::string ReplaceTabs(std::string_view line);

// True when the line (tabs already replaced) is a version line: it starts with a
// decimal digit.
bool IsVersionLine(std::string_view line);

// The version of a version line, read from its first 63 characters: the major number
// at its start and the minor number right after the first "." before any "(" (both by
// C atol rules, cut to 16 bits); the date runs from the first "(" after that "." to the
// end of the 63 characters, without leading and trailing characters of code 32 or
// below. None when no "." comes before the first "(" within the 63 characters.
std::optional<TVersionLine> ParseVersionLine(std::string_view line);

// The picture of an item line's marker (its first character).
THistoryImage MarkerImage(char marker);

// The text an item line shows: from its third character on.
std::string ItemText(std::string_view line);
