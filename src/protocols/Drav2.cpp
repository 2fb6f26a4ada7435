/*
 * Parses and builds DRAV2 answers: texts of eight fields joined by Drav2Separator. ParseDrav2Info
 * cuts the datagram at its first NUL and parses into a copy, so the record changes only on
 * success; on failure its string fields are cleared. The sixth field is the MAC, kept as
 * upper-case text and also read into six bytes. BuildDrav2Answer writes the MAC from those bytes,
 * not from MacText.
 */
#include "protocols/Drav2.h"

#include "support/Ansi.h"
#include "support/Func.h"

#include <array>
#include <cstring>
#include <string_view>
#include <utility>

namespace {

constexpr std::size_t FieldCount = 8;
constexpr std::size_t MacField = 5;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

bool IsBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Reads one value the way a "%hhX" conversion does: blanks, an optional sign,
// an optional "0x", at least one hexadecimal digit; the value wraps to 8 bits.
bool ReadHexByte(std::string_view text, std::size_t& pos, std::uint8_t& value) {
    // Blanks are space and tab through carriage return, the characters isspace accepts in the C
    // locale.
    while (pos < text.size() && IsBlank(text[pos])) {
        ++pos;
    }
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    // "0x" is skipped only when a hex digit follows, so a bare "0x" reads as the digit 0 and stops
    // at the "x".
    if (pos + 2 < text.size() && text[pos] == '0' &&
        (text[pos + 1] == 'x' || text[pos + 1] == 'X') && HexDigit(text[pos + 2]) >= 0) {
        pos += 2;
    }
    unsigned result = 0;
    const std::size_t start = pos;
    while (pos < text.size() && HexDigit(text[pos]) >= 0) {
        result = (result << 4) | static_cast<unsigned>(HexDigit(text[pos]));
        ++pos;
    }
    if (pos == start) {
        return false;
    }
    // Only the low 8 bits survive: "1FF" gives 0xFF, and "-1" gives 0xFF.
    value = static_cast<std::uint8_t>(negative ? 0u - result : result);
    return true;
}

// Six values separated by colons; text after the sixth is ignored.
bool ReadMac(std::string_view text, MacAddress& mac) {
    std::size_t pos = 0;
    for (std::size_t i = 0; i < mac.size(); ++i) {
        if (i > 0) {
            // Example: "0:1b:2C:3:4:5f" reads as 00 1B 2C 03 04 5F. Blanks may come before a value
            // but not before a colon.
            if (pos >= text.size() || text[pos] != ':') {
                return false;
            }
            ++pos;
        }
        if (!ReadHexByte(text, pos, mac[i])) {
            return false;
        }
    }
    return true;
}

std::array<std::string*, FieldCount> Fields(DRAV2_INFO& record) {
    return {&record.Magic,        &record.Extra,   &record.DeviceKind, &record.Version,
            &record.SerialNumber, &record.MacText, &record.Name,       &record.Location};
}

std::array<const std::string*, FieldCount> Fields(const DRAV2_INFO& record) {
    return {&record.Magic,        &record.Extra,   &record.DeviceKind, &record.Version,
            &record.SerialNumber, &record.MacText, &record.Name,       &record.Location};
}

bool Parse(std::string_view text, DRAV2_INFO& record) {
    const std::string_view separator = Drav2Separator;
    std::size_t pos = 0;
    for (std::size_t i = 0; i < FieldCount; ++i) {
        const std::size_t cut = text.find(separator, pos);
        // The first seven fields must each end at a separator. The eighth ends at the next
        // separator or at the end of the text, and anything after that separator is ignored.
        if (cut == std::string_view::npos && i + 1 < FieldCount) {
            return false;
        }
        const std::string_view field =
            text.substr(pos, cut == std::string_view::npos ? text.npos : cut - pos);
        if (field.size() > Drav2MaxField) {
            return false;
        }
        if (i == 0 && field != Drav2Magic) {
            return false;
        }
        if (i == MacField) {
            record.MacText = AnsiUpperCase(field);
            if (!ReadMac(field, record.Mac)) {
                return false;
            }
        } else {
            *Fields(record)[i] = std::string(field);
        }
        if (cut == std::string_view::npos) {
            break;
        }
        pos = cut + separator.size();
    }
    return true;
}

} // namespace

bool ParseDrav2Info(DRAV2_INFO& record, const char* text, std::size_t length) {
    std::string_view answer;
    if (text != nullptr) {
        const void* nul = std::memchr(text, 0, length);
        answer =
            std::string_view(text, nul != nullptr ? static_cast<const char*>(nul) - text : length);
    }
    // Parsing into a copy keeps record intact until the whole text has passed. On failure the
    // record is cleared, not left as it was.
    DRAV2_INFO parsed = record;
    if (!Parse(answer, parsed)) {
        ResetDrav2Info(record);
        return false;
    }
    record = std::move(parsed);
    return true;
}

void ResetDrav2Info(DRAV2_INFO& record) {
    // Only the eight string fields are cleared; Mac keeps its bytes.
    for (std::string* field : Fields(record)) {
        field->clear();
    }
}

bool IsSameIoModule(const DRAV2_INFO& candidate, const DRAV2_INFO& entry) {
    // Only the candidate's magic is checked; the entry is assumed to hold a parsed answer already.
    return candidate.Magic == Drav2Magic && candidate.DeviceKind == entry.DeviceKind &&
           candidate.SerialNumber == entry.SerialNumber;
}

bool BuildDrav2Answer(const DRAV2_INFO& record, std::string& datagram) {
    const std::string_view separator = Drav2Separator;
    const std::string macText = HexText(record.Mac, ":");
    std::string answer;
    for (std::size_t i = 0; i < FieldCount; ++i) {
        const std::string& field = i == MacField ? macText : *Fields(record)[i];
        // A field holding a NUL or the separator would not parse back into the same eight fields,
        // so the record is refused and datagram is left unchanged.
        if (field.size() > Drav2MaxField || field.find('\0') != std::string::npos ||
            field.find(separator) != std::string::npos) {
            return false;
        }
        if (i > 0) {
            answer += separator;
        }
        answer += field;
    }
    datagram = std::move(answer);
    return true;
}
