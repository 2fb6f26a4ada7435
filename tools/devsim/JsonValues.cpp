/*
 * Parses JSON values into record values and formats record values back. Each reader writes its
 * output only after the whole input has checked out, and otherwise returns an error text.
 * Hexadecimal digits for MACs and tokens go through HexPair, addresses through inet_pton, and
 * texts through conversions between UTF-8 and the records' single-byte text.
 */
#include "JsonValues.h"

#include "protocols/ByteOrder.h"
#include "support/Ansi.h"
#include "support/Func.h"

#include <arpa/inet.h>
#include <array>
#include <cctype>
#include <string_view>

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    const int lower = std::tolower(static_cast<unsigned char>(c));
    // tolower accepts both cases. The cast keeps tolower's argument in the unsigned char range for
    // bytes above 0x7F.
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// Two hexadecimal digits at text[at]; -1 when they are not.
int HexPair(std::string_view text, std::size_t at) {
    // Both callers check the text's length before calling, so that at + 1 stays inside the text.
    const int high = HexValue(text[at]);
    const int low = HexValue(text[at + 1]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

} // namespace

std::string ReadAddress(const nlohmann::json& value, std::uint32_t& address) {
    std::array<std::uint8_t, 4> bytes{};
    if (!value.is_string() || inet_pton(AF_INET, value.get<std::string>().c_str(), &bytes) != 1) {
        return "an IPv4 address such as \"10.77.1.2\"";
    }
    address = LeReader(bytes).U32();
    return "";
}

nlohmann::json AddressJson(std::uint32_t address) {
    return IpToText(address);
}

std::string ReadNumber(const nlohmann::json& value, std::uint32_t max, std::uint32_t& number) {
    if (value.is_boolean()) {
        number = value.get<bool>() ? 1 : 0;
        return "";
    }
    // Only JSON integers are accepted; a float such as 1.0 or a string is refused. The comparison
    // is done as int64 so that negatives are caught before the cast.
    if (!value.is_number_integer() || value.get<std::int64_t>() < 0 ||
        value.get<std::int64_t>() > max) {
        return "a whole number from 0 to " + std::to_string(max);
    }
    number = static_cast<std::uint32_t>(value.get<std::int64_t>());
    return "";
}

std::string ReadMac(const nlohmann::json& value, MacAddress& mac) {
    const char* expected = "a MAC address such as \"02:5A:01:00:00:07\"";
    if (!value.is_string()) {
        return expected;
    }
    const std::string text = value.get<std::string>();
    // Seventeen characters is six hexadecimal pairs plus five colons. The loop then checks each
    // pair and checks that a colon follows every pair but the last.
    if (text.size() != 17) {
        return expected;
    }
    MacAddress read{};
    for (std::size_t i = 0; i < read.size(); ++i) {
        const int byte = HexPair(text, i * 3);
        if (byte < 0 || (i < read.size() - 1 && text[i * 3 + 2] != ':')) {
            return expected;
        }
        read[i] = static_cast<std::uint8_t>(byte);
    }
    mac = read;
    return "";
}

std::string MacText(const MacAddress& mac) {
    return HexText(mac, ":");
}

std::string ReadToken(const nlohmann::json& value, RouterToken& token) {
    const char* expected = "32 hexadecimal digits";
    if (!value.is_string() || value.get<std::string>().size() != 32) {
        return expected;
    }
    const std::string text = value.get<std::string>();
    RouterToken read{};
    for (std::size_t i = 0; i < read.size(); ++i) {
        const int byte = HexPair(text, i * 2);
        if (byte < 0) {
            return expected;
        }
        read[i] = static_cast<std::uint8_t>(byte);
    }
    token = read;
    return "";
}

nlohmann::json TokenJson(const RouterToken& token) {
    return HexText(token);
}

std::string ReadAnsiText(const nlohmann::json& value, std::size_t maxBytes, std::string& text) {
    const std::string expected =
        "a text of at most " + std::to_string(maxBytes) + " characters without NUL";
    if (!value.is_string()) {
        return expected;
    }
    // The length and NUL checks apply to the converted bytes, not to the UTF-8 input.
    const std::string ansi = WideToAnsi(Utf8ToWide(value.get<std::string>()));
    if (ansi.size() > maxBytes || ansi.find('\0') != std::string::npos) {
        return expected;
    }
    text = ansi;
    return "";
}

nlohmann::json AnsiJson(const std::string& text) {
    return AnsiToUtf8(text);
}
