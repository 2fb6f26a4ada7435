#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// What one parameter item code carries after its code byte.
struct ItemFormat {
    std::uint8_t Code;
    // Fixed value size in bytes; for a length-prefixed item, the largest n.
    std::uint8_t ValueSize;
    // The value is one length byte n followed by n bytes (n <= ValueSize).
    bool LengthPrefixed;
};

// The table entry of a code, or nullptr when the table does not know it.
const ItemFormat* FindItemFormat(std::span<const ItemFormat> table, std::uint8_t code);

// One parameter item of a command frame: its code and its value bytes exactly as
// they travel (for a length-prefixed item, the length byte and the bytes).
struct ParameterItem {
    std::uint8_t Code = 0;
    std::vector<std::uint8_t> Value;

    bool operator==(const ParameterItem&) const = default;
};

// Appends parameter items to the item area of a command frame and keeps the
// frame's length byte L equal to the bytes appended so far. It is a view: it
// must not outlive the frame it was made for. Every append checks the code
// against the family's table and the value against the code's size and refuses
// (returns false, frame unchanged) an unknown code, a wrong value size or an
// item that would not fit in the area or would make L exceed 255.
class ItemAppender {
public:
    // area: the frame's item bytes (their count is the frame's item capacity);
    // length: the frame's L byte; table: the codes of the device family.
    ItemAppender(std::span<std::uint8_t> area, std::uint8_t& length,
                 std::span<const ItemFormat> table);

    bool Append(std::uint8_t code, std::span<const std::uint8_t> value);
    bool AppendU8(std::uint8_t code, std::uint8_t value);
    bool AppendU16(std::uint8_t code, std::uint16_t value);
    // Also for IPv4 addresses held as the 4 network-order bytes read
    // little-endian: they go out first octet first.
    bool AppendU32(std::uint8_t code, std::uint32_t value);
    // A fixed-size text item: the text cut to the value size less one and
    // NUL-padded to the value size.
    bool AppendText(std::uint8_t code, std::string_view text);
    // A length-prefixed item: n, then the n bytes of the text (no NUL); refused
    // when n exceeds the code's largest n.
    bool AppendPrefixed(std::uint8_t code, std::string_view text);

    // L, the item bytes appended so far.
    std::size_t Length() const { return length_; }

private:
    std::span<std::uint8_t> area_;
    std::uint8_t& length_;
    std::span<const ItemFormat> table_;
};

// Why a device refuses a received command frame.
enum class CommandRefusal {
    None,
    BadLength,
    BadChecksum,
    UnknownCommand,
    ItemsTooLong,
    UnknownItem,
    TruncatedItem,
    CryptoFailure,
};

// A short English text naming the refusal, for device-side logs.
const char* RefusalText(CommandRefusal refusal);

// Splits L item bytes into items by the family's table. Returns None and fills
// items, or UnknownItem / TruncatedItem (items then undefined) when a code is
// not in the table, a value runs past the end, or a length prefix exceeds the
// code's largest n. Never reads outside bytes.
CommandRefusal SplitItems(std::span<const std::uint8_t> bytes, std::span<const ItemFormat> table,
                          std::vector<ParameterItem>& items);
