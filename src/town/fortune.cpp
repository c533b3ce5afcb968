/*
 * Runs the inn's fortune teller: FortuneTeller quotes the fee in the keeper's popup over the inn's
 * command buttons, asks yes or no, and on yes either flags an event waiting on trigger 105 or
 * charges the fee and calls TellFortune. TellFortune draws one of three bands and tries, in order,
 * a story prophecy, a key prophecy, a side-event hint and an everyday fortune, filling a
 * FortuneResult whose marks ●, ▲ and ■ are replaced with names; React then has a party member
 * answer by the result's type. The side-event helpers share the slot table gSideEventSlots and the
 * remembered hint words in gGame.sideEventHints: SideEventHint writes a word as step << 16 | event
 * number, and PickRememberedFortuneHint reads it back.
 */
#include "town/fortune.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "camp/sub_screen.h"
#include "events/event_records.h"
#include "events/event_steps.h"
#include "events/event_triggers.h"
#include "events/script_language.h"
#include "events/side_slots.h"
#include "field/field_state.h"
#include "gamedata/dungeon_keys.h"
#include "gamedata/game_record.h"
#include "gamedata/party.h"
#include "gamedata/story_flags.h"
#include "platform/game_rand.h"
#include "platform/task.h"
#include "town/facility_visit.h"
#include "town/inn.h"
#include "town/town_common.h"
#include "ui/command_buttons.h"
#include "ui/facility_rules.h"
#include "ui/message_window.h"
#include "ui/prompt_window.h"
#include "worldgen/dungeon_floor.h"
#include "worldgen/event_table.h"
#include "worldgen/place_records.h"
#include "worldgen/world_generator.h"
#include "worldgen/world_map.h"

