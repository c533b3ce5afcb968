/*
 * Carries out a camp use of an item, scroll or learned spell. UseItemInCamp flags any event that
 * claims the use, then hands over to ApplyItemEffect. ApplyItemEffect announces the use and picks
 * the effect: standard classes go to one member or each party member through ApplyStandardEffect,
 * other action codes act on the field, party or calendar, and anything else is decided by item
 * number. The item and its cost are always spent afterwards, whatever the result. Back in
 * UseItemInCamp, the item numbers the camp acts on go into the gCamp globals, and a user left at 0
 * HP is taken out of the party or ends the game.
 */
#include "camp/item_use.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "camp/camp_menu.h"
#include "events/event_records.h"
#include "events/field_triggers.h"
#include "events/story_sage.h"
#include "events/story_scenes.h"
#include "field/camp_map_effects.h"
#include "field/field_state.h"
#include "field/field_view.h"
#include "field/overland_moves.h"
#include "field/wandering_groups.h"
#include "gamedata/conditions.h"
#include "gamedata/equipment.h"
#include "gamedata/game_record.h"
#include "gamedata/item_instances.h"
#include "gamedata/item_lists.h"
#include "gamedata/item_tables.h"
#include "gamedata/levels.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "gamedata/spell_rules.h"
#include "gamedata/time_steps.h"
#include "platform/cp932.h"
#include "platform/sound_manager.h"
#include "platform/task.h"
#include "ui/clamped_math.h"
#include "ui/list_pager.h"
#include "ui/message_window.h"
#include "ui/prompt_window.h"
#include "worldgen/place_records.h"
#include "worldgen/world_map.h"

