#include "config/PageRules.h"

#include "support/Ansi.h"

#include <algorithm>

namespace {

constexpr char16_t kBackspace = 8;

} // namespace

bool IpEditKeyPasses(char16_t key) {
    return (key >= u'0' && key <= u'9') || key == u'.' || key == kBackspace;
}

bool PasswordUpdateEnabled(bool showPassword, const std::u16string& password,
                           const std::u16string& retype) {
    return showPassword || password == retype;
}

std::string DeviceNameFromEdit(const std::u16string& text) {
    const std::string name = WideToAnsi(text);
    return name.substr(0, std::min(name.find('\0'), DeviceNameLength));
}
