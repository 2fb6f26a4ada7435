#pragma once

#include "protocols/ByteOrder.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// A MAC address as it travels: 6 bytes, first byte first.
using MacAddress = std::array<std::uint8_t, 6>;

// Where one field of a fixed-size wire record lies.
struct RecordField {
    std::size_t Offset;
    std::size_t Size;
};

// True when the fields follow each other without gap or overlap from offset 0
// and end exactly at size; used to check every record layout at compile time.
template <std::size_t Count>
constexpr bool FieldsTile(const std::array<RecordField, Count>& fields, std::size_t size) {
    std::size_t next = 0;
    for (const RecordField& field : fields) {
        if (field.Offset != next || field.Size == 0) {
            return false;
        }
        next = field.Offset + field.Size;
    }
    return next == size;
}

// A fixed-size answer record kept byte for byte as it came from the wire. The
// field accessors of the records go through the little-endian reader/writer;
// the field must lie inside the record and have the accessor's width, which is
// checked when the accessor is compiled.
template <std::size_t N> class FixedRecord {
public:
    static constexpr std::size_t Size = N;

    std::span<const std::uint8_t, N> Bytes() const { return bytes_; }
    std::span<std::uint8_t, N> Bytes() { return bytes_; }
    // The empty record: all N bytes zero.
    void Reset() { bytes_.fill(0); }

    bool operator==(const FixedRecord&) const = default;

protected:
    template <RecordField F> std::uint8_t U8() const {
        static_assert(F.Size == 1 && F.Offset + F.Size <= N);
        return Reader(F).U8();
    }
    template <RecordField F> std::uint16_t U16() const {
        static_assert(F.Size == 2 && F.Offset + F.Size <= N);
        return Reader(F).U16();
    }
    template <RecordField F> std::uint32_t U32() const {
        static_assert(F.Size == 4 && F.Offset + F.Size <= N);
        return Reader(F).U32();
    }
    template <RecordField F> void SetU8(std::uint8_t value) {
        static_assert(F.Size == 1 && F.Offset + F.Size <= N);
        Writer(F).U8(value);
    }
    template <RecordField F> void SetU16(std::uint16_t value) {
        static_assert(F.Size == 2 && F.Offset + F.Size <= N);
        Writer(F).U16(value);
    }
    template <RecordField F> void SetU32(std::uint32_t value) {
        static_assert(F.Size == 4 && F.Offset + F.Size <= N);
        Writer(F).U32(value);
    }

    // The field's bytes up to its first NUL, or all of them when it has none.
    template <RecordField F> std::string Text() const {
        static_assert(F.Offset + F.Size <= N);
        const auto field = Reader(F).Bytes(F.Size);
        const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
        return std::string(field.begin(), end);
    }
    // Stores at most F.Size - 1 bytes of text and fills the rest with NUL, so the
    // field always stays NUL-terminated.
    template <RecordField F> void SetText(std::string_view text) {
        static_assert(F.Size > 1 && F.Offset + F.Size <= N);
        SetPadded(F, text, F.Size - 1);
    }
    // Stores up to F.Size bytes of text with no room kept for a NUL; the rest
    // is filled with NUL.
    template <RecordField F> void SetRawText(std::string_view text) {
        static_assert(F.Offset + F.Size <= N);
        SetPadded(F, text, F.Size);
    }

    template <RecordField F> std::array<std::uint8_t, F.Size> Array() const {
        static_assert(F.Offset + F.Size <= N);
        std::array<std::uint8_t, F.Size> out{};
        const auto field = Reader(F).Bytes(F.Size);
        std::copy(field.begin(), field.end(), out.begin());
        return out;
    }
    template <RecordField F> void SetArray(const std::array<std::uint8_t, F.Size>& value) {
        static_assert(F.Offset + F.Size <= N);
        Writer(F).Bytes(value);
    }

private:
    LeReader Reader(RecordField field) const { return LeReader(bytes_, field.Offset); }
    LeWriter Writer(RecordField field) { return LeWriter(bytes_, field.Offset); }

    void SetPadded(RecordField field, std::string_view text, std::size_t limit) {
        const std::size_t count = std::min(text.size(), limit);
        LeWriter writer = Writer(field);
        writer.Bytes({reinterpret_cast<const std::uint8_t*>(text.data()), count});
        writer.Fill(0, field.Size - count);
    }

    std::array<std::uint8_t, N> bytes_{};
};