namespace {

// Camp targets of the record's target byte.
constexpr int kTargetUser = 1;
constexpr int kTargetChosen = 2;
constexpr int kTargetParty = 3;
// Handled exactly like kTargetParty: every used party slot.
constexpr int kTargetParty6 = 6;

// Raising morale is refused once the user's morale is 200 or more.
constexpr int kMoraleCap = 200;
// Item 250 is refused at a current charm of 600 or more; otherwise base charm rises by 5, clamped
// at 600, so a base of 598 ends at 600.
constexpr int kCharmCap = 600;
constexpr int kCharmStep = 5;
// gParty.effectTimer is set to power times this, so a power of 3 gives 2400.
constexpr int kEffectTimerPerPower = 800;
// The search strength is clamped to this rather than wrapping when it is narrowed to int.
constexpr int kSearchPowerCap = 0xFFFF;

// Sounds AnnounceItemUse picks by action code, or for two item numbers.
constexpr int kSoundRestore = 70;
constexpr int kSoundMorale = 68;
constexpr int kSoundSleep = 64;
constexpr int kSoundField = 73;
constexpr int kSoundDragonHorn = 71;
constexpr int kSoundWhistle = 72;

// Characters of these types take nothing from the standard effects.
constexpr uint16_t kUntouchableTypes[2] = {245, 380};

// The places a fallen member stays behind at.
constexpr int kPlaceOverland = 1;
constexpr int kPlaceDungeon = 2;
constexpr int kPlaceTown = 3;
// Not a place kind: the gStoryState.sageState value CheckUserFallen tests.
constexpr int kSageInOtherWorld = 4;

// The last argument of the spell-rule calls: 1 for a learned spell, whose number is the spell
// itself, else 0.
int ByNumber(const ItemUse& use) { return use.kind == ROW_KIND_SPELL ? 1 : 0; }

// Zeroed first, then filled by GetItemRecord from the use's item number.
ItemRecord RecordOf(const ItemUse& use) {
    ItemRecord record{};
    GetItemRecord(&record, use.number);
    return record;
}

// Null for an empty party slot, so every caller must test the result.
CharaRecord* MemberRecord(int slot) {
    CharaRecord* rec = nullptr;
    return TryGetPartyChara(slot, &rec) != kPartySlotEmpty ? rec : nullptr;
}

// An empty name for a null record.
std::string NameOf(const CharaRecord* rec) {
    return rec ? std::string(Cp932FieldText(rec->personalName, kCharaNameSize)) : std::string();
}

// "●" at the head of a line stands for the member.
std::string Named(const char* text, int member) {
    // Only a mark at the very start is replaced; for an empty slot it becomes the empty name, so
    // "●は目を覚ました。" is left as "は目を覚ました。".
    static const std::string kMark = "●";
    std::string line = text;
    if (line.compare(0, kMark.size(), kMark) == 0) line.replace(0, kMark.size(), NameOf(MemberRecord(member)));
    return line;
}

// A result line in the prompt window: an open prompt makes way and comes
// back afterwards.
void SayLine(const std::string& text, int sound) {
    // The open prompt's text and kind are copied before the window closes, so the same prompt can
    // be reopened after the result line has been confirmed; a sound of -1 plays nothing.
    int kind = 0;
    const char* open = GetPromptWindowText(&kind);
    const std::string saved = open ? open : "";
    ClosePromptWindow();
    OpenPromptWindow(text.c_str(), 0, 0);
    if (sound >= 0) StartSound(sound, nullptr, -1);
    WaitForConfirm(GetMessageWaitFrames(), PROMPT_WINDOW, 0, nullptr);
    ClosePromptWindow();
    if (open) OpenPromptWindow(saved.c_str(), kind, 0);
}

// The high nibble of the action code, so 0x24 is class 2.
int ActionClass(uint8_t code) { return code >> 4; }

bool IsStandardClass(uint8_t code) {
    const int c = ActionClass(code);
    // HP (0), MP (1), cures (2) and HP plus MP (E); 0x82 or 0xF4 are not standard.
    return c == 0x0 || c == 0x1 || c == 0x2 || c == 0xE;
}

bool Untouchable(const CharaRecord* rec) {
    return std::find(std::begin(kUntouchableTypes), std::end(kUntouchableTypes), rec->templ.type) !=
           std::end(kUntouchableTypes);
}

// HP or MP up by the amount to its maximum; the amount restored, 0 when it
// was full.
int Restore(CharaRecord* rec, int stat, int maxStat, int amount) {
    const int now = rec->curStats[stat];
    const int max = rec->curStats[maxStat];
    if (now >= max) return 0;
    const int restored = std::min(amount, max - now);
    AddClampU16(&rec->curStats[stat], static_cast<uint32_t>(std::max(amount, 0)), rec->curStats[maxStat]);
    return restored;
}

// Each cure code calls its cure only when the member has one of the conditions it handles;
// otherwise it returns 0 without calling.
int Cure(const ItemUse& use, CharaRecord* rec, uint8_t code) {
    const int32_t spell = use.kind == ROW_KIND_SPELL ? use.number : use.reference;
    const int byNumber = ByNumber(use);
    const uint16_t c = rec->conditions;
    switch (code) {
    case 0x20: return (c & (COND_POISON | COND_PARALYSIS)) ? CurePoisonParalysis(spell, rec, byNumber) : 0;
    case 0x21:
    case 0x23: return (c & (COND_SLEEP | COND_PANIC | COND_DRUNK)) ? CureMindConditions(spell, rec, byNumber) : 0;
    case 0x22: return (c & COND_STONE) ? CureStone(spell, rec, byNumber) : 0;
    case 0x24: return c != 0 ? CureAllConditions(spell, rec, byNumber) : 0;
    default: return 0;
    }
}

// A learned spell's number, or an item's instance id, which the spell rules take together with a
// ByNumber of 0.
int Spell(const ItemUse& use) { return use.kind == ROW_KIND_SPELL ? use.number : use.reference; }

// The escape: out of the dungeon onto the overland map at its entrance, or
// into the town that holds it.
void Escape() {
    // The town branch changes only the field kind; the overland coordinates and dungeon index stay
    // as they were.
    int index = gFieldState.dungeonIndex;
    if (index == gWorldPlan.inTownDungeon) {
        gFieldState.fieldKind = FIELD_TOWN;
    } else {
        gFieldState.fieldKind = FIELD_OVERLAND;
        const DungeonRecord* dungeon = GetDungeonRecord(index);
        // The lower halves of the paired dungeons lead out of their upper ones.
        if (dungeon && dungeon->type == 17 && (index == 4 || index == 6 || index == 8)) index -= 1;
        // If no record exists, the overland coordinates keep their old values but dungeonIndex is
        // still stored.
        if (const DungeonRecord* out = GetDungeonRecord(index)) {
            gFieldState.overlandX = out->x;
            gFieldState.overlandY = out->y;
        }
        gFieldState.dungeonIndex = index;
        // On the entrance, whichever way the party came into the dungeon.
        NoteSiteUnderParty();
    }
    // Runs on both branches: enemy groups are cleared and the view origin is recomputed for the
    // new field.
    ClearFieldEnemyGroups();
    UpdateFieldViewOrigin();
}

// The field's test of an item whose effect the field carries out.
int FieldTest(int number) {
    switch (number) {
    case 261: return PrepareCalledAdventurerFromCamp();
    case 275: return CanLayRainbowBridge();
    case 276: return IsAtThirdLastDungeonSite();
    case 277: return CanLayRainbowBridgeFromSite();
    case 278: return CanPlaceHiddenTownHere();
    default: return 1;
    }
}

// Effects of items whose action code matched no case in ApplyItemEffect; numbers with no case here
// succeed with 1.
int ByItemNumber(const ItemUse& use, CharaRecord* user) {
    switch (use.number) {
    case 250:
        if (user->curStats[STAT_CHARM] > kCharmCap - 1) {
            ShowNoEffect();
            return 0;
        }
        AddClampU16(&user->baseStats[STAT_CHARM], kCharmStep, kCharmCap);
        RecalcCharaStats(user);
        RefreshCurrentStats(user);
        return 1;
    // Nothing happens here; UseItemInCamp records the calendar for the camp.
    case CAMP_ITEM_CALENDAR: return 1;
    case 261:
    case 275:
    case 276:
    case 277:
    case 278: {
        const int ok = FieldTest(use.number);
        if (!ok) {
            // A failure of item 261 shows no line here.
            if (use.number != 261) ShowNoEffect();
            return 0;
        }
        // The goddess's tear is gone once it is thrown.
        if (use.number == 275 && use.kind != ROW_KIND_SPELL) RemoveBagItem(use.reference);
        return 1;
    }
    default: return 1;
    }
}

}  // namespace

