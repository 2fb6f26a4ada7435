#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Little-endian reader over a byte range. A read that would pass the end of the
// range reads nothing, returns zero (or an empty span) and leaves Ok() false for
// good, so a decoder can read a whole record and check once at the end.
class LeReader {
public:
    explicit LeReader(std::span<const std::uint8_t> bytes, std::size_t position = 0);

    bool Ok() const { return ok_; }
    std::size_t Position() const { return position_; }
    // Bytes left after the current position; 0 once the reader has failed.
    std::size_t Remaining() const;

    std::uint8_t U8();
    std::uint16_t U16();
    std::uint32_t U32();
    // The next count bytes as a view into the range; empty when fewer are left.
    std::span<const std::uint8_t> Bytes(std::size_t count);

private:
    bool Take(std::size_t count);

    std::span<const std::uint8_t> bytes_;
    std::size_t position_;
    bool ok_;
};

// Little-endian writer into a byte range. A write that would pass the end of the
// range writes nothing and leaves Ok() false for good.
class LeWriter {
public:
    explicit LeWriter(std::span<std::uint8_t> bytes, std::size_t position = 0);

    bool Ok() const { return ok_; }
    std::size_t Position() const { return position_; }
    // Bytes left after the current position; 0 once the writer has failed.
    std::size_t Remaining() const;

    void U8(std::uint8_t value);
    void U16(std::uint16_t value);
    void U32(std::uint32_t value);
    void Bytes(std::span<const std::uint8_t> values);
    void Fill(std::uint8_t value, std::size_t count);

private:
    bool Take(std::size_t count);

    std::span<std::uint8_t> bytes_;
    std::size_t position_;
    bool ok_;
};