namespace {

// Portrait of the fortune teller, used for every line she says here.
constexpr int kFortunePortrait = 3123;
// Byte offset of the hint ending number inside a step's fields, read by SideEventHintText.
constexpr int kHintByteOffset = 17;

// Story prophecies in the order StoryProphecy tests them; texts 1-3 carry marks filled in there.
const char* const kStoryTexts[9] = {
    "美しき精霊の流した涙が、そなたの進むべき道を作るであろう。",
    "●へ渡るには、この世ならざる者の力を借りるがよい。",
    "●がかさなる時、▲が割れ、道がひらける。そなたは、それを渡らねばならぬ。",
    "●へ行きなさい。\r\nそなたの知識が、道を開く鍵となるであろう。",
    "おお、見えるぞ！\r\n大空を翔け、邪悪なる者を倒しに行かんとするそなたの姿が！",
    "大地の精霊の力を借りよ。\r\n険しき山をも越えられるであろう。",
    "水の精霊の力が、そなたの進む道を作り出すであろう。",
    "あらゆるものを凍てつかせる魔法の力。\r\n水の上とて道と化すであろう。",
    "聖なる盃が月の力で満たされる時、新たな道が切り開かれる。",
};
// Story flag kind tested for the text of kStoryTexts at the same index; the first index whose flag
// is set wins.
constexpr int kStoryKinds[9] = {4, 6, 240, 241, 2, 0, 1, 3, 5};

// Texts 17-21 and the endings 22-36 (text 21 + h for h 1-15).
const char* const kHintTexts[5] = {
    "●に行きなさい。何かが待っているであろう。",
    "●付近に行きなさい。何かが待っているであろう。",
    "●付近に行きなさい。何かが待っているであろう。",
    "この町で何かが待っているであろう。",
    "この町の周りで何かが待っているだろう。",
};
// An ending h from 1 to 15 is kHintEndings[h - 1], appended after the hint text.
const char* const kHintEndings[15] = {
    "\r\nそなたの強さが必要とされるようじゃ。",
    "\r\nそなたの弱さによってもたらされるようじゃ。",
    "\r\n富が引きつけるのは幸か不幸か…。",
    "\r\n清貧の気持ちが大事じゃ。",
    "\r\n友との関係は大事にしなされ。",
    "\r\n昨日の友が今日の敵ということもある。気をつけなされ。",
    "\r\n身につける物には気を配りなされ。",
    "\r\n身につける物には気を配りなされ。",
    "\r\n旅を安全にするには、魔法や道具を上手く利用することじゃ。",
    "\r\n旅を安全にするには、魔法や道具を上手く利用することじゃ。",
    "\r\n旅を安全にするには、魔法や道具を上手く利用することじゃ。",
    "\r\n共に旅する仲間の人数でも、運命は変わってくる。",
    "\r\n仲間の種族は気にかけているかえ？",
    "\r\n運命は日々変化していくものじゃ。",
    "\r\n時の流れに従い、運命も刻一刻と流れるものじゃ。",
};

// Everyday fortunes by kind 0-17; Everyday types them as good 0-4, bad 5-8, meddling 9-13 and odd
// 14-17.
const char* const kEverydayTexts[18] = {
    "むむっ！\r\n今月の●運は、上昇ぎみじゃっ！",
    "●運は、上向き加減じゃな。",
    "心配事は、そのうち消えるじゃろう。",
    "なになに？\r\nかわいい娘が仲間にほしいのかえ？\r\nう～む。\r\n森を歩きなされ。",
    "ほほう。\r\nそなたの行く手は、栄光に満ちておるぞ。",
    "むむっ！\r\n今月の●運は、▲ぎみじゃっ！",
    "ふっっ不吉じゃっ！\r\nそなたの周りに、邪悪が渦巻いとるぞ！",
    "うむ！不吉じゃ！\r\n死の影がつきまとっておるぞ！",
    "う～む。\r\n行く手には困難が待ち受けておるぞ。",
    "ふっっ不潔じゃっ！\r\nそなたの周りに、色欲が渦巻いとるぞ！",
    "むむっ！女難の相が出ておるぞ！",
    "色香に狂ってはいかん！",
    "うむ。長生きせんな。",
    "おお！す・・・すごい！\r\nそなた、何回死んだのじゃ？",
    "うむうむ。\r\n生まれてくるのは、女の子じゃな。",
    "願い事は、近いうちにかなうじゃろう。",
    "うむ。\r\nそなたは、強運の持ち主じゃ。",
    "待ち人来たらずじゃな。",
};
// One of these three, drawn at random, fills ● for kinds 0, 1 and 5.
const char* const kLuckWords[3] = {"恋愛", "金銭", "出世"};

// A member's reply to the story text at the same index; reply 2 starts without its noun, which
// React prefixes with the water word.
const char* const kStoryReactions[9] = {
    "この冒険を続ける限り、誰かが①の為に泣かなければならない⑭？あまり気分の良い話しじゃ無い②…。",
    "この世ならざる者に会う⑭？",
    "が割れるって…渡った先に何かある⑭？",
    "確かに…。冒険の道を切り開くのに、知識は必要⑩。",
    "大空を翔ける…一生に一度は、やってみたい②！",
    "大地の精霊の力という事は、山を越えると言っても飛翔魔法とは違うみたい⑩。",
    "水の精霊に力を借りるのか、それとも手に入れるのか…。あの言葉だけで、判断でき⑰？",
    "海や湖の上まで渡れてしまう⑭？そんな強力な魔法、見た事ない②。",
    "盃を力で満たすって…。あの⑦、うさん臭い②。",
};

// Counts female members from slot 1 up; the leader in slot 0 is never counted.
int FemaleMembers() {
    int n = 0;
    for (int slot = 1; slot < kPartySlotCount; ++slot) {
        const CharaRecord* rec = GetPartyChara(slot);
        if (rec && rec->templ.gender == GENDER_FEMALE) ++n;
    }
    return n;
}

// A slot counts when it holds an event, has a nonzero state and is not reserved.
bool SlotRunsHere(int slot) {
    const SideEventSlot& s = gSideEventSlots[slot];
    return s.eventNumber != -1 && s.state != 0 && s.reserved == 0;
}

// Step numbers start at 1; an idle slot or a step below 1 reads as step 1.
int CurrentStep(int slot) {
    const SideEventSlot& s = gSideEventSlots[slot];
    return s.state == 0 || s.cursor.step < 1 ? 1 : static_cast<int>(s.cursor.step);
}

int CurrentWorldIndex() { return gCurrentWorld; }

// Only when the leader is above level 15 and a 30 in 100 roll succeeds; then the first of the nine
// kinds whose story flag is set gives the text.
bool StoryProphecy(FortuneResult* out) {
    const CharaRecord* leader = GetPartyChara(0);
    if (!leader || leader->templ.level <= 15 || Rand() % 100 >= 30) return false;
    for (int n = 0; n < 9; ++n) {
        if (!TestStoryFlagByKind(kStoryKinds[n])) continue;
        out->type = FORTUNE_STORY;
        out->index = n;
        out->text = kStoryTexts[n];
        // Texts 1-3 get a name put into them, so TellFortune lays them out at phrases before
        // showing them.
        out->named = n >= 1 && n <= 3;
        if (n == 1) {
            // Text 1 names the land of the last dungeon's entrance; a null name leaves the mark
            // empty.
            const char* land = GetDungeonEntranceLandName(TotalDungeonCount() - 1);
            ReplaceMark(&out->text, "●", land ? land : "");
        } else if (n == 2) {
            const char* month = GetMonthText(gGame.doubleMonth);
            // The water word is kept in the result, since React puts it before reply 2.
            out->water = IsStoryFlag47Set() ? "海" : "湖";
            ReplaceMark(&out->text, "●", month ? month : "");
            ReplaceMark(&out->text, "▲", out->water);
        } else if (n == 3) {
            ReplaceMark(&out->text, "●", GetDungeonNameCountMinus3());
        }
        // Any story prophecy sets gGame.hint373.
        gGame.hint373 = 1;
        return true;
    }
    return false;
}

std::string KeyName(int key) {
    char name[kKeyNameFieldSize] = {};
    if (!GetKeyName(key, name)) return {};
    name[kKeyNameFieldSize - 1] = '\0';
    return name;
}

// Looks through dungeons below the last index in rising level order, ties kept in index order, and
// takes the first that is not the joining dungeon, has a nonzero campWord, is not kind 10 and
// still yields keys.
bool KeyProphecy(FortuneResult* out) {
    std::vector<int> dungeons;
    for (int d = 0; d < TotalDungeonCount() - 1; ++d)
        if (GetDungeonRecord(d)) dungeons.push_back(d);
    std::stable_sort(dungeons.begin(), dungeons.end(),
                     [](int a, int b) { return GetDungeonRecord(a)->level < GetDungeonRecord(b)->level; });
    for (int d : dungeons) {
        const DungeonRecord* r = GetDungeonRecord(d);
        if (d == JoiningDungeonIndex() || r->campWord == 0 || r->kind == 10) continue;
        // CollectDungeonKeys returns the key count; DungeonKeyAt then reads the collected keys, of
        // which at most two are named.
        const int keys = CollectDungeonKeys(d, 1, 0);
        if (keys == 0) continue;
        const int first = DungeonKeyAt(0);
        const int second = keys >= 2 ? DungeonKeyAt(1) : -1;
        out->type = FORTUNE_KEY;
        out->named = true;
        // The text picks one or two lights by key count, a singular or plural you by party size,
        // and one of two endings at random.
        out->text = second < 0 ? "●の暗闇に▲の光。" : "●の暗闇に▲と■の光。";
        out->text += CountPartyMembers() == 1 ? "その光が、そなた" : "その光が、そなたら";
        out->text += Rand() % 2 == 0 ? "の道を開くじゃろう。" : "を導くじゃろう。";
        std::string name(DungeonName(d));
        const size_t cut = name.find("\x81\x45");  // the name's separator, a middle dot
        // Only the part before the first separator is used as the dungeon name, both in the text
        // and in React's reply.
        if (cut != std::string::npos) name.resize(cut);
        out->dungeon = name;
        ReplaceMark(&out->text, "●", name);
        ReplaceMark(&out->text, "▲", KeyName(first));
        ReplaceMark(&out->text, "■", second >= 0 ? KeyName(second) : std::string());
        // The chosen dungeon and its keys are remembered in gGame; the second key is -1 when there
        // is only one.
        gGame.hintKind4Place = d;
        gGame.hintKind4Value2 = first;
        gGame.hintKind4Value3 = second;
        return true;
    }
    return false;
}

// Whether the party knows the step's place, by location kind: 2 a dungeon and 3 a town with
// nonzero campWord, 4 always, 5 and 6 once the goal town is reached, any other kind a known region
// of the current world.
bool KnownPlace(int slot, int kind, int step) {
    switch (kind) {
    case 2: {
        const DungeonRecord* r = GetDungeonRecord(GetSideStepDungeon(step, slot));
        return r && r->campWord != 0;
    }
    case 3: {
        const TownRecord* r = GetTownRecord(TownIndexById(GetSideStepAreaCode(step, slot)));
        return r && r->campWord != 0;
    }
    case 4: return true;
    case 5:
    case 6: return gGame.goalTownReached != 0;
    default: {
        const int region = GetSideStepRegion(step, slot);
        const std::vector<RegionCell>& regions = WorldRegions(gCurrentWorld);
        // A region outside the world's region list counts as unknown.
        return region >= 0 && static_cast<size_t>(region) < regions.size() &&
               regions[static_cast<size_t>(region)].known != 0;
    }
    }
}

// Candidates are running slots whose current step lies in the current world, has a nonzero
// occurrence and a known place; one is picked at random and remembered.
bool SideEventHint(FortuneResult* out) {
    std::vector<int> candidates;
    for (int slot = 0; slot < kSideEventSlots; ++slot) {
        if (!SlotRunsHere(slot)) continue;
        const int step = CurrentStep(slot);
        const int area = GetSideStepAreaCode(step, slot);
        // Area codes count from 1 in fives per world: area 7 gives (7 - 1) / 5 = 1, so it belongs
        // to world 1.
        if (area < 1 || (area - 1) / 5 != CurrentWorldIndex()) continue;
        if (GetStepOccurrence(kSideScriptPolicy, slot, step) == 0) continue;
        if (!KnownPlace(slot, GetStepLocationKind(kSideScriptPolicy, slot, step), step)) continue;
        candidates.push_back(slot);
    }
    if (candidates.empty()) return false;
    const int slot = candidates[static_cast<size_t>(Rand()) % candidates.size()];
    const int step = CurrentStep(slot);
    // Example: step 3 of event 20 is stored as (3 << 16) | 20 = 196628; only the low 16 bits of
    // the event number are kept.
    gGame.sideEventHints[slot] = (step << 16) | (gSideEventSlots[slot].eventNumber & 0xFFFF);
    out->type = FORTUNE_SIDE_EVENT;
    // named is set by SideEventHintText from whether the text carried a ● mark.
    out->text = SideEventHintText(slot, &out->named);
    return true;
}

void Everyday(FortuneResult* out) {
    const int kind = PickFortuneKind();
    out->index = kind;
    out->text = kEverydayTexts[kind];
    out->type = kind <= 4 ? FORTUNE_GOOD : kind <= 8 ? FORTUNE_BAD : kind <= 13 ? FORTUNE_MEDDLING : FORTUNE_ODD;
    out->named = kind == 0 || kind == 1 || kind == 5;
    if (kind == 0 || kind == 1 || kind == 5) ReplaceMark(&out->text, "●", kLuckWords[Rand() % 3]);
    // Kind 5 also gets one of two words, drawn at random, for ▲.
    if (kind == 5) ReplaceMark(&out->text, "▲", Rand() % 2 == 0 ? "停滞" : "下降");
}

void React(const FortuneResult& result) {
    std::string line;
    switch (result.type) {
    case FORTUNE_STORY:
        // Story replies follow the text's index; for index 2 the water word from the prophecy
        // comes first.
        line = result.index == 2 ? result.water + kStoryReactions[2] : kStoryReactions[result.index];
        break;
    case FORTUNE_KEY:
        line = "変④…。●にまだ入ってない場所がある⑭？とりあえず、●に行ってみる事⑩。";
        // The key reply puts the cut dungeon name into both marks.
        ReplaceMark(&line, "●", result.dungeon);
        break;
    case FORTUNE_SIDE_EVENT: line = "①は、占い師の言う事を信じる②。"; break;
    case FORTUNE_GOOD: line = "いい事言う②この⑦。キスして⑨！"; break;
    // Bad fortunes choose between two replies, meddling ones among three and odd ones among four.
    case FORTUNE_BAD: line = Rand() % 2 == 0 ? "⑪！不吉⑩。" : "⑦。たまにはいい事言って③。"; break;
    case FORTUNE_MEDDLING: {
        static const char* const kLines[3] = {"余計なお世話④。ほっといて③！", "聞きたいのは、そんな事じゃない②！",
                                              "⑦、いい加減にして③！"};
        line = kLines[Rand() % 3];
        break;
    }
    default: {
        static const char* const kLines[4] = {"何④！この⑦うさん臭い②！", "何④つまんない事を。",
                                              "⑪！この⑦、一度はり倒して⑨！", "①、腹が立ってきた②！"};
        line = kLines[Rand() % 4];
        break;
    }
    }
    SayByRandomMember(line.c_str());
}

}  // namespace

