#include "ui/clamped_math.h"

#include <algorithm>
#include <limits>

namespace {

// Both directions in 64 bits: no width the operations take can overflow it.
int64_t Subtracted(int64_t v, int64_t amount, int64_t floor) {
    const int64_t d = v - amount;
    return d > floor ? d : floor;
}

int64_t Added(int64_t v, int64_t amount, int64_t ceiling) {
    const int64_t s = v + amount;
    return s < ceiling ? s : ceiling;
}

// Stores the result through any variable type and reports a change. Only a
// signed amount of the wrong sign can carry the result past the int range
// (SubClampInt of a negative amount, AddClampInt of a negative one); it stops
// at the end of the range there.
template <typename Var, typename T>
int Store(Var* value, int64_t result) {
    const T before = *value;
    const T after = static_cast<T>(std::clamp<int64_t>(result, std::numeric_limits<T>::min(),
                                                       std::numeric_limits<T>::max()));
    *value = after;
    return after != before ? 1 : 0;
}

template <typename T, typename Var>
int SubClamp(Var* value, int64_t amount, T floor) {
    return Store<Var, T>(value, Subtracted(static_cast<T>(*value), amount, floor));
}

template <typename T, typename Var>
int AddClamp(Var* value, int64_t amount, T ceiling) {
    return Store<Var, T>(value, Added(static_cast<T>(*value), amount, ceiling));
}

}  // namespace

// For the unsigned widths "v < amount" and "v - amount < floor" both end at
// the floor, which the signed 64-bit difference gives in one test.
int SubClampInt(int32_t* value, int32_t amount, int32_t floor) {
    return SubClamp<int32_t>(value, amount, floor);
}
int SubClampInt(LeI32* value, int32_t amount, int32_t floor) {
    return SubClamp<int32_t>(value, amount, floor);
}
int SubClampU8(uint8_t* value, uint32_t amount, uint8_t floor) {
    return SubClamp<uint8_t>(value, amount, floor);
}
int SubClampU16(uint16_t* value, uint32_t amount, uint16_t floor) {
    return SubClamp<uint16_t>(value, amount, floor);
}
int SubClampU16(LeU16* value, uint32_t amount, uint16_t floor) {
    return SubClamp<uint16_t>(value, amount, floor);
}
int SubClampU32(uint32_t* value, uint32_t amount, uint32_t floor) {
    return SubClamp<uint32_t>(value, amount, floor);
}
int SubClampU32(LeU32* value, uint32_t amount, uint32_t floor) {
    return SubClamp<uint32_t>(value, amount, floor);
}

int AddClampInt(int32_t* value, int32_t amount, int32_t ceiling) {
    return AddClamp<int32_t>(value, amount, ceiling);
}
int AddClampInt(LeI32* value, int32_t amount, int32_t ceiling) {
    return AddClamp<int32_t>(value, amount, ceiling);
}
int AddClampU8(uint8_t* value, uint32_t amount, uint8_t ceiling) {
    return AddClamp<uint8_t>(value, amount, ceiling);
}
int AddClampU16(uint16_t* value, uint32_t amount, uint16_t ceiling) {
    return AddClamp<uint16_t>(value, amount, ceiling);
}
int AddClampU16(LeU16* value, uint32_t amount, uint16_t ceiling) {
    return AddClamp<uint16_t>(value, amount, ceiling);
}
int AddClampU32(uint32_t* value, uint32_t amount, uint32_t ceiling) {
    return AddClamp<uint32_t>(value, amount, ceiling);
}
int AddClampU32(LeU32* value, uint32_t amount, uint32_t ceiling) {
    return AddClamp<uint32_t>(value, amount, ceiling);
}
