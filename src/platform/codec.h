// The one way records travel between memory and files.
//
// On-disk records are structs of bytes and LeInt fields whose size is checked
// at compile time against the documented layout (see VM5_CHECK_RECORD). They
// are read and written here, through a bounds-checked reader and a growing
// writer, never by casting a file buffer. A read past the end fails: the
// reader remembers the failure, returns zeros from then on, and the caller
// turns that into its 0 result.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

static_assert(std::endian::native == std::endian::little,
              "records are stored as raw little-endian images");

// A little-endian integer stored as plain bytes. Record fields use these
// instead of native integers: the records keep the exact byte layout of the
// files (fields at odd offsets, odd sizes, no padding) while every field can
// still be read, written, compared and passed by reference safely, because
// its alignment is one byte.
template <typename T>
class LeInt {
    static_assert(std::is_integral_v<T>);

public:
    using ValueType = T;
    LeInt() = default;
    explicit LeInt(T v) { *this = v; }

    operator T() const {
        T v;
        std::memcpy(&v, bytes_, sizeof v);
        return v;
    }
    LeInt& operator=(T v) {
        std::memcpy(bytes_, &v, sizeof v);
        return *this;
    }
    LeInt& operator+=(T v) { return *this = static_cast<T>(T(*this) + v); }
    LeInt& operator-=(T v) { return *this = static_cast<T>(T(*this) - v); }
    LeInt& operator*=(T v) { return *this = static_cast<T>(T(*this) * v); }
    LeInt& operator/=(T v) { return *this = static_cast<T>(T(*this) / v); }
    LeInt& operator%=(T v) { return *this = static_cast<T>(T(*this) % v); }
    LeInt& operator&=(T v) { return *this = static_cast<T>(T(*this) & v); }
    LeInt& operator|=(T v) { return *this = static_cast<T>(T(*this) | v); }
    LeInt& operator^=(T v) { return *this = static_cast<T>(T(*this) ^ v); }
    LeInt& operator<<=(int n) { return *this = static_cast<T>(T(*this) << n); }
    LeInt& operator>>=(int n) { return *this = static_cast<T>(T(*this) >> n); }
    LeInt& operator++() { return *this += 1; }
    LeInt& operator--() { return *this -= 1; }
    T operator++(int) {
        T old = *this;
        *this += 1;
        return old;
    }
    T operator--(int) {
        T old = *this;
        *this -= 1;
        return old;
    }

private:
    uint8_t bytes_[sizeof(T)];
};

using LeI16 = LeInt<int16_t>;
using LeU16 = LeInt<uint16_t>;
using LeI32 = LeInt<int32_t>;
using LeU32 = LeInt<uint32_t>;

template <typename T>
std::ostream& operator<<(std::ostream& out, const LeInt<T>& v) {
    return out << +static_cast<T>(v);
}

// Compile-time layout check for a record: its size, raw copyability and
// byte alignment (a native multi-byte integer slipping in would add padding)
// and, optionally, the offsets of the fields that matter.
#define VM5_CHECK_RECORD(Type, size)                                            \
    static_assert(sizeof(Type) == (size), #Type " must be " #size " bytes");   \
    static_assert(alignof(Type) == 1, #Type " must hold only byte-aligned fields"); \
    static_assert(std::is_trivially_copyable_v<Type>, #Type " must be raw data")
#define VM5_CHECK_OFFSET(Type, field, offset) \
    static_assert(offsetof(Type, field) == (offset), #Type "::" #field " must lie at " #offset)

class ByteReader {
public:
    ByteReader(const void* data, size_t size)
        : data_(static_cast<const uint8_t*>(data)), size_(size) {}
    explicit ByteReader(std::span<const uint8_t> bytes) : ByteReader(bytes.data(), bytes.size()) {}

    bool Ok() const { return ok_; }
    size_t Position() const { return pos_; }
    size_t Size() const { return size_; }
    size_t Remaining() const { return size_ - pos_; }
    bool AtEnd() const { return pos_ == size_; }

    // Copies n bytes out; on a short buffer fills `out` with zeros, marks the
    // reader failed and leaves the position where it was.
    bool ReadBytes(void* out, size_t n) {
        if (!Take(n)) {
            if (n) std::memset(out, 0, n);
            return false;
        }
        if (n) std::memcpy(out, data_ + pos_ - n, n);
        return true;
    }
    bool Skip(size_t n) { return Take(n); }

    uint8_t ReadU8() { return Read<uint8_t>(); }
    uint16_t ReadU16() { return Read<uint16_t>(); }
    uint32_t ReadU32() { return Read<uint32_t>(); }
    int8_t ReadI8() { return Read<int8_t>(); }
    int16_t ReadI16() { return Read<int16_t>(); }
    int32_t ReadI32() { return Read<int32_t>(); }

    // A whole packed record, sizeof(T) bytes.
    template <typename T>
    bool ReadRecord(T* out) {
        static_assert(std::is_trivially_copyable_v<T>);
        return ReadBytes(out, sizeof(T));
    }

    // A count read from a file, checked against what a caller can accept and
    // against the bytes left for elements of `elementSize` bytes. Fails the
    // reader (and returns 0) when the count cannot be right.
    uint32_t ReadCount(uint32_t maxCount, size_t elementSize) {
        uint32_t count = ReadU32();
        if (!ok_) return 0;
        if (count > maxCount || (elementSize && count > Remaining() / elementSize)) {
            ok_ = false;
            return 0;
        }
        return count;
    }

private:
    template <typename T>
    T Read() {
        T value{};
        ReadBytes(&value, sizeof(T));
        return value;
    }
    bool Take(size_t n) {
        if (!ok_ || n > size_ - pos_) {
            ok_ = false;
            return false;
        }
        pos_ += n;
        return true;
    }

    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    bool ok_ = true;
};

class ByteWriter {
public:
    ByteWriter() = default;
    // Writes into `buffer`, emptied first: a writer that runs again and again
    // reuses one allocation by taking back what TakeBytes handed out.
    explicit ByteWriter(std::vector<uint8_t>&& buffer) : bytes_(std::move(buffer)) { bytes_.clear(); }

    void WriteBytes(const void* data, size_t n) {
        const auto* p = static_cast<const uint8_t*>(data);
        bytes_.insert(bytes_.end(), p, p + n);
    }
    void WriteZeros(size_t n) { bytes_.insert(bytes_.end(), n, 0); }
    void WriteFill(size_t n, uint8_t value) { bytes_.insert(bytes_.end(), n, value); }
    void WriteU8(uint8_t v) { Write(v); }
    void WriteU16(uint16_t v) { Write(v); }
    void WriteU32(uint32_t v) { Write(v); }
    void WriteI8(int8_t v) { Write(v); }
    void WriteI16(int16_t v) { Write(v); }
    void WriteI32(int32_t v) { Write(v); }
    template <typename T>
    void WriteRecord(const T& record) {
        static_assert(std::is_trivially_copyable_v<T>);
        WriteBytes(&record, sizeof(T));
    }

    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    // Hands the bytes over; the writer is empty afterwards.
    std::vector<uint8_t> TakeBytes() { return std::exchange(bytes_, {}); }
    size_t Size() const { return bytes_.size(); }

private:
    template <typename T>
    void Write(T v) { WriteBytes(&v, sizeof(T)); }

    std::vector<uint8_t> bytes_;
};

// The CRC-32 of the bytes (the polynomial of zip and PNG, 0xEDB88320
// reflected; "123456789" gives 0xCBF43926): what a file of ours that must
// prove itself whole carries after its contents.
inline uint32_t Crc32(std::span<const uint8_t> bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}
