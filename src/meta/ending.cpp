/*
 * Plays the ending scene and works out the closing fate of each roster character. EndingDirector
 * watches gEnding.stage and, on each change, spawns the worker tasks for the new stage. The stages
 * run through the epilogue movie, the ending text, the chronicle, the fates, the staff roll with
 * its save question, the confirmation, the final save and the closing movie. Each worker moves the
 * stage on only if it still holds its own stage, and every loop stops once the stage turns
 * negative. For the fates, ApplyRelicOutcome adjusts roster causes, WorkOutFates pairs characters,
 * BuildFateSequence orders the codes, and FateText picks each line. SaveCompletedScenario records
 * the cleared slot and restores memory if the save fails.
 */
#include "meta/ending.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <cstring>

#include "events/event_records.h"
#include "field/field_state.h"
#include "gamedata/game_record.h"
#include "gamedata/party.h"
#include "gamedata/story_flags.h"
#include "meta/chronicle.h"
#include "meta/epilogue_links.h"
#include "meta/player_records.h"
#include "meta/save_slots.h"
#include "meta/scenes.h"
#include "meta/slot_directory.h"
#include "meta/title_common.h"
#include "platform/file_io.h"
#include "platform/game_rand.h"
#include "platform/input_manager.h"
#include "platform/path_resolver.h"
#include "platform/report.h"
#include "platform/sound_manager.h"
#include "platform/sprite.h"
#include "platform/task.h"
#include "platform/text_log.h"
#include "platform/word_wrap.h"
#include "ui/menu_keys.h"
#include "ui/phrase_breaks.h"
#include "ui/text_marks.h"
#include "worldgen/game_texts.h"

// Per roster index: spouse, love and chosen, with kNoFate meaning none. WorkOutFates refills it
// from scratch for each ending.
EndingFates gEndingFates;
// Stays 4 unless ApplyRelicOutcome finds companion 4 with cause 5. It is reset to 4 when each
// ending starts, and IsHeroPromised reads it.
uint8_t gCompanion4Rescue = 4;