ItemUse ItemUseOf(int32_t instance) {
    // A scroll-class item becomes a scroll row, and any other item a tool row.
    const int16_t kind = GetItemEquipClass(instance) == ITEM_KIND_SCROLL ? ROW_KIND_SCROLL : ROW_KIND_ITEM;
    return ItemUse{instance, kind, static_cast<int16_t>(GetItemNumber(instance))};
}

// Reference and number are both the spell's number.
ItemUse SpellUseOf(int number) { return ItemUse{number, ROW_KIND_SPELL, static_cast<int16_t>(number)}; }

// Returns the line for the first condition in the code's list, in list order, that was set before
// the cure: with 0x20 and both paralysis and poison it picks paralysis. If no listed bit was set,
// it falls back to the list's last line.
const char* CureLineText(int before, int code) {
    struct Line {
        uint16_t bit;
        const char* text;
    };
    static constexpr Line kStone = {COND_STONE, "●は呪縛を破った。"};
    static constexpr Line kSleep = {COND_SLEEP, "●は目を覚ました。"};
    static constexpr Line kParalysis = {COND_PARALYSIS, "●の麻痺が治った。"};
    static constexpr Line kPanic = {COND_PANIC, "●は正気に戻った。"};
    static constexpr Line kDrunk = {COND_DRUNK, "●は正気に戻った。"};
    static constexpr Line kCharm = {COND_CHARM, "●は魅了から覚めた。"};
    static constexpr Line kPoison = {COND_POISON, "●の毒がぬけた。"};
    static constexpr Line kSeal = {COND_SEAL, "●の呪文封が解けた。"};
    static constexpr Line k20[] = {kParalysis, kPoison};
    static constexpr Line k21[] = {kSleep, kPanic, kDrunk};
    static constexpr Line k22[] = {kStone};
    static constexpr Line k24[] = {kStone, kSleep, kParalysis, kPanic, kDrunk, kCharm, kPoison, kSeal};
    const Line* lines = nullptr;
    size_t count = 0;
    switch (code) {
    case 0x20: lines = k20, count = std::size(k20); break;
    // The cure of 0x23 cures what 0x21 cures and says it the same way.
    case 0x21:
    case 0x23: lines = k21, count = std::size(k21); break;
    case 0x22: lines = k22, count = std::size(k22); break;
    case 0x24: lines = k24, count = std::size(k24); break;
    default: return kPanic.text;  // no list of its own: the mind's line
    }
    for (size_t i = 0; i < count; ++i)
        if (before & lines[i].bit) return lines[i].text;
    return lines[count - 1].text;
}