// Builds the hint for a slot's current step from texts 17-21: kinds outside 2-6 use text 19;
// otherwise occurrence 2 picks text 21 when the place is this town and text 18 elsewhere, other
// occurrences text 20 here and text 17 elsewhere.
std::string SideEventHintText(int slot, bool* named) {
    // An out-of-range slot gives an empty string and leaves *named as it was.
    if (slot < 0 || slot >= kSideEventSlots) return {};
    const int step = CurrentStep(slot);
    const int kind = GetStepLocationKind(kSideScriptPolicy, slot, step);
    const int occurrence = GetStepOccurrence(kSideScriptPolicy, slot, step);
    std::string text;
    if (kind < 2 || kind > 6) {
        text = kHintTexts[19 - 17];
    } else {
        // Here means a kind from 3 to 6 whose area code resolves to the town the party is in,
        // while the field is a town.
        const bool here = kind >= 3 && TownIndexById(GetSideStepAreaCode(step, slot)) == gFieldState.townIndex &&
                          gFieldState.fieldKind == FIELD_TOWN;
        if (occurrence == 2)
            text = here ? kHintTexts[21 - 17] : kHintTexts[18 - 17];
        else
            text = here ? kHintTexts[20 - 17] : kHintTexts[17 - 17];
    }
    // The hint byte of the step's record: a value the table of endings
    // does not hold adds nothing.
    const EventRecord* event = GetEventRecord(gSideEventSlots[slot].eventNumber);
    if (event && step >= 1 && step <= kEventStepCount) {
        // Steps are numbered from 1, so step s is steps[s - 1]; the ending number is the byte at
        // offset 17 of its fields.
        const auto* bytes = reinterpret_cast<const uint8_t*>(&event->steps[static_cast<size_t>(step - 1)].fields);
        const int h = bytes[kHintByteOffset];
        if (h >= 1 && h <= 15) text += kHintEndings[h - 1];
    }
    // named is decided before the mark is replaced, from the text including its ending.
    if (named) *named = text.find("●") != std::string::npos;
    ReplaceMark(&text, "●", GetSideStepPlaceName(step, slot));
    return text;
}

