/*
 * Reads a received router command on the device side. Length and checksum are checked on the raw
 * datagram, and the command byte, MAC and challenge are read in clear. The 128 sealed bytes are
 * then decrypted into a local buffer, and the items and token are taken from it. Everything is
 * built in a local RouterCommand, so command changes only when the whole frame is accepted.
 */
#include "protocols/ZorOpener.h"

#include "protocols/Aes.h"
#include "protocols/ByteOrder.h"
#include "protocols/FrameChecksum.h"

#include <algorithm>
#include <array>
#include <span>
#include <utility>

namespace {

namespace F = RouterFrameLayout;

} // namespace

CommandRefusal OpenRouterCommand(const std::uint8_t* data, std::size_t length,
                                 std::string_view passwordText, RouterCommand& command) {
    if (data == nullptr || length != F::Size) {
        return CommandRefusal::BadLength;
    }
    if (!FrameChecksumValid(data, length)) {
        return CommandRefusal::BadChecksum;
    }
    const std::span<const std::uint8_t> frame(data, length);
    RouterCommand opened;
    LeReader reader(frame);
    // The reader walks bytes 0, then 1 to 6, then 7 to 22, in layout order.
    opened.Command = reader.U8();
    if (opened.Command != cmdWrite) {
        return CommandRefusal::UnknownCommand;
    }
    const auto mac = reader.Bytes(F::Mac.Size);
    std::copy(mac.begin(), mac.end(), opened.Mac.begin());
    const auto challenge = reader.Bytes(F::Challenge.Size);
    std::copy(challenge.begin(), challenge.end(), opened.Challenge.begin());

    AesKey key{};
    std::array<std::uint8_t, F::Sealed.Size> plain{};
    if (!CommandKey(passwordText, opened.Challenge, key) ||
        !AesCbcDecrypt(key, RouterCommandIv, frame.subspan(F::Sealed.Offset, F::Sealed.Size),
                       plain)) {
        return CommandRefusal::CryptoFailure;
    }
    // Offsets below are within the decrypted blocks, which start at L.
    LeReader sealed(plain);
    const std::uint8_t itemLength = sealed.U8();
    // At most 111 item bytes may follow L inside the 128 plain bytes, so the items never reach
    // into the token.
    if (itemLength > F::Items.Size) {
        return CommandRefusal::ItemsTooLong;
    }
    const CommandRefusal refusal =
        SplitItems(sealed.Bytes(itemLength), RouterItemTable(), opened.Items);
    if (refusal != CommandRefusal::None) {
        return refusal;
    }
    // Within the decrypted blocks the token starts at 135 - 23 = 112.
    const auto token = LeReader(plain, F::Token.Offset - F::Sealed.Offset).Bytes(F::Token.Size);
    std::copy(token.begin(), token.end(), opened.DeviceToken.begin());
    command = std::move(opened);
    return CommandRefusal::None;
}