// Builds "<name>を<verb>。", using "使った" when the record has no verb; the sound is chosen in order,
// so the item-number sounds apply only when the code matched none of the earlier tests.
void AnnounceItemUse(ItemUse use) {
    const ItemRecord record = RecordOf(use);
    const char* verb = GetItemUseVerb(&record);
    const std::string name(Cp932FieldText(record.name, sizeof record.name));
    const std::string text = name + "を" + (verb ? verb : "使った") + "。";
    const uint8_t code = GetItemActionCode(&record);
    int sound = -1;
    if (IsStandardClass(code))
        sound = kSoundRestore;
    else if (code == 0x82)
        sound = kSoundMorale;
    else if (code == 0x57)
        sound = kSoundSleep;
    else if (code >= 0xF4 && code <= 0xFE)
        sound = kSoundField;
    else if (use.number == 277)
        sound = kSoundDragonHorn;
    else if (use.number == 261)
        sound = kSoundWhistle;
    SayLine(text, sound);
}

void ShowNoEffect() { SayLine("効果がなかった。", -1); }

// The amount is printed in decimal; mp picks the magic wording over the stamina wording.
void ShowRecoveryLine(int amount, int mp, int member) {
    char number[16];
    std::snprintf(number, sizeof number, "%d", amount);
    const std::string text = Named(mp ? "●は魔力が" : "●は体力が", member) + number + "回復！";
    SayLine(text, -1);
}

void ShowCureLine(int before, int code, int member) { SayLine(Named(CureLineText(before, code), member), -1); }

// Power comes from the spell rules. Class 0 restores HP and, when anything came back, calls
// TickAllConditions. Class 1 restores MP; E restores both from a power pair and succeeds if either
// rose. Class 2 cures and passes the conditions from before the cure to the line. An empty slot,
// an untouchable type or any other class gives 0.
int ApplyStandardEffect(ItemUse use, int member, int silent) {
    CharaRecord* rec = MemberRecord(member);
    const ItemRecord record = RecordOf(use);
    const uint8_t code = GetItemActionCode(&record);
    int ok = 0;
    if (rec && !Untouchable(rec)) {
        uint16_t power = 0;
        GetSpellPower(Spell(use), &power, ByNumber(use));
        switch (ActionClass(code)) {
        case 0x0: {
            const int restored = Restore(rec, STAT_HP, STAT_MAX_HP, power);
            if (restored > 0) {
                ShowRecoveryLine(restored, 0, member);
                TickAllConditions(rec);
                ok = 1;
            }
            break;
        }
        case 0x1: {
            const int restored = Restore(rec, STAT_MP, STAT_MAX_MP, power);
            if (restored > 0) {
                ShowRecoveryLine(restored, 1, member);
                ok = 1;
            }
            break;
        }
        case 0xE: {
            uint16_t hp = 0, mp = 0;
            GetSpellPowerPair(Spell(use), &hp, &mp, ByNumber(use));
            const int hpBack = Restore(rec, STAT_HP, STAT_MAX_HP, hp);
            if (hpBack > 0) ShowRecoveryLine(hpBack, 0, member);
            const int mpBack = Restore(rec, STAT_MP, STAT_MAX_MP, mp);
            if (mpBack > 0) ShowRecoveryLine(mpBack, 1, member);
            ok = hpBack > 0 || mpBack > 0;
            break;
        }
        case 0x2: {
            const int before = rec->conditions;
            if (Cure(use, rec, code)) {
                ShowCureLine(before, code, member);
                ok = 1;
            }
            break;
        }
        default: break;
        }
    }
    if (!ok && !silent) ShowNoEffect();
    return ok;
}