// Draws a kind 0-17; kind 9 needs four female members and kinds 10 and 11 need three, and a kind
// that fails is removed before drawing again from the rest, so the loop ends on the first kind
// whose rule holds and at the latest on a kind without a rule.
int PickFortuneKind() {
    std::vector<int> kinds;
    for (int k = 0; k < 18; ++k) kinds.push_back(k);
    const int females = FemaleMembers();
    int kind = Rand() % 18;
    for (;;) {
        const bool fails = (kind == 9 && females < 4) || ((kind == 10 || kind == 11) && females < 3);
        if (!fails) return kind;
        kinds.erase(std::remove(kinds.begin(), kinds.end(), kind), kinds.end());
        kind = kinds[static_cast<size_t>(Rand()) % kinds.size()];
    }
}

// Like SideEventHint without the known-place test and with kinds limited to 2-6; returns 255 when
// no slot qualifies, and *around is 1 when the picked step's occurrence is 2.
int PickNearbySideEventHint(int* around) {
    std::vector<int> candidates;
    for (int slot = 0; slot < kSideEventSlots; ++slot) {
        if (!SlotRunsHere(slot)) continue;
        const int step = CurrentStep(slot);
        const int area = GetSideStepAreaCode(step, slot);
        const int kind = GetStepLocationKind(kSideScriptPolicy, slot, step);
        if (area < 1 || (area - 1) / 5 != CurrentWorldIndex() || kind < 2 || kind > 6) continue;
        if (GetStepOccurrence(kSideScriptPolicy, slot, step) == 0) continue;
        candidates.push_back(slot);
    }
    if (candidates.empty()) return 255;
    const int slot = candidates[static_cast<size_t>(Rand()) % candidates.size()];
    if (around) *around = GetStepOccurrence(kSideScriptPolicy, slot, CurrentStep(slot)) == 2 ? 1 : 0;
    return slot;
}