namespace {

// ---- The roster as the fates read it ---------------------------------------

constexpr int kCompanions[4] = {4, 5, 7, 8};
// Matches kCompanions by position. A companion counts as having its own portrait only while its
// appearance equals this entry.
constexpr int kCompanionPortraits[4] = {30, 315, 369, 370};
// The fate code a companion uses when it has lost its own portrait. FateRosterIndex maps each code
// back: 251 gives roster 5.
constexpr int kCompanionCodes[4] = {252, 251, 249, 248};
// A spouse needs affinity of at least 180 in both directions. A love needs it only from the
// lover's side.
constexpr int kAffinityForLove = 180;

int State(int i) { return GetRosterEntry(i)->state; }
int Cause(int i) { return GetRosterEntry(i)->subState; }
bool Is(int i, int state, int cause) { return State(i) == state && Cause(i) == cause; }
bool Empty(int i) { return State(i) == ROSTER_EMPTY; }
const CharaRecord& Chara(int i) { return GetRosterEntry(i)->chara; }
int Sex(int i) { return Chara(i).templ.gender; }
int Type(int i) { return Chara(i).templ.type; }
int Portrait(int i) { return Chara(i).templ.appearance; }
int Eligibility(int i) { return Chara(i).templ.family; }
int FlagBits(int i) { return Chara(i).templ.traits; }
// Only the family codes 0, 1, 13, 14 and 15 can pair or love.
bool Eligible(int i) {
    const int code = Eligibility(i);
    return code == 0 || code == 1 || code == 13 || code == 14 || code == 15;
}
// Sex 2 is male and 3 is female. Sex 0 excludes a character from pairing and love.
bool IsMale(int i) { return Sex(i) == 2; }
bool IsFemale(int i) { return Sex(i) == 3; }
// Returns -1 for any roster index that is not one of the four companions.
int CompanionSlot(int i) {
    for (int k = 0; k < 4; ++k)
        if (kCompanions[k] == i) return k;
    return -1;
}
// Non-companions always count as having their own portrait.
bool HasOwnPortrait(int i) {
    const int k = CompanionSlot(i);
    return k < 0 || Portrait(i) == kCompanionPortraits[k];
}
bool InPartyAfterHero(int i) {
    const uint32_t slot = FindPartySlot(i);
    // True for party slots 1 through count − 1, so slot 0 does not count.
    return slot != kPartySlotEmpty && slot >= 1 && static_cast<int>(slot) <= CountPartyMembers() - 1;
}
bool InParty(int i) { return FindPartySlot(i) != kPartySlotEmpty; }
bool Entry2Home() { return Is(2, ROSTER_ACTIVE, 4); }

// A chance of p percent; p 50 with two texts is an even draw of ten.
bool Chance(int percent) { return Rand() % 100 < percent; }
// Five of the ten values of Rand() % 10 are even, so this is an even split.
bool EvenDraw() { return Rand() % 10 % 2 == 0; }
const char* EitherOf(const char* first, const char* second) { return EvenDraw() ? first : second; }

// Among the candidates, the one j likes best; equal best share the draw.
int BestLiked(int j, const std::vector<int>& candidates) {
    // Candidates are ranked by j's affinity toward each one. For example, affinities 200, 210 and
    // 210 leave two tied at 210, and one of them is drawn. No candidates gives -1.
    int best = -1;
    std::vector<int> tied;
    for (int k : candidates) {
        const int a = GetRosterAffinity(j, k);
        if (a > best) {
            best = a;
            tied.assign(1, k);
        } else if (a == best) {
            tied.push_back(k);
        }
    }
    if (tied.empty()) return -1;
    if (tied.size() == 1) return tied[0];
    return tied[static_cast<size_t>(Rand()) % tied.size()];
}

// Story entries 1-9 and entries 37-40 never take a spouse and are never taken as one.
bool PairsWithOthers(int i) {
    return !Empty(i) && Sex(i) != 0 && Eligible(i) && !(i >= 1 && i <= 9) && !(i >= 37 && i <= 40);
}
// Only entries 2-6 are excluded from loving. The hero and entries 1 and 7-9 may love if eligible.
bool LovesOthers(int i) { return !Empty(i) && Sex(i) != 0 && Eligible(i) && !(i >= 2 && i <= 6); }

// Set by Named: the fate text being built names a character of the story.
bool gFateNamesSomeone = false;

// Only the first ■ is replaced. The flag is set even when the text has no mark.
std::string Named(const char* text, int index) {
    gFateNamesSomeone = true;
    std::string out(text);
    const std::string mark = "■";
    const size_t at = out.find(mark);
    if (at != std::string::npos) out.replace(at, mark.size(), GetRosterNameForEnding(index));
    return out;
}

// The first story entry 4-9 (not 6, not `self`) whose cause is 2 or 3.
int FirstMissing(int self) {
    // Checks entries 4, 5, 7, 8 and 9 in that order, skipping self.
    for (int i = 4; i <= 9; ++i)
        if (i != 6 && i != self && (Cause(i) == 2 || Cause(i) == 3)) return i;
    return -1;
}

const char* NobodySaw(int i) {
    return IsFemale(i) ? "その後、彼女を見たものはいない。" : "その後、彼を見たものはいない。";
}

// If entry 2 is not home, the hero's line names the first missing character. If it is home, a male
// hero wed to 4 or 5, or a female hero wed to 7 or 8, gets a fixed line. Every other case falls
// through to the general lines.
std::string HeroFate() {
    const int h = gEndingFates.spouse[0];
    if (!Entry2Home()) {
        const int i = FirstMissing(-1);
        if (i >= 0) return Named("■の消息をたどる。", i);
    } else if (IsMale(0)) {
        if (h == 4) return "②と共に、国の再興の為、日夜奮闘している。";
        if (h == 5) return "③と共に、国の再興の為、日夜奮闘している。";
    } else {
        if (h == 7) return "⑫と共に、国の再興の為、日夜奮闘している。";
        if (h == 8) return "⑬と共に、国の再興の為、日夜奮闘している。";
    }
    // kNoFate is tested first, so State never reads roster index kNoFate.
    if (h == kNoFate || State(h) != ROSTER_ACTIVE) return "⑥にて、今日も剣術の鍛練に余念がない。";
    if (EvenDraw()) return "★⑥にて、⑧と幸せに暮らす。";
    return IsMale(0) ? "⑧を妻とし、★⑥にて暮らす。" : "⑧を夫とし、★⑥にて暮らす。";
}

std::string RoyalFate(int i) {
    // The checks run in order: killed in an attack (entry 3 has its own wording), then illness,
    // then cause 2 death, then state 2.
    if (Is(i, 1, 1)) return i == 3 ? "④の襲撃をうけ、⑤にて死去。" : "④の襲撃をうけ、⑤にて戦死。";
    if (Is(i, 6, 10)) return "⑤にて、病に倒れ死去。";
    if (Is(i, 1, 2)) return "★⑨にて、死去。";
    if (State(i) == 2) return Cause(i) == 2 ? "未だ、消息は不明。" : "⑤にて、健在。";
    return "⑤にて、健在。";
}

// Causes 12, 11 and 13 of a fallen story character; empty for others.
std::string FallenStoryFate(int i) {
    // An active character with cause 14 survives its wounds. Only state 1 with causes 12, 11 or 13
    // gives a death line. Anything else is empty, so callers go on to their own cases.
    if (Is(i, ROSTER_ACTIVE, 14)) return "④との戦いで負った傷も癒え、⑤にて健在。";
    if (State(i) == 1) {
        if (Cause(i) == 12) return "④との戦いで戦死。";
        if (Cause(i) == 11) return "★⑦にて、死去。";
        if (Cause(i) == 13) return "④との戦いで犠牲となり死去。";
    }
    return "";
}

std::string CompanionFate(int i) {
    const bool wife = i == 4 || i == 5;
    // A companion without its own portrait gets only a rescued or missing line, decided by whether
    // entry 2 is home.
    if (!HasOwnPortrait(i)) return Entry2Home() ? "後日、救出される。" : "未だ、消息は不明。";
    if (std::string fallen = FallenStoryFate(i); !fallen.empty()) return fallen;
    if (Entry2Home()) {
        if (Is(i, 2, 2)) return "後日、救出される。";
        if (gEndingFates.spouse[0] != i) return "⑤にて、健在。";
        if (wife) return EitherOf("①の妻となり、その良妻ぶりは国民の評判となった。", "①の妻となり、幸せな毎日をおくっている。");
        return EitherOf("①を妻に迎え、その英雄譚は国民の評判となった。", "①を妻に迎え、幸せな毎日をおくっている。");
    }
    if (Is(i, 2, 2)) return "未だ、消息は不明。";
    // Searches for the first other missing story character. The companion's own index is skipped.
    if (const int k = FirstMissing(i); k >= 0) return Named("■を捜して、今日も国中をさまよっている。", k);
    return "⑤にて、健在。";
}

std::string Entry9Fate() {
    if (std::string fallen = FallenStoryFate(9); !fallen.empty()) return fallen;
    // With entry 2 home, entry 9 is always rescued, whatever its state.
    if (Is(9, 2, 2)) return Entry2Home() ? "後日、救出される。" : "未だ、消息は不明。";
    return Entry2Home() ? "後日、救出される。" : "⑤にて、健在。";
}

bool TypeIn(int type, std::initializer_list<int> types) {
    for (int t : types)
        if (t == type) return true;
    return false;
}

// Deaths come first. Next, a character outside the party with no spouse or love gets the vanished
// line. Pairings follow: "wed" needs both partners active. Then come the type-based chances, the
// fixed type lines, the male wandering or training chances, a 20% vanish, and finally draws by
// family.
std::string OrdinaryFate(int i) {
    if (State(i) == 1 && Cause(i) == 12) return "④との戦いで戦死。";
    if (State(i) == 1 && Cause(i) == 11) return "★⑦にて、戦死。";
    const int spouse = gEndingFates.spouse[i];
    const int love = gEndingFates.love[i];
    if (!InParty(i) && spouse == kNoFate && love == kNoFate) return NobodySaw(i);
    const bool wed = spouse != kNoFate && State(i) == ROSTER_ACTIVE && State(spouse) == ROSTER_ACTIVE;
    if (IsMale(i)) {
        if (wed) return EitherOf("★⑥にて、⑧と幸せに暮らす。", "⑧を妻とし、★⑥に暮らす。");
        // A male whose love is active, or in any state other than gone, falls through to the type
        // lines.
        if (love != kNoFate && State(love) == ROSTER_GONE) return "⑪を捜して、今日も各地をさまよっている。";
    }
    if (IsFemale(i)) {
        if (wed) return EitherOf("★⑥にて、⑧と幸せに暮らす。", "⑧の妻となり、幸せな毎日をおくっている。");
        // Traits bit 2 decides waiting versus searching when the love is gone. Bit 16 decides the
        // religious line when the love is dead. Other states fall through.
        if (love != kNoFate) {
            const int bits = FlagBits(i);
            if (State(i) == ROSTER_ACTIVE && State(love) == ROSTER_ACTIVE) return "⑪を慕っていた彼女は、一人寂しく⑥に暮らす。";
            if (!(bits & 2) && State(love) == ROSTER_GONE) return "⑪を慕っていた彼女は、⑥にて帰りを待つ。";
            if ((bits & 2) && State(love) == ROSTER_GONE) return "⑪を捜して、今日も各地をさまよっている。";
            if ((bits & 16) && State(love) == 1) return "⑪に生涯の愛を誓った彼女は、後に、聖職についた。";
            if (!(bits & 16) && State(love) == 1) return "⑪を慕っていた彼女は、一人寂しく⑥に暮らす。";
        }
    }
    const int type = Type(i);
    // Chance draws only when the type matches, so types in two groups get two tries. For example,
    // type 109 has 20% for the temple group, and if that fails, 70% for the lake.
    if (TypeIn(type, {255, 280}) && Chance(50))
        return EitherOf("⑥の酒場にて、今日も働く。", "特技を活かし、⑥の酒場で華を咲かせている。");
    if (TypeIn(type, {109, 275, 283, 333, 334}) && Chance(20)) {
        // A draw of 0-89 splits into thirds: below 30 is the temple, 60 and above is the fortune
        // teller, and 30-59 is the house of magic.
        const int draw = Rand() % 90;
        if (draw < 30) return "亡くなった仲間を憂い、◎⑥の神殿にて神の子となる。";
        if (draw >= 60) return "☆⑥にて占い師の弟子となり、魔法の研究に余念がない。";
        return "☆⑥の魔術の館にて、人々の為に尽くしている。";
    }
    if (TypeIn(type, {54, 132, 206, 258, 266, 281, 338}) && Chance(20))
        return IsFemale(i) ? "⑥に暮らす彼女は、子供達に囲まれ、冒険談に忙しい毎日。"
                           : "⑥に暮らす彼は、子供達に囲まれ、冒険談に忙しい毎日。";
    if (TypeIn(type, {7, 25, 88, 123, 149, 250, 252, 263, 264, 271, 273, 274, 284, 286, 324, 327, 328, 336, 337, 342,
                      343}) &&
        Chance(70))
        return EitherOf("故郷の森に帰り、平穏な生活を営んでいる。", "故郷の森に帰り、静かに暮らす。");
    if (TypeIn(type, {109, 125, 197, 255, 262, 269, 334}) && Chance(70))
        return EitherOf("故郷の湖に帰り、平穏な生活を営んでいる。", "故郷の湖に帰り、静かに暮らす。");
    if (TypeIn(type, {35, 164, 254, 259, 270, 282, 289}) && Chance(70))
        return EitherOf("故郷の山に帰り、平穏な生活を営んでいる。", "故郷の山に帰り、静かに暮らす。");
    if (TypeIn(type, {253, 260, 277, 279, 339}) && Chance(20)) return "⑥を去った後、⑦にて消息を絶つ。";
    if (type == 243 && Chance(50)) return "さらなる高みを目指し、今日も自己の鍛錬を続ける。";
    // These types have fixed lines with no chance involved.
    switch (type) {
    case 244: return "魔法の研究のために各地を渡り歩き、偉大な精霊使いとしてその名を広めた。";
    case 245: return NobodySaw(i);
    case 246: return "気高き王となり、全てのドラゴンを従える。";
    case 249: return "ブルーベルの花の前で、今日も平和に暮らしている。";
    case 344:
    case 345: return "仲間を探すため、故郷の町を後に旅をする。";
    case 380: return "その後、彼女を見たものはいない。";
    case 381: return "もう一つの黒き刃を求め、何処かへと飛び去った。";
    case 382: return "故郷の森へと帰り、森の番人として暮らす。";
    default: break;
    }
    if (IsMale(i) && !TypeIn(type, {54, 256, 329, 338}) && Chance(20))
        return EitherOf("④の残党を撲滅すべく国中を渡り歩く。", "その後も、冒険を求めて旅をする。");
    if (IsMale(i) && !TypeIn(type, {54, 83, 132, 206, 326, 338}) && Chance(30))
        return "⑥に暮らす彼は、今日も己の腕を磨いている。";
    if (Chance(20)) return NobodySaw(i);
    // Only families 0 and 1 get the settled lines. Other families fall back to the vanished line.
    if (Eligibility(i) == 0 || Eligibility(i) == 1) {
        const int draw = Rand() % 90;
        if (draw < 30) return "⑥にて、健在。";
        if (draw >= 60) return "⑥にて、平穏に暮らす。";
        return "⑥に、身を落ち着ける。";
    }
    return NobodySaw(i);
}

}  // namespace

