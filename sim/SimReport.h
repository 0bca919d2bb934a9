// The 65-byte report as the simulated instrument sees it, with its own little-endian field access
// (kept apart from the program's codec so that a layout error on one side is not mirrored on the other).
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace SimReport {

constexpr int Length = 65;
using Bytes = std::array<unsigned char, Length>;

inline float getFloat(const Bytes& r, int pos)
{
    const std::uint32_t bits = std::uint32_t(r[pos]) | std::uint32_t(r[pos + 1]) << 8
        | std::uint32_t(r[pos + 2]) << 16 | std::uint32_t(r[pos + 3]) << 24;
    return std::bit_cast<float>(bits);
}

inline void putFloat(Bytes& r, int pos, float value)
{
    const auto bits = std::bit_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        r[pos + i] = static_cast<unsigned char>(bits >> (8 * i));
}

inline void putInt32(Bytes& r, int pos, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        r[pos + i] = static_cast<unsigned char>(bits >> (8 * i));
}

inline void putInt16(Bytes& r, int pos, std::int16_t value)
{
    const auto bits = static_cast<std::uint16_t>(value);
    r[pos] = static_cast<unsigned char>(bits);
    r[pos + 1] = static_cast<unsigned char>(bits >> 8);
}

inline Bytes fromBuffer(const unsigned char* data, int length)
{
    Bytes r {};
    std::memcpy(r.data(), data, static_cast<size_t>(length < Length ? length : Length));
    return r;
}

} // namespace SimReport
