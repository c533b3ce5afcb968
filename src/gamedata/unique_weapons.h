// The special weapons: Weapon.dat numbers that the random item distribution
// never hands out, because the new-game build places them itself. One table
// per equipment group (1 the weapons, types 0-19; 2, 3, 4 the armour types
// 20, 21, 22) and the list of copies placed at a new game. Fixed data.
#pragma once

#include <cstdint>
#include <span>

inline constexpr int kSpecialWeaponCount = 15;
extern const uint16_t kSpecialWeapons[kSpecialWeaponCount];  // group 1
inline constexpr uint16_t kSpecialArmour = 453;               // group 2
inline constexpr uint16_t kSpecialShield = 454;               // group 3
inline constexpr uint16_t kSpecialGear = 478;                 // group 4

// The first weapon the group-1 placement creates, before the copies.
inline constexpr uint16_t kFirstPlacedSpecialWeapon = 452;
// One instance each, in this order (repeats give several instances).
inline constexpr int kPlacedSpecialCopyCount = 14;
extern const uint16_t kPlacedSpecialCopies[kPlacedSpecialCopyCount];

// The special numbers of an equipment group 1-4; empty for any other group.
std::span<const uint16_t> SpecialEquipmentNumbers(int group);

// 1 when the number is in the special table of that group: the candidate
// filters leave it out in their restricting modes.
int IsSpecialEquipment(int group, int number);
