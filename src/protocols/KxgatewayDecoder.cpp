/*
 * Checks a received gateway command in a fixed order: length, checksum, command code, then items.
 * It fills a scratch command, so the caller's command changes only when every check passes.
 */
#include "protocols/KxgatewayDecoder.h"

#include "protocols/ByteOrder.h"
#include "protocols/FrameChecksum.h"
#include "protocols/Kxgateway.h"

#include <algorithm>
#include <span>
#include <utility>

CommandRefusal DecodeGatewayCommand(const std::uint8_t* data, std::size_t length,
                                    GatewayCommand& command) {
    if (data == nullptr || length < GatewayFrameLayout::MinSize) {
        return CommandRefusal::BadLength;
    }
    // length >= 9 guarantees that the code, the 6 MAC bytes and L all lie inside the datagram for
    // these reads.
    LeReader reader(std::span(data, length));
    const std::uint8_t code = reader.U8();
    const auto mac = reader.Bytes(MacAddress{}.size());
    const std::uint8_t itemLength = reader.U8();
    // For example, L = 5 requires exactly 14 bytes.
    if (length != GatewayFrameLayout::MinSize + itemLength) {
        return CommandRefusal::BadLength;
    }
    if (!FrameChecksumValid(data, length)) {
        return CommandRefusal::BadChecksum;
    }
    if (code != cmdWrite && code != cmdNetworkChanged) {
        return CommandRefusal::UnknownCommand;
    }
    if (code == cmdNetworkChanged && itemLength != 0) {
        return CommandRefusal::BadLength;
    }
    GatewayCommand decoded;
    decoded.Command = code;
    std::copy(mac.begin(), mac.end(), decoded.Mac.begin());
    // The reader now stands at byte 8, so these L bytes leave out the trailing checksum byte.
    const CommandRefusal refusal =
        SplitItems(reader.Bytes(itemLength), GatewayItemTable(), decoded.Items);
    if (refusal != CommandRefusal::None) {
        return refusal;
    }
    command = std::move(decoded);
    return CommandRefusal::None;
}
