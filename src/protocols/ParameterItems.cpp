/*
 * Encodes and decodes the parameter items of command frames. Each item is a code byte followed by
 * a value whose shape comes from an ItemFormat table: either exactly ValueSize bytes, or a count
 * byte and up to ValueSize bytes. ItemAppender appends items into a frame's item area and keeps
 * the frame's one-byte length L in step. SplitItems turns received item bytes back into
 * ParameterItem values, and RefusalText names the refusal codes.
 */
#include "protocols/ParameterItems.h"

#include "protocols/ByteOrder.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

namespace {

// L is one byte, so no frame can announce more item bytes than this.
constexpr std::size_t LengthByteLimit = std::numeric_limits<std::uint8_t>::max();

} // namespace

// A linear search that returns the first entry with the code, or nullptr. The pointer refers into
// table, which must outlive it.
const ItemFormat* FindItemFormat(std::span<const ItemFormat> table, std::uint8_t code) {
    const auto found = std::find_if(table.begin(), table.end(), [code](const ItemFormat& format) {
        return format.Code == code;
    });
    return found == table.end() ? nullptr : &*found;
}

ItemAppender::ItemAppender(std::span<std::uint8_t> area, std::uint8_t& length,
                           std::span<const ItemFormat> table)
    : area_(area.first(std::min(area.size(), LengthByteLimit))), length_(length), table_(table) {}

bool ItemAppender::Append(std::uint8_t code, std::span<const std::uint8_t> value) {
    const ItemFormat* format = FindItemFormat(table_, code);
    if (format == nullptr) {
        return false;
    }
    if (format->LengthPrefixed) {
        // A prefixed value must carry its own count. For example, {3, 'a', 'b', 'c'} passes
        // because the count matches the 3 bytes that follow and 3 <= ValueSize.
        if (value.empty() || value[0] != value.size() - 1 || value[0] > format->ValueSize) {
            return false;
        }
    } else if (value.size() != format->ValueSize) {
        return false;
    }
    // The writer starts at the current L, after the items already stored.
    LeWriter writer(area_, length_);
    // Room is checked before any write, so a refused item leaves both the area and L unchanged.
    // For example, L = 250 leaves 5 bytes, which fits a code and a 4-byte value.
    if (writer.Remaining() < 1 + value.size()) {
        return false;
    }
    writer.U8(code);
    writer.Bytes(value);
    length_ = static_cast<std::uint8_t>(writer.Position());
    return true;
}

bool ItemAppender::AppendU8(std::uint8_t code, std::uint8_t value) {
    const std::array<std::uint8_t, 1> bytes = {value};
    return Append(code, bytes);
}

bool ItemAppender::AppendU16(std::uint8_t code, std::uint16_t value) {
    std::array<std::uint8_t, 2> bytes{};
    // The value goes out little-endian, so 500 becomes {0xF4, 0x01}.
    LeWriter(bytes).U16(value);
    return Append(code, bytes);
}

bool ItemAppender::AppendU32(std::uint8_t code, std::uint32_t value) {
    std::array<std::uint8_t, 4> bytes{};
    LeWriter(bytes).U32(value);
    return Append(code, bytes);
}

bool ItemAppender::AppendText(std::uint8_t code, std::string_view text) {
    const ItemFormat* format = FindItemFormat(table_, code);
    if (format == nullptr || format->LengthPrefixed || format->ValueSize == 0) {
        return false;
    }
    // The value is zero-filled and the text is cut to ValueSize - 1 bytes, so a fixed text item
    // always ends in NUL. For the 19-byte name, "Hi" gives 2 letters followed by 17 NULs.
    std::vector<std::uint8_t> value(format->ValueSize, 0);
    const std::size_t count = std::min<std::size_t>(text.size(), format->ValueSize - 1u);
    std::copy_n(text.begin(), count, value.begin());
    return Append(code, value);
}

bool ItemAppender::AppendPrefixed(std::uint8_t code, std::string_view text) {
    const ItemFormat* format = FindItemFormat(table_, code);
    // Text longer than ValueSize is refused rather than cut, since the count must describe the
    // bytes that follow.
    if (format == nullptr || !format->LengthPrefixed || text.size() > format->ValueSize) {
        return false;
    }
    std::vector<std::uint8_t> value;
    value.reserve(1 + text.size());
    value.push_back(static_cast<std::uint8_t>(text.size()));
    value.insert(value.end(), text.begin(), text.end());
    return Append(code, value);
}

const char* RefusalText(CommandRefusal refusal) {
    switch (refusal) {
    case CommandRefusal::None:
        return "accepted";
    case CommandRefusal::BadLength:
        return "wrong length";
    case CommandRefusal::BadChecksum:
        return "wrong checksum";
    case CommandRefusal::UnknownCommand:
        return "unknown command";
    case CommandRefusal::ItemsTooLong:
        return "item length too large";
    case CommandRefusal::UnknownItem:
        return "unknown item code";
    case CommandRefusal::TruncatedItem:
        return "truncated item";
    case CommandRefusal::CryptoFailure:
        return "crypto failure";
    }
    // Reached for values outside the listed enumerators.
    return "unknown refusal";
}

CommandRefusal SplitItems(std::span<const std::uint8_t> bytes, std::span<const ItemFormat> table,
                          std::vector<ParameterItem>& items) {
    // Items are cleared first. On a refusal they keep the items read before the bad one, so
    // callers should decode into a scratch list.
    items.clear();
    LeReader reader(bytes);
    while (reader.Remaining() > 0) {
        const std::uint8_t code = reader.U8();
        const ItemFormat* format = FindItemFormat(table, code);
        if (format == nullptr) {
            return CommandRefusal::UnknownItem;
        }
        ParameterItem item{code, {}};
        if (format->LengthPrefixed) {
            const std::uint8_t count = reader.U8();
            const auto text = reader.Bytes(count);
            // Both reads are checked through Ok() at once, so a missing count byte at the end also
            // gives TruncatedItem. A count over ValueSize is refused even when its bytes are
            // present.
            if (!reader.Ok() || count > format->ValueSize) {
                return CommandRefusal::TruncatedItem;
            }
            // The stored value keeps its count byte, in the same shape Append expects for prefixed
            // items.
            item.Value.push_back(count);
            item.Value.insert(item.Value.end(), text.begin(), text.end());
        } else {
            const auto value = reader.Bytes(format->ValueSize);
            if (!reader.Ok()) {
                return CommandRefusal::TruncatedItem;
            }
            item.Value.assign(value.begin(), value.end());
        }
        items.push_back(std::move(item));
    }
    return CommandRefusal::None;
}
