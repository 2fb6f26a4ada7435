#pragma once

#include "protocols/FixedRecord.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// An I/O module's text answer, split into its fields. Texts are Windows-1252
// bytes as received.
struct DRAV2_INFO {
    std::string Magic;
    std::string Extra;
    std::string DeviceKind;
    std::string Version;
    std::string SerialNumber;
    std::string MacText; // upper-cased
    MacAddress Mac{};
    std::string Name;
    std::string Location;
    // IPv4 source of the answer (network-order bytes read little-endian); set by
    // the search thread, never by the parser.
    std::uint32_t Address = 0;
};

// The discovery probe that I/O modules answer; it travels without a terminating NUL.
inline constexpr std::string_view Drav2Probe = "DRAV2?";
// The magic text of field 0.
inline constexpr const char* Drav2Magic = "DRAV2DA";
// The two bytes between fields (UTF-8 of the registered sign).
inline constexpr const char* Drav2Separator = "\xC2\xAE";
// Largest field, in bytes.
inline constexpr std::size_t Drav2MaxField = 64;

// Splits an I/O-module answer into record. The text ends at its first NUL or
// after length bytes, whichever comes first; nothing beyond is read. Returns
// true when all eight fields are present, none is longer than 64 bytes, the
// magic is exactly "DRAV2DA" and the MAC field holds six hexadecimal values.
// On false the record is in its empty state (Mac and Address unchanged).
bool ParseDrav2Info(DRAV2_INFO& record, const char* text, std::size_t length);

// The empty state: every text empty; Mac and Address keep their values.
void ResetDrav2Info(DRAV2_INFO& record);

// A candidate matches an entry when its Magic is "DRAV2DA" and its DeviceKind
// and SerialNumber equal the entry's, exactly and case-sensitively.
bool IsSameIoModule(const DRAV2_INFO& candidate, const DRAV2_INFO& entry);

// Device side: the answer datagram for record, fields 0 to 7 joined by the
// separator, the MAC field written from Mac as upper-case "%02X" pairs joined
// by ":" (MacText is not used). Returns false (datagram untouched) when a
// field is longer than 64 bytes or holds a NUL or the separator, because the
// program could not read such an answer back.
bool BuildDrav2Answer(const DRAV2_INFO& record, std::string& datagram);