// For example, code 249 gives roster 7. Every code outside the four companion codes is its own
// roster index, 0 included.
int FateRosterIndex(int code) {
    for (int k = 0; k < 4; ++k)
        if (code == kCompanionCodes[k]) return kCompanions[k];
    return code;
}

void ApplyRelicOutcome() {
    int relic = -1;
    // The relic is the first of 2, 3, 4, 1, 0 that FirstRelicIs accepts. If none is found, the
    // relic stays -1 and nothing changes.
    for (int k : {2, 3, 4, 1, 0})
        if (FirstRelicIs(k)) {
            relic = k;
            break;
        }
    auto setCause = [](int i, uint8_t cause) { GetRosterEntry(i)->subState = cause; };
    if (relic == 0 || relic == 1) {
        if (Cause(2) == 6 || Cause(2) == 7) setCause(2, 4);
        if (Cause(3) == 7) setCause(3, 4);
        if (Cause(6) == 7) setCause(6, 4);
    } else if (relic >= 2) {
        // Must run before the loop below, which rewrites companion 4's cause 5 to 4 and would hide
        // it.
        if (Cause(4) == 5) gCompanion4Rescue = 5;
        for (int i : {3, 4, 5})
            if (Cause(i) == 5) setCause(i, 4);
    }
}

