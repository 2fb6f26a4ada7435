/*
 * Compile-time checks tie the layout fields, the record size and the magic length together. The
 * functions below copy records byte for byte, which relies on RouterScInfo being exactly L::Size
 * bytes.
 */
#include "protocols/Bsc.h"

#include <algorithm>
#include <cstring>

namespace {

namespace L = RouterScLayout;

static_assert(FieldsTile(std::array{RecordField{0, RouterLayout::Size}, L::Reserved, L::Bipv6Net,
                                    L::Bipv6Port, L::BscNet, L::BscPort, L::ScFlags, L::Reserved2},
                         L::Size));
static_assert(sizeof(RouterScInfo) == L::Size);
static_assert(RouterScMagic.size() == RouterLayout::Magic.Size);

} // namespace

RouterInfo RouterScInfo::RouterPart() const {
    RouterInfo part;
    std::copy_n(Bytes().begin(), RouterLayout::Size, part.Bytes().begin());
    return part;
}

bool ParseRouterScInfo(const std::uint8_t* data, std::size_t length, RouterScInfo& destination) {
    // The magic is compared over its own 14 characters only; no terminating NUL is expected after
    // it.
    if (data == nullptr || length != L::Size ||
        std::memcmp(data, RouterScMagic.data(), RouterScMagic.size()) != 0) {
        return false;
    }
    std::memcpy(destination.Bytes().data(), data, L::Size);
    return true;
}

bool IsSameRouterSc(const RouterScInfo& a, const RouterScInfo& b) {
    return a.Mac() == b.Mac();
}
