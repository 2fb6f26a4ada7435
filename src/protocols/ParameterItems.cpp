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

const ItemSpec* FindItemSpec(std::span<const ItemSpec> table, std::uint8_t code) {
    const auto found = std::find_if(table.begin(), table.end(),
                                    [code](const ItemSpec& spec) { return spec.Code == code; });
    return found == table.end() ? nullptr : &*found;
}

ItemAppender::ItemAppender(std::span<std::uint8_t> area, std::uint8_t& length,
                           std::span<const ItemSpec> table)
    : area_(area.first(std::min(area.size(), LengthByteLimit))), length_(length), table_(table) {}

bool ItemAppender::Append(std::uint8_t code, std::span<const std::uint8_t> value) {
    const ItemSpec* spec = FindItemSpec(table_, code);
    if (spec == nullptr) {
        return false;
    }
    if (spec->LengthPrefixed) {
        if (value.empty() || value[0] != value.size() - 1 || value[0] > spec->ValueSize) {
            return false;
        }
    } else if (value.size() != spec->ValueSize) {
        return false;
    }
    LeWriter writer(area_, length_);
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
    LeWriter(bytes).U16(value);
    return Append(code, bytes);
}

bool ItemAppender::AppendU32(std::uint8_t code, std::uint32_t value) {
    std::array<std::uint8_t, 4> bytes{};
    LeWriter(bytes).U32(value);
    return Append(code, bytes);
}

bool ItemAppender::AppendText(std::uint8_t code, std::string_view text) {
    const ItemSpec* spec = FindItemSpec(table_, code);
    if (spec == nullptr || spec->LengthPrefixed || spec->ValueSize == 0) {
        return false;
    }
    std::vector<std::uint8_t> value(spec->ValueSize, 0);
    const std::size_t count = std::min<std::size_t>(text.size(), spec->ValueSize - 1u);
    std::copy_n(text.begin(), count, value.begin());
    return Append(code, value);
}

bool ItemAppender::AppendPrefixed(std::uint8_t code, std::string_view text) {
    const ItemSpec* spec = FindItemSpec(table_, code);
    if (spec == nullptr || !spec->LengthPrefixed || text.size() > spec->ValueSize) {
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
    return "unknown refusal";
}

CommandRefusal SplitItems(std::span<const std::uint8_t> bytes, std::span<const ItemSpec> table,
                          std::vector<ParameterItem>& items) {
    items.clear();
    LeReader reader(bytes);
    while (reader.Remaining() > 0) {
        const std::uint8_t code = reader.U8();
        const ItemSpec* spec = FindItemSpec(table, code);
        if (spec == nullptr) {
            return CommandRefusal::UnknownItem;
        }
        ParameterItem item{code, {}};
        if (spec->LengthPrefixed) {
            const std::uint8_t count = reader.U8();
            const auto text = reader.Bytes(count);
            if (!reader.Ok() || count > spec->ValueSize) {
                return CommandRefusal::TruncatedItem;
            }
            item.Value.push_back(count);
            item.Value.insert(item.Value.end(), text.begin(), text.end());
        } else {
            const auto value = reader.Bytes(spec->ValueSize);
            if (!reader.Ok()) {
                return CommandRefusal::TruncatedItem;
            }
            item.Value.assign(value.begin(), value.end());
        }
        items.push_back(std::move(item));
    }
    return CommandRefusal::None;
}