// Requires entry 2 active, entry 3 active or entry 6 active without cause 8, and entries 4, 5, 7,
// 8 and 9 each active or empty. A male hero picks from 4/5 and a female hero from 7/8.
int ChooseHeroSpouse() {
    if (State(2) != ROSTER_ACTIVE) return -1;
    if (!(State(3) == ROSTER_ACTIVE || (State(6) == ROSTER_ACTIVE && Cause(6) != 8))) return -1;
    for (int i : {4, 5, 7, 8, 9})
        if (State(i) != ROSTER_ACTIVE && State(i) != ROSTER_EMPTY) return -1;
    const int first = IsMale(0) ? 4 : 7;
    const int second = first + 1;
    const bool a = State(first) == ROSTER_ACTIVE, b = State(second) == ROSTER_ACTIVE;
    int chosen = -1;
    // With both active, the first is chosen unless its cause is 5. For example, a male hero with 4
    // (cause 5) and 5 gets 5 and story flag 17.
    if (a && b)
        chosen = Cause(first) == 5 ? second : first;
    else if (a)
        chosen = first;
    else if (b)
        chosen = second;
    if (chosen >= 0) SetStoryFlag(16 + CompanionSlot(chosen));
    return chosen;
}

int IsHeroPromised() {
    const bool c4 = Is(4, 4, 4), c5 = Is(5, 4, 4);
    if (Entry2Home()) return c4 || (c5 && (Cause(4) == 5 || gCompanion4Rescue == 5)) ? 1 : 0;
    const bool away4 = Is(4, 2, 2) || Is(4, 3, 3), away5 = Is(5, 2, 2) || Is(5, 3, 3);
    return (c4 && away5) || (c5 && away4) ? 1 : 0;
}

void WorkOutFates() {
    // Fills every byte of spouse, love and chosen with kNoFate before any pairing.
    std::memset(&gEndingFates, kNoFate, sizeof gEndingFates);
    // The return value is ignored. The loop reads story flags 16-19 instead, so any of those flags
    // already set also pairs its companion.
    ChooseHeroSpouse();
    for (int k = 0; k < 4; ++k) {
        if (!TestStoryFlag(16 + k)) continue;
        const int c = kCompanions[k];
        gEndingFates.spouse[0] = static_cast<uint8_t>(c);
        gEndingFates.spouse[c] = 0;
        gEndingFates.chosen[0] = gEndingFates.chosen[c] = 1;
    }
    const bool promised = IsHeroPromised() != 0;
    // Only spouse[j] and chosen[k] are written. k cannot be picked again, but may still pick its
    // own spouse when its turn comes. Taken roster indexes are skipped as j.
    for (int j = 0; j < kRosterCount; ++j) {
        if (gEndingFates.spouse[j] != kNoFate || !PairsWithOthers(j)) continue;
        std::vector<int> candidates;
        for (int k = 0; k < kRosterCount; ++k) {
            if (k == j || !PairsWithOthers(k) || Sex(k) == Sex(j) || gEndingFates.chosen[k] != kNoFate) continue;
            if (GetRosterAffinity(k, j) < kAffinityForLove || GetRosterAffinity(j, k) < kAffinityForLove) continue;
            // While the hero is promised, no one may take the hero as spouse.
            if (k == 0 && promised) continue;
            candidates.push_back(k);
        }
        const int k = BestLiked(j, candidates);
        if (k < 0) continue;
        gEndingFates.spouse[j] = static_cast<uint8_t>(k);
        gEndingFates.chosen[k] = 1;
    }
    // Loves are one-way and not exclusive: several characters may love the same k.
    for (int j = 0; j < kRosterCount; ++j) {
        if (!LovesOthers(j)) continue;
        std::vector<int> candidates;
        for (int k = 0; k < kRosterCount; ++k)
            if (k != j && LovesOthers(k) && Sex(k) != Sex(j) && GetRosterAffinity(j, k) >= kAffinityForLove)
                candidates.push_back(k);
        const int k = BestLiked(j, candidates);
        if (k >= 0) gEndingFates.love[j] = static_cast<uint8_t>(k);
    }
    ClearEpilogueLinks();
    // The epilogue links mirror every spouse and love, with unset entries left cleared.
    for (int i = 0; i < kRosterCount; ++i) {
        if (gEndingFates.spouse[i] != kNoFate) gEpilogueLinks.firstPartner[i] = static_cast<int8_t>(gEndingFates.spouse[i]);
        if (gEndingFates.love[i] != kNoFate) gEpilogueLinks.secondPartner[i] = static_cast<int8_t>(gEndingFates.love[i]);
    }
}

std::vector<uint8_t> BuildFateSequence() {
    std::vector<uint8_t> codes;
    // Story entries 1-9 are listed, except empty ones, entry 6 with cause 8, and entry 3 unless 6
    // is empty or 3's state is neither 1 nor 6.
    for (int i = 1; i <= 9; ++i) {
        if (Empty(i)) continue;
        if (i == 6 && Cause(6) == 8) continue;
        if (i == 3 && !(Empty(6) || (State(3) != 1 && State(3) != 6))) continue;
        codes.push_back(static_cast<uint8_t>(i));
    }
    for (int k = 0; k < 4; ++k) {
        const int c = kCompanions[k];
        // Only companions that lost their own portrait are listed here, under their companion
        // codes. The ones with their own portrait were already listed above by roster index.
        if (Empty(c) || HasOwnPortrait(c)) continue;
        if (InPartyAfterHero(c)) codes.push_back(static_cast<uint8_t>(kCompanionCodes[k]));
        if (GetRosterEntry(c)->stamp != 0) codes.push_back(static_cast<uint8_t>(kCompanionCodes[k]));
    }
    for (int i = 10; i <= 36; ++i) {
        if (Empty(i)) continue;
        if (InPartyAfterHero(i) || GetRosterEntry(i)->stamp != 0) codes.push_back(static_cast<uint8_t>(i));
    }
    // The hero (code 0) always comes last, followed by the end marker.
    codes.push_back(0);
    codes.push_back(kFateCodeEnd);
    return codes;
}

namespace {

std::string FateTextOf(int code) {
    const int i = FateRosterIndex(code);
    // A companion code leads to the ordinary fate of the roster index it maps to.
    if (code != i) return OrdinaryFate(i);
    switch (i) {
    case 0: return HeroFate();
    case 1: return "⑩にて、①の正義の刃に倒れる。";
    case 2:
    case 3:
    case 6: return RoyalFate(i);
    case 4:
    case 5:
    case 7:
    case 8: return CompanionFate(i);
    case 9: return Entry9Fate();
    default: return OrdinaryFate(i);
    }
}

}  // namespace

