// Small rules that the town facilities, the item screens, the battle's
// aftermath and the event scripts share: the fees of the fortune teller, the
// inn, the delivery service and the temple; the name, kind and value of a
// table entry named by (number, kind); the labels of an item-use menu; and
// the share of experience each party member receives after a fight.
#pragma once

#include <cstdint>

// Fees in gold of the current town (the field's town index); a running
// event may raise the town's prices.
uint32_t GetFortuneFee();
uint32_t GetInnStayPrice();
uint32_t GetDeliveryFee();
// Kind 1, 2 or 3 of cure; any other kind multiplies by itself.
uint32_t GetCurePrice(int kind);

// Table entries named by (number, kind): kind 1 is Weapon.dat, any other
// item.dat. A number outside the table reads as a zeroed record.
const char* GetStockItemName(int number, int kind);
// The ItemKind an instance of the entry gets.
int GetItemRowKind(int number, int kind);
// The price in the current town; item kind 4 is a bundle of ten. Doubled
// while the town's prices are raised.
int32_t GetItemValue(int kind, int number);

inline constexpr int kUseMenuLabelCount = 10;
// The ten labels of an item-use menu: the use verb, eight slot labels,
// "戻る". Number -1 is no item. Mode 0 leaves the slots empty; otherwise
// slot kind 2 gives the spell slots and any other the tool slots.
void GetItemKindLabel(int slotKind, int number, int mode, const char* labels[kUseMenuLabelCount]);

// The share of party slot m in an award of a among the members. Members who
// wear an item of effect 18 each take a full (k + 1)-th; the others split
// one such part. A party without members gets nothing.
uint32_t MemberExpShare(int m, uint32_t a);
// The award after a fight, scaled by the slot's difficulty and its double
// option, shown (when show) and shared out, running the level-up scene for
// every level a member reaches. Waits frame by frame: call it from a task.
void ShareExperience(uint32_t a, int show);
// The award of a after the slot's difficulty and option bits.
uint32_t ScaleExperienceAward(uint32_t a);
