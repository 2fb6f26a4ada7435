/*
 * Implements the little-endian reader and writer. Every access first goes through Take, which
 * checks the count against the bytes left and sets ok_ to false on the first shortfall. After
 * that, every read gives zero or an empty span, every write is dropped, and the position stays
 * where the failure happened.
 */
#include "protocols/ByteOrder.h"

#include <algorithm>

// A start position past the end makes the reader fail from the outset. This also keeps
// bytes_.size() - position_ from wrapping in Remaining and Take.
LeReader::LeReader(std::span<const std::uint8_t> bytes, std::size_t position)
    : bytes_(bytes), position_(position), ok_(position <= bytes.size()) {}

std::size_t LeReader::Remaining() const {
    return ok_ ? bytes_.size() - position_ : 0;
}

bool LeReader::Take(std::size_t count) {
    // Comparing against size - position rather than position + count cannot overflow for huge
    // counts. ok_ being true guarantees position_ <= size.
    if (!ok_ || count > bytes_.size() - position_) {
        ok_ = false;
        return false;
    }
    return true;
}

std::uint8_t LeReader::U8() {
    if (!Take(1)) {
        return 0;
    }
    return bytes_[position_++];
}

std::uint16_t LeReader::U16() {
    if (!Take(2)) {
        return 0;
    }
    // Example: the bytes 34 12 read as 0x1234.
    const auto value = static_cast<std::uint16_t>(bytes_[position_] | (bytes_[position_ + 1] << 8));
    position_ += 2;
    return value;
}

std::uint32_t LeReader::U32() {
    if (!Take(4)) {
        return 0;
    }
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value |= static_cast<std::uint32_t>(bytes_[position_ + i]) << (8 * i);
    }
    position_ += 4;
    return value;
}

// The returned view points into the reader's range and is valid only as long as that range is.
std::span<const std::uint8_t> LeReader::Bytes(std::size_t count) {
    if (!Take(count)) {
        return {};
    }
    const auto view = bytes_.subspan(position_, count);
    position_ += count;
    return view;
}

// The same rule as for the reader: a start past the end fails at once.
LeWriter::LeWriter(std::span<std::uint8_t> bytes, std::size_t position)
    : bytes_(bytes), position_(position), ok_(position <= bytes.size()) {}

std::size_t LeWriter::Remaining() const {
    return ok_ ? bytes_.size() - position_ : 0;
}

bool LeWriter::Take(std::size_t count) {
    if (!ok_ || count > bytes_.size() - position_) {
        ok_ = false;
        return false;
    }
    return true;
}

void LeWriter::U8(std::uint8_t value) {
    if (Take(1)) {
        bytes_[position_++] = value;
    }
}

void LeWriter::U16(std::uint16_t value) {
    if (Take(2)) {
        bytes_[position_++] = static_cast<std::uint8_t>(value);
        bytes_[position_++] = static_cast<std::uint8_t>(value >> 8);
    }
}

void LeWriter::U32(std::uint32_t value) {
    if (Take(4)) {
        for (std::size_t i = 0; i < 4; ++i) {
            bytes_[position_++] = static_cast<std::uint8_t>(value >> (8 * i));
        }
    }
}

void LeWriter::Bytes(std::span<const std::uint8_t> values) {
    if (Take(values.size())) {
        std::copy(values.begin(), values.end(), bytes_.begin() + position_);
        position_ += values.size();
    }
}

// A Fill that does not fit writes none of its bytes, not a partial run.
void LeWriter::Fill(std::uint8_t value, std::size_t count) {
    if (Take(count)) {
        std::fill_n(bytes_.begin() + position_, count, value);
        position_ += count;
    }
}
