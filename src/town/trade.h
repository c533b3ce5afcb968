// Buying and handing over: the trade lists the general store, the magic
// house and the inn's storage share (choose an item, who takes it, the
// place, pay), selling to the store, and the magic house's cures.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Trade modes: the source list, the price rule and the captions.
enum TradeMode : int {
    TRADE_STORE = 0,   // the store's ordinary goods
    TRADE_MAGIC = 2,   // the magic house's goods
    TRADE_RARE = 3,    // the store's one-of-a-kind goods
    TRADE_STORAGE = 4, // the inn's storage: a hundredth of the value, at least 1
};

// Receivers and groups of TakeItem.
inline constexpr int kTradeToBag = -1;
enum TradeGroup : int { TRADE_GROUP_BAG = 0, TRADE_GROUP_WEAPON = 1, TRADE_GROUP_SCROLL = 2, TRADE_GROUP_TOOL = 3 };

// What the mode charges for an item of a list row kind (4: a bundle of ten):
// the price its list shows, doubled while the town's prices are raised.
uint32_t TradePrice(int mode, int rowKind, int number);
// A new instance with the item's kind, number, state and uses.
int32_t CloneItem(int32_t item);
// Hands the item over: into the bag (receiver kTradeToBag) or into a
// member's place of a group (place: the group's slot index). A bundle of
// ten given to a member leaves one in the place and nine in the bag. Pays,
// takes the item from its source (ordinary goods are replaced in their list
// by a copy) and answers 1; 0 with nothing changed when the gold is short,
// the bag is full or the place cannot be emptied.
int TakeItem(int mode, int group, int32_t item, int rowKind, int receiver, int place);
// Sells a bag item for half its record value (at least 1, never raised); a
// one-of-a-kind item goes to the town's stock, where it is offered among the
// rare goods.
void SellItem(int32_t item);

// The magic house: 5 petrified (the temple's matter), 4 nothing to cure,
// 3 not this cure's matter, 2 the gold is short, 1 the cure can be done.
int CureCheck(int kind, int partySlot);
// Cures the member (kind 1 poison and paralysis, 2 sleep, panic and
// drunkenness, 3 MP) unless an event holds its ailment.
void ApplyCure(int kind, int partySlot);

// Runs one trade sub-screen (store buying, rare goods, magic house shop,
// storage withdrawal) until it is left.
void RunTradeList(int mode);

// The counter screen of the trades, the storage, the letter desk and the
// bar: the backdrop (2948 and the title picture), the trade window with the
// keeper's caption (wrapped every 20 bytes) and the keeper's portrait.
void ShowTradeScreen(int titleCell, int portraitCell);
void ShowTradeCaption(const char* text);
// A caption into which a price went, broken at its phrases where it would
// make the caption's wrap cut a word.
std::string TradeCaptionLaidOut(std::string_view text);
void HideTradeScreen();
