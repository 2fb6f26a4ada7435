/*
 * Turns the downloaded history into 8-bit lines. FromMarkedUnicode looks for a byte-order mark;
 * when one matches, it decodes the rest with Qt and narrows it through WideToAnsi. Otherwise the
 * bytes are used unchanged. ReleaseLines then splits the text at line ends.
 */
#include "update/ReleaseText.h"

#include "support/Ansi.h"

#include <QStringDecoder>

#include <optional>
#include <string_view>

namespace {

// The text behind a byte-order mark in 1252; none without a mark.
std::optional<std::string> FromMarkedUnicode(const QByteArray& body) {
    struct MARK {
        QByteArrayView Bytes;
        QStringConverter::Encoding Encoding;
    };
    static constexpr MARK Marks[] = {
        {"\xEF\xBB\xBF", QStringConverter::Utf8},
        {"\xFF\xFE", QStringConverter::Utf16LE},
        {"\xFE\xFF", QStringConverter::Utf16BE},
    };
    for (const MARK& mark : Marks) {
        if (body.startsWith(mark.Bytes)) {
            // The mark is sliced off before decoding, so it does not reach the text as U+FEFF.
            QStringDecoder decoder(mark.Encoding, QStringConverter::Flag::Stateless);
            const QString text = decoder.decode(body.sliced(mark.Bytes.size()));
            return WideToAnsi(text.toStdU16String());
        }
    }
    return std::nullopt;
}

} // namespace

std::vector<std::string> ReleaseLines(const QByteArray& body) {
    const std::string text = FromMarkedUnicode(body).value_or(body.toStdString());
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        // A line end only at the very end adds no empty line, because the loop stops once start
        // reaches the size.
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
        // CR LF counts as one line end, but LF CR counts as two: "a\n\rb" gives "a", "" and "b".
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') {
            ++start;
        }
    }
    return lines;
}