int ApplyItemEffect(ItemUse use, int user, int target, int slotIndex) {
    CharaRecord* userRec = MemberRecord(user);
    // An empty user slot returns before anything is announced or spent.
    if (!userRec) return 0;
    // A spell's use is counted before its effect, even one that fails.
    if (use.kind == ROW_KIND_SPELL) CountSpellUse(userRec, slotIndex);
    AnnounceItemUse(use);
    const ItemRecord record = RecordOf(use);
    const uint8_t code = GetItemActionCode(&record);
    uint16_t power = 0;
    GetSpellPower(Spell(use), &power, ByNumber(use));
    int ok = 0;
    if (IsStandardClass(code)) {
        // A target byte outside the handled values yields 0 and shows no line.
        switch (record.target) {
        case kTargetUser: ok = ApplyStandardEffect(use, user, 0); break;
        case kTargetChosen: ok = ApplyStandardEffect(use, target, 0); break;
        case kTargetParty:
        case kTargetParty6:
            // Each member is tried silently, and a single no-effect line covers the whole party.
            for (int slot = 0; slot < kPartySlotCount; ++slot)
                if (IsPartySlotUsed(slot) && ApplyStandardEffect(use, slot, 1)) ok = 1;
            if (!ok) ShowNoEffect();
            break;
        default: break;
        }
    } else {
        switch (code) {
        case 0x82:
            if (userRec->morale > kMoraleCap - 1) {
                ShowNoEffect();
            } else {
                RaiseMorale(Spell(use), userRec, &power, ByNumber(use));
                ok = 1;
            }
            break;
        case 0x57: {
            uint16_t turns = 0;
            // Succeeds even when the target slot is empty and nothing is cast.
            if (CharaRecord* targetRec = MemberRecord(target)) CastSleep(Spell(use), userRec, targetRec, &turns, ByNumber(use));
            ok = 1;
            break;
        }
        case 0xF4: {
            // The announcement prompt is closed and one frame passes before the search runs.
            ClosePromptWindow();
            WaitFrames(1);
            // Power plus insight times intelligence times 10: power 20, insight 8 and intelligence
            // 9 give 740.
            const int64_t strength = int64_t(power) + int64_t(userRec->curStats[STAT_INSIGHT]) *
                                                          userRec->curStats[STAT_INTELLIGENCE] * 10;
            // Every power from 600 on finds everything there is: a strong
            // caster's power is held at the top rather than wrapped round.
            SearchSurroundings(static_cast<int>(std::min<int64_t>(strength, kSearchPowerCap)), userRec);
            ok = 1;
            break;
        }
        // Nothing happens here; the use just counts as a success.
        case 0xF5: ok = 1; break;
        case 0xF6:
            // Refused while a timer from an earlier use is still running.
            if (gParty.effectTimer > 0) {
                ShowNoEffect();
            } else {
                gParty.effectTimer = static_cast<uint32_t>(power) * kEffectTimerPerPower;
                ok = 1;
            }
            break;
        case 0xF7:
            // Unseals every sealed scroll in the bag; it fails only when none was sealed.
            for (int n = 0, count = BeginBagList(); n < count; ++n) {
                const int32_t item = BagListAt(n);
                if (GetItemState(item) != ITEM_STATE_SEALED) continue;
                UnsealScroll(item);
                ok = 1;
            }
            if (!ok) ShowNoEffect();
            break;
        case 0xF8:
            // Advances half a month: 30 days of length 24 give 360.
            AdvanceTime(uint32_t(gGame.daysPerMonth) * gGame.dayLength / 2, 1);
            UpdateCalendar();
            ShowEffectExpired();
            ok = 1;
            break;
        case 0xF9:
            Escape();
            ok = 1;
            break;
        case 0xFA:
            ShowFloorMapMarks();
            ok = 1;
            break;
        case 0xFB:
            // The scene runs to its end with ok left at 0 and no no-effect line; outside such an
            // event the use simply succeeds.
            if (gFieldState.fieldKind == FIELD_TOWN && IsTownEventActive()) {
                int running = 1;
                StartTownEventScene(&running);
                while (running) WaitFrames(1);
            } else {
                ok = 1;
            }
            break;
        case 0xFC:
        case 0xFD:
        case 0xFE: {
            // Each helper reports whether it changed anything, and only a change counts as
            // success.
            const int changed = code == 0xFC   ? MarkNeighbourTiles49To64()
                                : code == 0xFD ? BridgeNeighbourWater()
                                               : PavePathAround();
            if (changed)
                ok = 1;
            else
                ShowNoEffect();
            break;
        }
        default: ok = ByItemNumber(use, userRec); break;
        }
    }
    // Runs after every effect, successful or not, so a failed use still costs the item and its
    // price.
    ConsumeUsedItem(use, user, slotIndex);
    PayItemCost(use, user);
    // For items 324 and 325, the result of the form change replaces whatever the effect returned.
    if (use.number == 324) ok = TransformInto342(userRec);
    if (use.number == 325) ok = ToggleForm343(userRec);
    return ok;
}

void ConsumeUsedItem(ItemUse use, int user, int slotIndex) {
    // Learned spells are never consumed; a charged item that still has a charge is kept.
    if (use.kind == ROW_KIND_SPELL) return;
    if (UseItemCharge(use.reference)) return;
    if (slotIndex < 0) {
        RemoveBagItem(use.reference);
        return;
    }
    if (!IsPartySlotUsed(user)) return;
    // Scrolls came from the magic slots and tools from the tool slots, so a scroll from slot 2 is
    // SLOT_SPELL1+2; the slot is emptied only while it still holds this instance.
    const int kind = use.kind == ROW_KIND_SCROLL ? SLOT_SPELL1 + slotIndex : SLOT_TOOL1 + slotIndex;
    if (GetPartySlot(user, kind) == use.reference) TakePartySlot(user, kind);
}