// Returns 1 with the slot and around flag, or 0 with both outputs untouched when no slot
// qualifies.
int GetFortuneHint(int* slot, int* hintKind) {
    int around = 0;
    const int picked = PickNearbySideEventHint(&around);
    if (picked == 255) return 0;
    if (slot) *slot = picked;
    if (hintKind) *hintKind = around;
    return 1;
}

// Reads back the hint words: a slot whose word no longer matches its event's low 16 bits has the
// word reset to -1; returns 255 in kOtherWorld, with no match, or when the remembered step is
// behind the current step.
int PickRememberedFortuneHint(int* step) {
    std::vector<int> candidates;
    for (int slot = 0; slot < kSideEventSlots; ++slot) {
        const SideEventSlot& s = gSideEventSlots[slot];
        if (s.eventNumber == -1 || s.state == 0) continue;
        const int32_t word = gGame.sideEventHints[slot];
        if ((word & 0xFFFF) == (s.eventNumber & 0xFFFF))
            candidates.push_back(slot);
        else
            gGame.sideEventHints[slot] = -1;
    }
    if (gCurrentWorld == kOtherWorld || candidates.empty()) return 255;
    const int slot = candidates[static_cast<size_t>(Rand()) % candidates.size()];
    // The arithmetic shift gives the stored step; the word 196628 yields 3.
    const int named = static_cast<int32_t>(gGame.sideEventHints[slot]) >> 16;
    if (named < CurrentStep(slot)) return 255;
    if (step) *step = named;
    return slot;
}

