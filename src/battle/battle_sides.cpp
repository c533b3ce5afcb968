/*
 * Looks up the unit behind one entry of a battle side list and hands back pointers to its
 * character and command bytes.
 */
#include "battle/battle_sides.h"

#include "battle/battle_state.h"

int GetBattleSideUnit(int side, int n, BattleSideUnit* out) {
    if (out) *out = BattleSideUnit{};
    // Any side value other than the party reads list 1.
    const int u = SideListEntry(side == BATTLE_SIDE_PARTY ? 0 : 1, n);
    if (!IsValidUnit(u)) return 0;
    BattleUnit& unit = Unit(u);
    if (!unit.chara) return 0;
    if (out) {
        out->chara = unit.chara;
        out->command = &unit.command;
        out->subCommand = &unit.exitSide;
    }
    return 1;
}