// Cost kind 1 takes MP and kind 2 takes HP, both clamped at 0; any other kind costs nothing.
void PayItemCost(ItemUse use, int user) {
    CharaRecord* rec = MemberRecord(user);
    if (!rec) return;
    uint16_t kind = 0, amount = 0;
    GetSpellCost(Spell(use), &kind, &amount, ByNumber(use));
    if (kind == 1) SubClampU16(&rec->curStats[STAT_MP], amount, 0);
    if (kind == 2) SubClampU16(&rec->curStats[STAT_HP], amount, 0);
}

int CheckUserFallen(int user) {
    // The party's place is gathered first, so a fallen member can be left there: overland it is
    // the region at the party's coordinates, on floor 0.
    int kind = kPlaceOverland, place = 0, floor = 0, x = 0, y = 0;
    switch (static_cast<int>(gFieldState.fieldKind)) {
    case FIELD_DUNGEON:
        kind = kPlaceDungeon;
        place = gFieldState.dungeonIndex;
        floor = gFieldState.floor;
        x = gFieldState.dungeonX;
        y = gFieldState.dungeonY;
        break;
    case FIELD_TOWN:
        kind = kPlaceTown;
        place = gFieldState.townIndex;
        x = gFieldState.townX;
        y = gFieldState.townY;
        break;
    default:
        x = gFieldState.overlandX;
        y = gFieldState.overlandY;
        place = RegionIndexAt(x, y);
        break;
    }
    CharaRecord* rec = MemberRecord(user);
    // Only a user at exactly 0 HP has fallen; an empty slot also counts as standing.
    if (!rec || rec->curStats[STAT_HP] != 0) return 0;
    const uint32_t rosterIndex = GetPartyMember(user);
    if (rosterIndex == static_cast<uint32_t>(kHeroRosterIndex)) {
        // A fall in the other world wakes the party at the sage's; the camp
        // closes so that the field shows where it stands.
        if (gStoryState.sageState == kSageInOtherWorld && ReturnFromOtherWorldFailure()) {
            gCampLeaveRequest = 1;
            return 2;
        }
        gGameOverFlag = 1;
        return 1;
    }
    // A fallen non-hero leaves the party and is recorded as travelling at the gathered place.
    RemovePartyMember(user);
    SetRosterTravel(static_cast<int>(rosterIndex), 0, kind, place, floor, static_cast<uint32_t>(x),
                    static_cast<uint32_t>(y));
    return 2;
}

int UseItemInCamp(int user, int target, int slotIndex, ItemUse use) {
    // At most one of the two event flags is set, and the main event is checked first.
    if (HasEventAt106(use.number, user))
        gCampEventPending = 1;
    else if (HasSideEventAt106(use.number, user))
        gCampSideEventPending = 1;
    if (target < 0) target = user;
    const int ok = ApplyItemEffect(use, user, target, slotIndex);
    // Items 275 to 278 and the maps are recorded only on success; the whistle, the key crystal and
    // the calendar are recorded whatever the result, with the first two also noting the user.
    switch (use.number) {
    case 275:
    case 276:
    case 277:
    case 278:
        if (ok) gCampItemCode = use.number;
        break;
    case CAMP_ITEM_MAP:
    case CAMP_ITEM_MAGIC_MAP:
        if (ok) gCampItemCode = CAMP_ITEM_MAP;
        break;
    case CAMP_ITEM_CALLING_WHISTLE:
    case CAMP_ITEM_KEY_CRYSTAL:
        gCampItemCode = use.number;
        gCampItemArg = user;
        break;
    case CAMP_ITEM_CALENDAR: gCampItemCode = CAMP_ITEM_CALENDAR; break;
    default: break;
    }
    // Checked after the cost is paid, so an HP cost can make the user fall.
    const int fallen = CheckUserFallen(user);
    // Only a fallen hero sets the leave request here; CheckUserFallen sets it itself when the sage
    // brings the hero back.
    if (fallen == 1) gCampLeaveRequest = 1;
    return fallen == 1 || fallen == 2 ? 1 : 0;
}