FortuneResult TellFortune() {
    FortuneResult result;
    // Three bands over Rand() % 30 (0-9, 10-19, 20-29): band 0 tries the story then the key
    // prophecy, bands 0 and 1 then try a side-event hint, and whatever is left gets an everyday
    // fortune.
    const int s = (Rand() % 30) / 10;
    bool found = false;
    if (s == 0) found = StoryProphecy(&result) || KeyProphecy(&result);
    if (!found && s <= 1) found = SideEventHint(&result);
    if (!found) Everyday(&result);
    // reuse is 1, so the fortune replaces the offer in the window FortuneTeller opened; named
    // lines are laid out at phrases first.
    ShowFacilityPopup(kFortunePortrait, result.named ? KeeperLineLaidOut(result.text).c_str() : result.text.c_str(), 1);
    return result;
}

void FortuneTeller() {
    const uint32_t fee = GetFortuneFee();
    // The fee line holds a number, so it is laid out at phrases; the free line is shown as it is.
    const std::string offer = fee == 0 ? std::string("今なら無料にしといてあげるよ。\r\n占ってみるかい？")
                                       : "一回" + std::to_string(fee) + "Ｇじゃよ。占ってみるかい？";
    ShowFacilityPopup(kFortunePortrait, fee == 0 ? offer.c_str() : KeeperLineLaidOut(offer).c_str(), 0);
    // Inn command labels and positions, the layout whose buttons FacilityPopupOrigin keeps clear
    // in inn mode.
    static const char* const kInnLabels[kMenuSlotCount] = {"", "泊まる", "預かり所", "伝書", "占い",
                                                           "", "",       "",         "",     "外に出る"};
    static constexpr MenuLayout kInnLayout = {{{-1, -1},
                                               {372, 138},
                                               {22, 336},
                                               {707, 101},
                                               {801, 277},
                                               {-1, -1},
                                               {-1, -1},
                                               {-1, -1},
                                               {-1, -1},
                                               {263, 393}}};
    // The inn's buttons stay drawn on their boards while the yes/no prompt is asked.
    ShowAltCommandButtonsOnBoards("12349", &kInnLayout, kInnLabels, 4);
    ShowYesNoButtons(0);
    // No back answer is allowed, so only yes 1 or no 2 returns.
    const int answer = AskYesNo(0, 0);
    HideYesNoButtons();
    if (answer == 1) {
        // An event waiting on trigger 105 with 16 takes the fortune, scenario first then side;
        // only a flag in gInnVisit is set and no fee is charged.
        if (HasEventAt105(16)) {
            gInnVisit.fortuneEvent = 1;
        } else if (HasSideEventAt105(16)) {
            gInnVisit.fortuneSide = 1;
        } else {
            const uint32_t gold = gParty.gold;
            // The fee is taken in full, or gold drops to 0 when it falls short.
            gParty.gold = gold >= fee ? gold - fee : 0;
            const FortuneResult result = TellFortune();
            // The popup closes after the confirmation and before the member's reply.
            WaitForConfirm(0, PROMPT_MESSAGE, 4, FacilityPopupWindow());
            CloseFacilityPopup();
            React(result);
        }
    }
    // Runs on every answer, also after the popup was already closed above.
    CloseFacilityPopup();
    DestroyAltCommandButtons();
    // The sub-screen state is reset to 0 on leaving.
    gSubScreenState = 0;
}
