// The tactics of units that cast of their own accord: which of the eight
// spell and scroll slots to use, on whom, and whether to cast at all. Each
// unit follows one of eight tables chosen by three personality bits; a
// table lists twelve entries in priority order, each naming an action
// category and an evaluator that scores every usable slot of that category
// from 0 to 100 and proposes its targets. The first entry whose best
// candidate passes a roll against its score wins. Units of type 380 follow
// fixed spell rates instead.
#pragma once

#include <cstdint>

// 1 when a spell was chosen and written into the unit's spell block.
int ChooseTacticalSpell(int u);
// The same for units of type 380 (0 for all others).
int ChooseFixedRateSpell(int u);
// 1-8 by the personality bits (1 1 1 → 1 ... 0 0 0 → 8).
int GetTacticsStyle(int u);

// An evaluator: (item, unit, command target, out target1, out target2,
// by-number flag) → score 0-100.
using TacticsEvaluator = int (*)(int32_t item, int u, int t, int* target1, int* target2, int byNumber);
// The evaluator by name ("EvalHeal1" ...), null for an unknown one (tests).
TacticsEvaluator FindTacticsEvaluator(const char* name);
// Entry i (0-11) of the unit's table: its category and evaluator name.
int TacticsEntryCategory(int u, int i);
const char* TacticsEntryEvaluator(int u, int i);

// The condition the record's cure answers for the unit.
int NeedsCure(int32_t item, int byNumber, int x);