std::string FateText(int code, bool* named) {
    // Clearing the flag first means *named reflects only this text.
    gFateNamesSomeone = false;
    std::string text = FateTextOf(code);
    if (named) *named = gFateNamesSomeone;
    return text;
}

std::string FateLineAsShown(std::string_view expanded, bool named, const std::vector<std::string_view>& names) {
    // A text that names someone is first broken at phrase points with the given names kept whole,
    // then wrapped. Both steps use kFateLineBytes.
    if (!named) return WrapTextKeepingClosingMarks(expanded, kFateLineBytes);
    return WrapTextKeepingClosingMarks(BreakAtPhrases(expanded, kFateLineBytes, WindowWrap::kKeepingClosingMarks, names),
                                       kFateLineBytes);
}

int IsFateDeath(int code) {
    const int i = FateRosterIndex(code);
    // Deaths are state 6 with cause 10, or state 1 with cause 1, 2, 11 or 12. Causes 11 and 12 do
    // not count for companions 4 and 5 without their own portrait.
    if (State(i) == 6) return Cause(i) == 10 ? 1 : 0;
    if (State(i) != 1) return 0;
    const int cause = Cause(i);
    if (cause == 1 || cause == 2) return 1;
    if (cause != 11 && cause != 12) return 0;
    return (i == 4 || i == 5) && !HasOwnPortrait(i) ? 0 : 1;
}

int FatePortraitNumber(int code) {
    const int i = FateRosterIndex(code);
    // A companion with cause 3 shown by its own index uses its true appearance. Appearances 387,
    // 388 and 389 are shown with other movies.
    if (code == i && CompanionSlot(i) >= 0 && Cause(i) == 3) return GetRosterEntry(i)->trueAppearance;
    const int n = Portrait(i);
    if (n == 387) return 286;
    if (n == 388) return 284;
    if (n == 389) return 375;
    return n;
}

std::string FatePortraitPath(int code) {
    char path[40];
    // Only the last three digits are used: appearance 387 becomes 286, giving endc286.avi.
    std::snprintf(path, sizeof path, ".\\GRAPHIC\\MOVE\\endc%03d.avi", FatePortraitNumber(code) % 1000);
    return path;
}

int SaveCompletedScenario(std::string* failure) {
    const int player = gGame.player;
    const int slot = gGame.saveSlot;
    // A bad player or slot records nothing. It reports once and gives the caller the failure text.
    if (player < 0 || player >= kPlayerCount || slot < 0 || slot >= kSlotsPerPlayer) {
        *failure = "セーブできませんでした。";
        ReportOnce("the completed scenario names no slot (player " + std::to_string(player) + ", slot " +
                   std::to_string(slot) + "); nothing is recorded");
        return 0;
    }
    SlotDirEntry& entry = gSlotDirectory[player * kSlotsPerPlayer + slot];
    // Copies of the entry and record let a failed save restore both in memory.
    const SlotDirEntry before = entry;
    PlayerRecord& record = gPlayers[player];
    const PlayerRecord was = record;
    // What the ending earns is counted before the slot is saved: the save
    // writes the record, and the slot's own copy of it, as it stands, and a
    // record lost afterwards is made again from that copy.
    const int difficulty = CurrentSlotDifficulty();
    // Raised unless it is -1; and never past the largest count, where one
    // more would turn it negative, which no record the game writes holds.
    if (record.endings[difficulty - 1] != -1 && record.endings[difficulty - 1] < INT32_MAX)
        record.endings[difficulty - 1] = record.endings[difficulty - 1] + 1;
    int32_t mastery = record.mastery;
    // Each weapon type with 100 or more uses sets its bit. For example, 150 uses of type 2 set bit
    // 4. Bits already set stay set.
    for (int type = 0; type < kWeaponMasteryTypes; ++type)
        if (record.weaponUses[slot][type] >= 100) mastery |= 1 << type;
    record.mastery = mastery;
    entry.cleared = 1;
    // The endings reached go in the same commit: what the ending unlocks
    // stands exactly when the ending does.
    if (!SaveCompletedSlot(player, slot)) {
        // The slot on disk is the one before: it is not recorded as cleared,
        // and nothing it would have counted is counted.
        entry = before;
        record = was;
        *failure = "セーブできませんでした。";
        return 0;
    }
    // (A save decided but not yet wholly in place is a save: the next start
    // finishes it, and the game goes on as it holds it.)
    WriteSlotDirectory();
    return 1;
}

// ---- The scene --------------------------------------------------------------

