/*
 * Fixed tables of special equipment numbers. SpecialEquipmentNumbers returns a group's table as a
 * span: a single-element span for groups 2 to 4, and an empty span otherwise. IsSpecialEquipment
 * scans that span linearly.
 */
#include "gamedata/unique_weapons.h"

const uint16_t kSpecialWeapons[kSpecialWeaponCount] = {
    452, 455, 456, 457, 458, 459, 460, 461, 462, 463, 465, 466, 467, 468, 469,
};

const uint16_t kPlacedSpecialCopies[kPlacedSpecialCopyCount] = {
    458, 458, 456, 456, 455, 459, 459, 458, 456, 458, 459, 457, 457, 457,
};

std::span<const uint16_t> SpecialEquipmentNumbers(int group) {
    switch (group) {
        case 1: return kSpecialWeapons;
        case 2: return {&kSpecialArmour, 1};
        case 3: return {&kSpecialShield, 1};
        case 4: return {&kSpecialGear, 1};
        default: return {};
    }
}

// Any group outside 1 to 4 gives an empty span and therefore 0.
int IsSpecialEquipment(int group, int number) {
    for (uint16_t special : SpecialEquipmentNumbers(group))
        if (special == number) return 1;
    return 0;
}
