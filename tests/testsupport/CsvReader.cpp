/*
 * Walks the text one character at a time, building a field, closing it into the record at a comma,
 * and closing the record at CR LF. For example, a,"b""c" followed by CR LF gives one record with
 * the fields a and b"c. Empty text gives no records. A trailing comma before CR LF gives an empty
 * last field.
 */
#include "CsvReader.h"

std::optional<std::vector<std::vector<std::string>>> ReadCsv(const std::string& text) {
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '"') {
            // Quoted: up to the quote that is not doubled.
            ++i;
            for (;;) {
                if (i >= text.size()) {
                    // The text ended inside quotes, so the closing quote is missing.
                    return std::nullopt;
                }
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i++];
            }
        } else {
            while (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
                if (text[i] == '"') {
                    return std::nullopt;
                }
                field += text[i++];
            }
        }
        // Every field must be followed by a comma or CR LF, so text that stops without CR LF is
        // refused here.
        if (i >= text.size()) {
            return std::nullopt;
        }
        if (text[i] == ',') {
            record.push_back(std::move(field));
            field.clear();
            ++i;
        } else if (text.compare(i, 2, "\r\n") == 0) {
            record.push_back(std::move(field));
            field.clear();
            records.push_back(std::move(record));
            record.clear();
            i += 2;
        } else {
            // This refuses a lone CR or LF, and any character straight after a closing quote.
            return std::nullopt;
        }
    }
    return records;
}
