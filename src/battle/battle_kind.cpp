/*
 * Defines the single shared battle kind block the header declares.
 */
#include "battle/battle_kind.h"

BattleKindBlock gBattleKind;