namespace {

constexpr int kLeftButton = 1;
constexpr int kEnterKey = 13;
constexpr int kHoldFrames = 150;  // 2.5 seconds
constexpr int kTextDepth = 5000;

// stage is the current stage and previous is the one the director last acted on. portraitFromLeft
// alternates the side each portrait enters from. musicFade counts fades, so only the newest fade
// runs. music is the track last started.
struct EndingScene {
    int16_t stage = 0;
    int16_t previous = 0;
    int portraitFromLeft = 0;
    int musicFade = 0;
    int music = -1;
};
EndingScene gEnding;

bool StageIs(int stage) { return gEnding.stage == stage; }
void SetStage(int stage) { gEnding.stage = static_cast<int16_t>(stage); }

// A stage that keeps the music of the one before does not restart it.
void StartMusic(int music) {
    if (gEnding.music == music) return;
    gEnding.music = music;
    StartSound(music, nullptr, 0);
}

void MusicFadeTask(void*) {
    // The loop stops as soon as a newer fade or MusicBackToFull bumps the counter, or the stage
    // goes negative. An uninterrupted fade takes 51 steps × 3 frames, 153 frames from 100 down to
    // 50.
    const int mine = ++gEnding.musicFade;
    for (int volume = 100; volume >= 50 && gEnding.musicFade == mine && gEnding.stage >= 0; --volume) {
        SetMusicVolume(volume);
        WaitFrames(3);
    }
}
void FadeMusic() { SpawnTask(MusicFadeTask, nullptr, nullptr, nullptr); }
void MusicBackToFull() {
    ++gEnding.musicFade;
    SetMusicVolume(100);
}

// The three pictures stay up until the scene ends.
void Backdrop(void*) {
    TitleSprites pictures;
    pictures.Picture(46220, 0, 0, 5998);
    pictures.Picture(46221, 0, 448, 6000);
    pictures.Picture(46222, 0, 704, 5998);
    while (gEnding.stage >= 0) WaitFrames(1);
}

// A movie that cannot be shown (no sprite, no file) is finished: nothing
// waits for it.
bool MovieDone(const Sprite* movie) { return !movie || movie->IsMovieFinished(); }

void EpilogueMovie(void*) {
    Sprite* movie = nullptr;
    if (CreateSprite(&movie)) {
        movie->OpenMovie(100, ".\\GRAPHIC\\MOVE\\epi_0a.avi", 0, 0, 1, 0, 0);
        movie->SetMoviePosition(212, 112);
        movie->SetDepth(kTextDepth);
    }
    // Waits one frame before checking, so the movie has a chance to start before it counts as
    // finished.
    WaitFrames(1);
    while (StageIs(ENDING_EPILOGUE_MOVIE) && !MovieDone(movie)) WaitFrames(1);
    // Moves on only if nothing else has changed the stage meanwhile.
    if (StageIs(ENDING_EPILOGUE_MOVIE)) SetStage(ENDING_TEXT);
    // It stays on its last frame behind the rolls.
    while (gEnding.stage >= 2 && gEnding.stage != ENDING_CLOSING_MOVIE) WaitFrames(1);
    DestroySprite(&movie);
}

// Scrolls the text up from y 704, a fifth of a pixel a frame, until its top
// passes 448 - 16 × lines, while the stage stays.
void RollText(std::string text, int stage, int x) {
    // For example, with 10 lines the roll ends at y 288. fifth counts down from 3520 to 1441,
    // which is 2080 frames, one pixel every five frames.
    if (text.empty()) return;
    char* heap = NewHeapText(text);
    WrapText(&heap, 48);
    const int lines = CountTextCrLf(heap) + 1;
    Sprite* sprite = nullptr;
    // Text that is empty after wrapping gets no sprite, but the roll still takes its full time.
    if (heap[0] != '\0' && CreateSprite(&sprite)) {
        sprite->PrintText(0, heap, static_cast<int>(std::strlen(heap)), x, 704);
        sprite->SetDepth(5999);
        LogShownText("ending", heap);
    }
    delete[] heap;
    const int end = 448 - 16 * lines;
    for (int fifth = 5 * 704; fifth > 5 * end && StageIs(stage); --fifth) {
        if (sprite) sprite->SetTextOffset(x, fifth / 5);
        WaitFrames(1);
    }
    DestroySprite(&sprite);
}

void EndingText(void*) {
    std::string text;
    if (ReadWholeScenarioText(gEpilogueTextNumber, &text)) {
        // Everything after the first NUL is dropped before the party-name marks are expanded.
        text = text.substr(0, text.find('\0'));
        char* heap = NewHeapText(text);
        ExpandPartyNameMarks(std::strlen(heap), &heap);
        text = heap;
        delete[] heap;
        RollText(text, ENDING_TEXT, 320);
    } else {
        // An unreadable text skips straight to the chronicle.
        ReportOnce("the ending text " + std::to_string(gEpilogueTextNumber) + " cannot be read; its roll is skipped");
    }
    if (StageIs(ENDING_TEXT)) SetStage(ENDING_CHRONICLE);
}

void ChronicleRoll(void*) {
    std::string text;
    if (ReadChronicle(&text)) RollText(text.substr(0, text.find('\0')), ENDING_CHRONICLE, 320);
    // The music fades whether or not the chronicle could be read.
    FadeMusic();
    if (StageIs(ENDING_CHRONICLE)) SetStage(ENDING_FATES);
}

// Shared by Fates, FatePortrait and FateCard as a handshake. arrived releases the card task,
// movieEnded lets the line print, done lets the portrait go, and portraitGone lets Fates drop the
// card.
struct Card {
    int code = 0;
    int arrived = 0;
    int movieEnded = 0;
    int done = 0;
    int portraitGone = 0;
};

void FatePortrait(void* argument) {
    Card* card = static_cast<Card*>(argument);
    // Sides alternate: one portrait enters from the left, the next from the right.
    const bool fromLeft = gEnding.portraitFromLeft != 0;
    gEnding.portraitFromLeft = !fromLeft;
    Sprite* movie = nullptr;
    // From the left it moves -200 → 648 at 20 pixels a frame, 43 frames with the last step
    // clamped. From the right it moves 1224 → 176 in 53 frames.
    int x = fromLeft ? -200 : 1224;
    const int target = fromLeft ? 648 : 176;
    if (CreateSprite(&movie)) {
        movie->OpenMovie(100, FatePortraitPath(card->code).c_str(), 0, 0, 0, 0, 0);
        movie->SetMoviePosition(x, 480);
        movie->SetDepth(kTextDepth);
    }
    while (x != target && StageIs(ENDING_FATES)) {
        x = fromLeft ? std::min(target, x + 20) : std::max(target, x - 20);
        if (movie) movie->SetMoviePosition(x, 480);
        WaitFrames(1);
    }
    // arrived is set even when the stage changed mid-slide, because Fates waits for it with no
    // stage check.
    card->arrived = 1;
    if (movie) {
        // Death fates and others use different movie end frames.
        movie->SetMovieEndFrame(IsFateDeath(card->code) ? 0 : 1);
        movie->PlayMovie(0);
    }
    WaitFrames(1);
    while (!MovieDone(movie) && StageIs(ENDING_FATES)) WaitFrames(1);
    card->movieEnded = 1;
    while (!card->done && StageIs(ENDING_FATES)) WaitFrames(1);
    DestroySprite(&movie);
    card->portraitGone = 1;
}

void FateCard(void* argument) {
    Card* card = static_cast<Card*>(argument);
    const int i = FateRosterIndex(card->code);
    TitleSprites texts;
    const CharaRecord& chara = Chara(i);
    // Story entries 2-9 use their ending names. Everyone else uses the personal name, bounded by
    // the field size.
    const std::string name = i >= 2 && i <= 9 ? std::string(GetRosterNameForEnding(i))
                                              : std::string(chara.personalName, strnlen(chara.personalName, sizeof chara.personalName));
    const std::string title(chara.templ.name, strnlen(chara.templ.name, sizeof chara.templ.name));
    texts.Text(name, 440, 512, kTextDepth);
    texts.Text(title, 440, 528, kTextDepth);
    std::string shown = name + "\r\n" + title;
    // Entry 1 is shown without an age.
    if (i != 1) {
        char age[kNumberTextSize];
        FormatNumberText(static_cast<int16_t>(chara.age), age, 0);
        texts.Text(std::string(age) + "歳", 440, 544, kTextDepth);
        shown += "\r\n" + std::string(age) + "歳";
    }
    LogShownText("ending", shown);
    bool named = false;
    const std::string given = FateText(card->code, &named);
    char* heap = NewHeapText(given);
    ExpandEpilogueMarks(std::strlen(heap), &heap, i);
    const CharaRecord& hero = Chara(0);
    const std::string heroName(hero.personalName, strnlen(hero.personalName, sizeof hero.personalName));
    // Its marks put a name or a place into it when they changed it.
    const std::string fate = FateLineAsShown(heap, named || given != heap, {name, heroName});
    delete[] heap;
    while (!card->movieEnded && StageIs(ENDING_FATES)) WaitFrames(1);
    Sprite* line = nullptr;
    if (CreateSprite(&line)) line->SetDepth(kTextDepth);
    LogShownText("ending", fate);
    // Two more bytes appear every 10 frames. A 60-byte line takes 30 steps, 300 frames, then is
    // held for 150.
    for (size_t shown = 0; shown < fate.size() && StageIs(ENDING_FATES);) {
        shown = std::min(fate.size(), shown + 2);
        if (line) line->PrintText(0, fate.data(), static_cast<int>(shown), 408, 576);
        WaitFrames(10);
    }
    for (int frame = 0; frame < kHoldFrames && StageIs(ENDING_FATES); ++frame) WaitFrames(1);
    DestroySprite(&line);
    card->done = 1;
}

void Fates(void*) {
    // Causes are adjusted before WorkOutFates and the fate texts read them.
    ApplyRelicOutcome();
    MusicBackToFull();
    WorkOutFates();
    const std::vector<uint8_t> codes = BuildFateSequence();
    for (uint8_t code : codes) {
        if (code == kFateCodeEnd || !StageIs(ENDING_FATES)) break;
        Card card;
        card.code = code;
        // A code whose portrait task cannot start is skipped.
        if (!SpawnTask(FatePortrait, &card, nullptr, nullptr)) continue;
        while (!card.arrived) WaitFrames(1);
        // A failed card task is marked done, so the portrait task can finish.
        if (!SpawnTask(FateCard, &card, nullptr, nullptr)) card.done = 1;
        // The card lives here: both tasks are gone before it goes.
        while (!card.done || !card.portraitGone) WaitFrames(1);
    }
    FadeMusic();
    if (StageIs(ENDING_FATES)) SetStage(ENDING_STAFF_ROLL);
}

// The two buttons of the save questions; 1 はい, 2 いいえ, 0 none yet.
class YesNoButtons {
public:
    YesNoButtons() {
        yes_ = Make(2900, 378, "はい", 416);
        no_ = Make(2901, 538, "いいえ", 576);
    }
    ~YesNoButtons() {
        DestroySprite(&yes_);
        DestroySprite(&no_);
    }
    // The mouse hit boxes cover the two buttons at y 490-517. An answer comes from a click over a
    // button or from releasing its key, and plays sound 90.
    int Poll() {
        const int mx = GetMouseX(), my = GetMouseY();
        const bool overYes = mx >= 373 && mx < 443 && my >= 490 && my < 518;
        const bool overNo = mx >= 538 && mx < 624 && my >= 490 && my < 518;
        // The buttons' keys: keypad 1 or 2, J or K, and the main-row digits
        // their key caps show.
        Light(yes_, 2900, 2922, "はい", 416, overYes || IsMenuKeyHeld(1));
        Light(no_, 2901, 2923, "いいえ", 576, overNo || IsMenuKeyHeld(2));
        const bool click = IsKeyPressed(kLeftButton);
        int answer = 0;
        if ((click && overYes) || IsMenuKeyReleased(1)) answer = 1;
        else if ((click && overNo) || IsMenuKeyReleased(2)) answer = 2;
        if (answer) StartSound(90, nullptr, -1);
        return answer;
    }

private:
    static Sprite* Make(int cell, int x, const char* label, int labelX) {
        Sprite* s = nullptr;
        if (!CreateSprite(&s)) return nullptr;
        s->Place(cell, x, 490, kTextDepth);
        s->PrintText(0, label, static_cast<int>(std::strlen(label)), labelX, 496);
        LogShownText("ending", label);
        return s;
    }
    static void Light(Sprite* s, int cell, int litCell, const char* label, int labelX, bool lit) {
        if (!s) return;
        s->SetCell(lit ? litCell : cell);
        s->PrintText(lit ? 1 : 0, label, static_cast<int>(std::strlen(label)), labelX, 496);
    }
    Sprite* yes_ = nullptr;
    Sprite* no_ = nullptr;
};

// Returns 0 once the stage is no longer the one asked about. Answers are 1 for yes and 2 for no.
int AskToSave(int stage) {
    YesNoButtons buttons;
    for (;;) {
        WaitFrames(1);
        if (!StageIs(stage)) return 0;
        if (const int answer = buttons.Poll()) return answer;
    }
}

void StaffRoll(void*) {
    MusicBackToFull();
    for (int frame = 0; frame < kHoldFrames && StageIs(ENDING_STAFF_ROLL); ++frame) WaitFrames(1);
    {
        static const char kPeace[] = "そして、平和がおとずれた。";
        TitleSprites texts;
        // x = 512 − 4 per byte centres the line on 512 when each byte is 8 pixels wide.
        texts.Text(kPeace, 512 - 4 * static_cast<int>(sizeof kPeace - 1), 448, kTextDepth);
        for (int frame = 0; frame < kHoldFrames && StageIs(ENDING_STAFF_ROLL); ++frame) WaitFrames(1);
    }
    std::vector<uint8_t> bytes;
    std::string why;
    // The file is read with a 1 MiB cap. A failure is reported, and the question still follows.
    if (ReadWholeFile(".\\Data\\Stuff.dat", &bytes, 1 << 20, &why)) {
        std::string staff(bytes.begin(), bytes.end());
        staff = staff.substr(0, staff.find('\0'));
        const size_t first = staff.find("\r\n");
        // The width for centring comes from the first line only.
        const int width = static_cast<int>(first == std::string::npos ? staff.size() : first);
        // Lines already end where the file breaks them: no wrap.
        Sprite* sprite = nullptr;
        const int lines = CountTextCrLf(staff.c_str()) + 1;
        const int x = 512 - 4 * width;
        if (!staff.empty() && CreateSprite(&sprite)) {
            sprite->PrintText(0, staff.c_str(), static_cast<int>(staff.size()), x, 704);
            sprite->SetDepth(5999);
            LogShownText("ending", staff);
        }
        const int end = 448 - 16 * lines;
        for (int fifth = 5 * 704; fifth > 5 * end && StageIs(ENDING_STAFF_ROLL); --fifth) {
            if (sprite) sprite->SetTextOffset(x, fifth / 5);
            WaitFrames(1);
        }
        DestroySprite(&sprite);
    } else {
        ReportOnce("cannot read the staff roll " + ResolveGamePath(".\\Data\\Stuff.dat") + " (" + why +
                   "); it rolls empty");
    }
    // If the stage changed during the roll, no question is asked.
    if (!StageIs(ENDING_STAFF_ROLL)) return;
    static const char kQuestion[] = "このシナリオをセーブしますか？";
    TitleSprites texts;
    texts.Text(kQuestion, 512 - 4 * static_cast<int>(sizeof kQuestion - 1), 448, kTextDepth);
    const int answer = AskToSave(ENDING_STAFF_ROLL);
    // A yes goes to the confirmation. A no skips saving: it fades the music and goes to the
    // closing movie. 0 (stage changed) does nothing.
    if (answer == 1) SetStage(ENDING_CONFIRM);
    if (answer == 2) {
        FadeMusic();
        SetStage(ENDING_CLOSING_MOVIE);
    }
}

void Confirmation(void*) {
    TitleSprites texts;
    texts.Text("このシナリオはプレイできなくなります。", 352, 448, kTextDepth);
    texts.Text("よろしいですか？", 352, 464, kTextDepth);
    const int answer = AskToSave(ENDING_CONFIRM);
    // Only a second yes reaches the save.
    if (answer == 1) SetStage(ENDING_FINAL_SAVE);
    if (answer == 2) {
        FadeMusic();
        SetStage(ENDING_CLOSING_MOVIE);
    }
}

void FinalSave(void*) {
    static const char kWait[] = "しばらくお持ちください。";
    Sprite* text = nullptr;
    if (CreateSprite(&text)) text->SetDepth(kTextDepth);
    LogShownText("ending", kWait);
    for (int frame = 0; frame < kHoldFrames; ++frame) {
        // The text switches between styles 10 and 0 every 12 frames for 150 frames, regardless of
        // the stage, before the save starts.
        if (text) text->PrintText(frame / 12 % 2 ? 10 : 0, kWait, static_cast<int>(sizeof kWait - 1), 424, 448);
        WaitFrames(1);
    }
    DestroySprite(&text);
    std::string failure;
    // A failed save shows its message for 150 frames. Every path then goes on to the closing
    // movie.
    if (!SaveCompletedScenario(&failure)) {
        TitleSprites texts;
        texts.Text(failure, 512 - 4 * static_cast<int>(failure.size()), 448, kTextDepth);
        for (int frame = 0; frame < kHoldFrames; ++frame) WaitFrames(1);
    }
    FadeMusic();
    SetStage(ENDING_CLOSING_MOVIE);
}

void ClosingMovie(void*) {
    Sprite* movie = nullptr;
    if (CreateSprite(&movie)) {
        movie->OpenMovie(100, ".\\GRAPHIC\\MOVE\\epi_0c.avi", 0, 0, 1, 0, 0);
        movie->SetMoviePosition(212, 112);
        movie->SetDepth(kTextDepth);
    }
    WaitFrames(1);
    while (StageIs(ENDING_CLOSING_MOVIE)) {
        // The movie's end, a left click or Enter ends the scene with stage -1.
        if (MovieDone(movie) || IsKeyPressed(kLeftButton) || IsKeyPressed(kEnterKey)) SetStage(-1);
        else WaitFrames(1);
    }
    DestroySprite(&movie);
}

void EndingDirector(void*) {
    for (;;) {
        // Workers are spawned only when the stage changes, so each stage spawns its workers once.
        if (gEnding.stage != gEnding.previous) {
            switch (gEnding.stage) {
            case ENDING_EPILOGUE_MOVIE:
                // Every ending begins with companion 4 not yet rescued.
                gCompanion4Rescue = 4;
                StartMusic(17);
                SpawnTask(Backdrop, nullptr, nullptr, nullptr);
                SpawnTask(EpilogueMovie, nullptr, nullptr, nullptr);
                break;
            case ENDING_TEXT: SpawnTask(EndingText, nullptr, nullptr, nullptr); break;
            case ENDING_CHRONICLE: SpawnTask(ChronicleRoll, nullptr, nullptr, nullptr); break;
            case ENDING_FATES:
                StartMusic(16);
                SpawnTask(Fates, nullptr, nullptr, nullptr);
                break;
            case ENDING_STAFF_ROLL:
                StartMusic(16);
                SpawnTask(StaffRoll, nullptr, nullptr, nullptr);
                break;
            case ENDING_CONFIRM: SpawnTask(Confirmation, nullptr, nullptr, nullptr); break;
            case ENDING_FINAL_SAVE: SpawnTask(FinalSave, nullptr, nullptr, nullptr); break;
            case ENDING_CLOSING_MOVIE:
                StartMusic(0);
                SpawnTask(ClosingMovie, nullptr, nullptr, nullptr);
                break;
            default: break;
            }
            // previous is updated after spawning, so a stage set in the same frame is seen on the
            // next pass.
            gEnding.previous = gEnding.stage;
        }
        if (gEnding.stage < 0) break;
        WaitFrames(1);
    }
    // The workers see the negative stage in their next frame.
    WaitFrames(1);
    // Control goes back to the title only after the workers had a frame to see the end.
    gGameMode = MODE_TITLE;
}

}  // namespace

int GetEndingStage() { return gEnding.stage; }

void StartEndingScene(int* runningFlag) {
    // Every scene field is reset, including the music, side and fade counters.
    gEnding = EndingScene{};
    gEnding.stage = ENDING_EPILOGUE_MOVIE;
    // If the director cannot start, the flag is cleared and the game returns to the title at once.
    if (!SpawnTask(EndingDirector, nullptr, ClearRunFlag, runningFlag)) {
        *runningFlag = 0;
        gGameMode = MODE_TITLE;
    }
}
