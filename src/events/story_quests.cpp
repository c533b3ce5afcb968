/*
 * Runs the scenes and checks of story quests 2 to 6: the spirits' blessing, the poison smoke, the
 * young dragon's awakening, the fairies' companion and the untameable beast. Each quest keeps its
 * member, counters and stage in the shared gStoryQuest record, and some checks also read
 * gGame.storyQuestType. Callers ask an Is...Due, Check... or Get...Encounter function first and
 * then play the matching scene. Most scenes end by clearing the quest member and calling
 * CloseQuest. The fairy talk only moves quest 5 to stage 2, and the poison scene keeps its quest
 * open when the member was still standing. Quest 5's two field scenes run as tasks through
 * RunSceneTask, which autosaves when a scene ends.
 */
#include "events/story_quests.h"

#include <cstring>
#include <string>

#include "battle/battle_figures.h"
#include "battle/battle_kind.h"
#include "battle/battle_state.h"
#include "battle/battle_units.h"
#include "battle/battle_visuals.h"
#include "events/event_records.h"
#include "events/story_quest.h"
#include "events/story_stage.h"
#include "field/enemy_groups.h"
#include "field/field_state.h"
#include "field/field_view.h"
#include "field/wandering_groups.h"
#include "gamedata/chara.h"
#include "gamedata/chara_create.h"
#include "gamedata/equipment.h"
#include "gamedata/game_record.h"
#include "gamedata/item_instances.h"
#include "gamedata/item_lists.h"
#include "gamedata/item_tables.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "meta/chronicle.h"
#include "meta/save_slots.h"
#include "meta/system_data.h"
#include "platform/cp932.h"
#include "platform/game_rand.h"
#include "platform/sound_manager.h"
#include "platform/task.h"
#include "ui/menu_choice.h"
#include "ui/message_window.h"
#include "ui/phrase_breaks.h"
#include "ui/text_marks.h"
#include "worldgen/place_records.h"
#include "worldgen/world_map.h"

namespace {

constexpr int kEventMusic = 12;
constexpr int kSmokePicture = 3316;
constexpr int kDragonType = 228;
constexpr int kBeastType = 263;
constexpr int kBeastTrueForm = 382;
constexpr int kFairyType = 249;
constexpr int kFirstStone = 263;
constexpr int kDarkFang = 480;
// Indexed by element 0-3, the same order as action categories 20-23 and the spirits' lines;
// kSpiritGifts[e] is the spell given for spirit kSpiritTypes[e].
constexpr int kSpiritTypes[4] = {230, 231, 232, 233};
constexpr int kSpiritGifts[4] = {57, 58, 59, 60};

// Only PlayBeastScene sets this, around its own battle; GetBeastQuestTarget and CheckBeastCalmed
// read it.
int gBeastBattle = 0;  // the beast's own battle runs
// Set by CheckBeastCalmed once the beast's HP drops below a fifth; PlayBeastScene reads it after
// the battle, then clears it.
int gBeastCalmed = 0;

// The spirits' blessing waits while the quest member holds one of these roster indexes.
bool IsExcluded(int index) { return index == 4 || index == 5 || index == 7 || index == 8 || index == 9; }

// A negative index such as kNoQuestMember counts as out of the party without asking FindPartySlot.
bool InParty(int index) { return index >= 0 && FindPartySlot(index) != kPartySlotEmpty; }

// Null outside the roster, so every scene checks the result before it uses the record.
CharaRecord* QuestChara(int index) { return index >= 0 && index < kRosterCount ? GetRosterChara(index) : nullptr; }

std::string NameOf(const CharaRecord* rec) {
    if (!rec) return "";
    // A personal name, when set, wins over the template name.
    const char* name = rec->personalName[0] ? rec->personalName : rec->templ.name;
    return std::string(Cp932FieldText(name, kCharaNameSize));
}

// The mark is replaced in a heap copy of the text; the result is copied out and the buffer freed.
std::string Replace(const std::string& text, const char* mark, const std::string& by) {
    char* heap = NewHeapText(text);
    ReplaceMarkInText(std::strlen(heap), &heap, mark, by.c_str());
    std::string out = heap;
    delete[] heap;
    return out;
}

void MarkSeen(const CharaRecord* rec) {
    if (rec) MarkZukanSeen(rec->templ.type, rec->templ.appearance);
}

// A fixed line, as the window wraps it.
void Narrate(const std::string& text) { SpeakAndConfirm(nullptr, text.c_str(), nullptr, 3, 0); }
// A line with the name for every ●, broken at its phrases where the name
// would make the window cut a word.
void NarrateNamed(const std::string& text, const std::string& name) {
    SpeakAndConfirm(nullptr, SpokenLine(nullptr, text, name.c_str()).c_str(), nullptr, 3, 0);
}
// A voice from nowhere, in the balloon below the top bar: fixed lines.
void Voice(const std::string& text) { SpeakAndConfirm(nullptr, text.c_str(), nullptr, 2, 1); }
// A party member speaks in window style 1 at its slot plus one; outside the party the line falls
// back to the narrator's style 3.
void SpeakAsMember(int index, const std::string& text) {
    const uint32_t slot = FindPartySlot(index);
    SpeakAndConfirm(nullptr, SpokenLine(QuestChara(index), text).c_str(), nullptr, slot == kPartySlotEmpty ? 3 : 1,
                    slot == kPartySlotEmpty ? 0 : static_cast<int>(slot) + 1);
}

// The quest ends for the game.
void CloseQuest() {
    gStoryQuest.finished = 1;
    gGame.storyQuestClosed = 1;
}

// Counts the occupied spell slots, 0 to 3.
int FilledSpellSlots(const CharaRecord* rec) {
    int n = 0;
    for (int k = 0; k < 3; ++k) n += rec->spellScroll[k] != kEmptySlot ? 1 : 0;
    return n;
}

// The ids taken out of the slots are dropped, not stored.
void EmptySpellSlots(int index) {
    for (int k = 0; k < 3; ++k) TakeRosterSlot(index, SLOT_SPELL1 + k);
}

// A number alone does not tell a Weapon.dat entry from an item.dat one, so the kind must also be a
// weapon kind.
bool BagHoldsWeapon(int number) {
    for (int k = 0, count = BeginBagList(); k < count; ++k)
        if (GetItemNumber(BagListAt(k)) == number && IsWeaponKind(GetItemKind(BagListAt(k)))) return true;
    return false;
}

}  // namespace

bool StoryQuestOfType(int type) { return IsStoryQuestRunning() && gStoryQuest.type == type; }

// --- The spirits' blessing ------------------------------------------------------------

void CountElementAction(int category) {
    if (!StoryQuestOfType(2) || category < 20 || category > 23) return;
    StoryQuest& q = gStoryQuest;
    const int element = category - 20;
    if (q.q2Elements[element] < kStoryQuestCountCap) q.q2Elements[element] = q.q2Elements[element] + 1;
    for (int e = 0; e < 4; ++e) {
        if (q.q2Elements[e] <= 9) continue;
        bool known = false;
        int free = -1;
        // The scan runs from slot 2 down, so free ends on the lowest empty slot.
        for (int k = 2; k >= 0; --k) {
            if (q.q2Spirits[k] == kSpiritTypes[e]) known = true;
            if (q.q2Spirits[k] == -1) free = k;
        }
        if (!known && free >= 0) q.q2Spirits[free] = kSpiritTypes[e];
    }
}

void CountElementActionOfSpirit(int spirit) {
    if (spirit >= 0 && spirit < 4) CountElementAction(20 + spirit);
}

// Due only when all three spirit slots are filled and the member is in the party, not travelling
// and not excluded.
bool IsSpiritsBlessingDue() {
    if (!StoryQuestOfType(2) || gGame.storyQuestType != 2) return false;
    StoryQuest& q = gStoryQuest;
    const int member = q.q2Member;
    if (member < 0) return false;
    if (!InParty(member)) {
        // A member who left the party loses the quest for good here.
        q.q2Member = kNoQuestMember;
        return false;
    }
    if (GetRosterEntry(member)->state == ROSTER_TRAVEL || IsExcluded(member)) return false;
    for (const auto& spirit : q.q2Spirits)
        if (spirit < 0) return false;
    return true;
}

void PlaySpiritsScene() {
    StoryQuest& q = gStoryQuest;
    const int member = q.q2Member;
    CharaRecord* rec = QuestChara(member);
    if (!rec) return;
    // Copied in slot order, so stage place k+1 and spell slot k hold the same spirit.
    const int cast[3] = {q.q2Spirits[0], q.q2Spirits[1], q.q2Spirits[2]};
    const int stage = StageStoryCast(cast, 3);
    StartSound(kEventMusic, nullptr, 0);
    static const char* const kLines[4] = {"熱き炎の心を知る者よ。", "清らかな水の心を持つ者よ。",
                                          "気まぐれな風の心を理解する者よ。", "穏やかな地の心に触れし者よ。"};
    for (int place = 1; place <= 3; ++place) {
        const int spirit = cast[place - 1] - kSpiritTypes[0];
        if (spirit >= 0 && spirit < 4) SayOnStage(place, kLines[spirit]);
        MarkSeen(StoryStageActor(place));
    }
    SayOnStage(1, "私達の力をあなたに貸し与えましょう。私達は常にあなたと共に…。");
    ChronicleElementalist(member);
    RebuildCharaAsType(rec, 244, 0, REBUILD_KEEP_GENDER);
    // What the new form may not hold goes before the spirits' gifts come:
    // the gifts are the form's own.
    TakeQuestItems(member, 2);
    // Each spirit's spell goes into the spell slot matching that spirit's place in the cast.
    for (int k = 0; k < 3; ++k) {
        const int spirit = cast[k] - kSpiritTypes[0];
        if (spirit >= 0 && spirit < 4) PutRosterSlot(member, SLOT_SPELL1 + k, kSpiritGifts[spirit]);
    }
    RecalcCharaStats(rec);
    MarkSeen(rec);
    SpeakAsMember(member, "……感じる②…精霊達の息吹…新しい力を！");
    EndStoryStage(stage);
    q.q2Member = kNoQuestMember;
    CloseQuest();
}

// --- The poison smoke ---------------------------------------------------------------

bool IsPoisonSmokeDue() {
    if (!StoryQuestOfType(3)) return false;
    const int member = gStoryQuest.q3Member;
    const CharaRecord* rec = QuestChara(member);
    if (!rec || !InParty(member) || rec->exp <= 999) return false;
    int h = 5 * (gStoryQuest.q3Actions + 2 * FilledSpellSlots(rec)) + rec->templ.level;
    if (h > 50) h = 50;
    return Rand() % 100 < h;
}

void PlayPoisonScene(int unit, CharaRecord* chara) {
    StoryQuest& q = gStoryQuest;
    const int member = q.q3Member;
    CharaRecord* rec = QuestChara(member);
    if (!rec) return;
    (void)chara;
    const std::string name = NameOf(rec);
    // HP is read before the rebuild, which changes the stats.
    const bool standing = rec->curStats[STAT_HP] > 0;
    Narrate("死神の鎌から怪しい煙が溢れ出した。");
    // A female member with a non-zero formState takes the longer branch and becomes type 380;
    // anyone else becomes type 245.
    const bool maiden = rec->templ.gender == GENDER_FEMALE && rec->formState != 0;
    if (maiden) {
        NarrateNamed("毒の煙が●の身体を覆いつくした", name);
        Narrate("煙に身体の毒が溶け込んでゆく……");
    }
    if (unit >= 0 && IsValidUnit(unit)) PlayUnitPicture(kSmokePicture, unit);
    NarrateNamed("●はアンデッドとして蘇った！", name);
    RebuildCharaAsType(rec, maiden ? 380 : 245, 0, REBUILD_KEEP_GENDER);
    if (maiden)
        ChronicleLugart(member);
    else
        ChronicleRevenant(member);
    TakeQuestItems(member, 3);
    EmptySpellSlots(member);
    RecalcCharaStats(rec);
    if (unit >= 0 && IsValidUnit(unit)) RefreshUnitSprite(unit);
    MarkSeen(rec);
    // A member still standing is healed and the counter reset, and the quest stays open with no
    // member. A fallen member's quest closes.
    if (standing) {
        RestoreCharaFully(rec);
        q.q3Actions = 0;
        q.q3Member = kNoQuestMember;
    } else {
        q.q3Member = kNoQuestMember;
        CloseQuest();
    }
}

// --- The young black dragon ---------------------------------------------------------

int GetDragonQuestEncounter(int placeClass) {
    if (!StoryQuestOfType(4)) return kNoEncounterType;
    const int member = gStoryQuest.q4Member;
    if (member < 0) return kNoEncounterType;
    if (!InParty(member)) {
        gStoryQuest.q4Member = kNoQuestMember;
        return kNoEncounterType;
    }
    // The roll comes first, so at a listed place class 70% of checks meet an enemy, picked evenly
    // from the list. At class 7, for example, each of the five types gets 14%.
    if (Rand() % 100 < 30) return kNoEncounterType;
    static const int kClass2[] = {156, 159}, kClass3[] = {86, 157}, kClass5[] = {86, 89, 157, 160},
                     kClass6[] = {62, 153}, kClass7[] = {40, 77, 87, 159, 228}, kClass8[] = {82, 140, 205};
    const int* list = nullptr;
    int n = 0;
    switch (placeClass) {
    case 2: list = kClass2, n = 2; break;
    case 3:
    case 4: list = kClass3, n = 2; break;
    case 5: list = kClass5, n = 4; break;
    case 6: list = kClass6, n = 2; break;
    case 7: list = kClass7, n = 5; break;
    case 8: list = kClass8, n = 3; break;
    default: return kNoEncounterType;
    }
    return list[Rand() % n];
}

// Needs the overland on terrain 31 or 35, the member still a speaking dragon of type 228, at least
// one dragon-stone flag set, and the eight item.dat records from kFirstStone to kFirstStone+7 in
// the bag.
bool IsDragonAwakeningDue() {
    if (!StoryQuestOfType(4) || gFieldState.fieldKind != FIELD_OVERLAND) return false;
    const int x = gFieldState.overlandX, y = gFieldState.overlandY;
    if (!IsWorldTerrain31(x, y) && !IsWorldTerrain35(x, y)) return false;
    const int member = gStoryQuest.q4Member;
    const CharaRecord* rec = QuestChara(member);
    if (!rec || !InParty(member) || rec->templ.type != kDragonType || rec->templ.speechKind != SPEECH_SPEAKS)
        return false;
    bool anyFound = false;
    for (const auto& stone : gStoryQuest.q4DragonStones) anyFound = anyFound || stone != 0;
    if (!anyFound) return false;
    for (int k = 0; k < 8; ++k)
        if (!BagHoldsItemRecord(kFirstStone + k)) return false;
    return true;
}

void PlayDragonScene() {
    StoryQuest& q = gStoryQuest;
    const int member = q.q4Member;
    CharaRecord* rec = QuestChara(member);
    if (!rec) return;
    StartSound(kEventMusic, nullptr, 0);
    // The fang counts when it is held under either table. It decides both the voice actor (140 or
    // 77) and the new form (381 or 246).
    const bool dark = BagHoldsWeapon(kDarkFang) || BagHoldsItemRecord(kDarkFang);
    const int stage = StageStoryActor(dark ? 140 : 77, -1);
    if (dark) {
        Voice("気高き王となる資格を持ちし幼き竜よ…。\r\n今こそ、封印されし古の力を受け継ぐ時だ！\r\n目覚めよ！！");
        Narrate("その時、暗黒の牙から不気味な闇が吐き出された。");
        Narrate("八つの宝玉がその色を失い、闇に飲まれる。");
        Voice("！？\r\nなんだこの力は……\r\nまさか……！？");
        Narrate("闇はドラゴンパピーを覆い尽くし、形を変えてゆく。");
        RebuildCharaAsType(rec, 381, 0, REBUILD_KEEP_GENDER);
        Voice("よもや、黒き刃を持っていようとは……\r\n汝のその姿は王にあらず、その力は異端……\r\n破壊にのみその存在を見出す…破滅の竜…");
        Voice("だが、幸か不幸か、その半身は古の力。\r\n聖と邪、二つ力の拮抗により、汝は汝でいられる。");
        Voice("若き黒龍よ。\r\n邪悪なるその力に、飲まれることなかれ。\r\n飲まれし時、汝は全てを失い、全てを滅ぼすであろう。");
        ChronicleHellDragon();
    } else {
        Voice("王となる資格を持ちし幼き竜よ…。\r\n今こそ、封印されし古の力を受け継ぐ時だ！\r\n目覚めよ！！");
        Narrate("８個の竜石が幼竜の王冠に吸い寄せられ、辺りを眩い光が包み込んだ。");
        RebuildCharaAsType(rec, 246, 0, REBUILD_KEEP_GENDER);
        Narrate("光が収まると、８個の竜石と幼竜の王冠は音も無く崩れ去った。");
        Voice("若き竜王よ。\r\n大いなるその力に、驕ることなかれ。\r\nさぁ、行くがいい。\r\n");
        ChronicleKingDragon();
    }
    MarkSeen(rec);
    TakeQuestItems(member, 4);
    // The fifth weapon slot's item is taken and its state set to 0.
    const int32_t crown = TakeRosterSlot(member, SLOT_WEAPON1 + 4);
    if (crown >= 0) SetItemState(crown, 0);
    for (int k = 0; k < 8; ++k) {
        // Scanning from the end and stopping at the first match removes exactly one stone of each
        // number, even when the bag holds duplicates.
        for (int n = BeginBagList() - 1; n >= 0; --n) {
            const int32_t id = BagListAt(n);
            if (GetItemNumber(id) == kFirstStone + k && !IsWeaponKind(GetItemKind(id))) {
                RemoveBagItem(id);
                SetItemState(id, 0);
                break;
            }
        }
    }
    RecalcCharaStats(rec);
    EndStoryStage(stage);
    q.q4Member = kNoQuestMember;
    CloseQuest();
}

// --- The fairies' companion ---------------------------------------------------------

int GetFairyQuestEncounter() {
    const StoryQuest& q = gStoryQuest;
    if (!StoryQuestOfType(5) || q.q5Stage != 0 || !BagHoldsWeapon(kQuestItems[5]) || q.q5Member != kNoFairyMember)
        return kNoEncounterType;
    if (Rand() % 100 < 20) return kNoEncounterType;
    if (gFieldState.fieldKind != FIELD_OVERLAND) return kNoEncounterType;
    const int x = gFieldState.overlandX, y = gFieldState.overlandY;
    if (IsWorldPlain(x, y)) return 149;
    if (IsWorldTerrain33(x, y)) {
        static const int kTypes[4] = {88, 264, 273, 274};
        return kTypes[Rand() % 4];
    }
    return kNoEncounterType;
}

// Once the quest reaches stage 1 this returns true at once. At stage 0 the member's level is
// compared with the level of the Weapon.dat record for the quest 5 item, or 0 if that record is
// not read. Meeting it moves the worn item from the third weapon slot to the bag and sets stage 1.
// Falling short, for example level 18 against 20, also bags the item, but strips the member and
// clears the quest member.
bool CheckFlowerBearer() {
    StoryQuest& q = gStoryQuest;
    if (!StoryQuestOfType(5) || q.q5Stage > 1) return false;
    const int member = q.q5Member;
    CharaRecord* rec = QuestChara(member);
    if (!rec || member == kNoFairyMember) return false;
    if (q.q5Stage == 1) return true;  // ready: the watch goes on in every battle
    WeaponRecord robe{};
    const int required = GetWeaponRecord(&robe, kQuestItems[5]) ? robe.level : 0;
    const int32_t worn = GetRosterSlot(member, SLOT_WEAPON1 + 2);
    if (rec->templ.level >= required) {
        if (worn >= 0 && GetItemNumber(worn) == kQuestItems[5]) AddBagItem(TakeRosterSlot(member, SLOT_WEAPON1 + 2));
        q.q5Stage = 1;
        return true;
    }
    if (worn >= 0 && GetItemNumber(worn) == kQuestItems[5]) AddBagItem(TakeRosterSlot(member, SLOT_WEAPON1 + 2));
    StripRosterEntry(member, 0);
    q.q5Member = kNoFairyMember;
    return false;
}

// At stage 1 the fallen bearer leaves the party, the remaining slots close up, and the entry is
// set travelling with no destination. It is then healed fully.
void TakeFallenFlowerBearer(int rosterIndex) {
    StoryQuest& q = gStoryQuest;
    if (!StoryQuestOfType(5) || q.q5Stage != 1 || rosterIndex != q.q5Member) return;
    const uint32_t slot = FindPartySlot(rosterIndex);
    if (slot != kPartySlotEmpty) {
        RemovePartyMember(static_cast<int>(slot));
        CompactPartySlots();
    }
    SetRosterTravelQuiet(rosterIndex, 0, kRosterNone, kRosterNone, kRosterNone, kRosterNoTravel, kRosterNoTravel);
    if (CharaRecord* rec = QuestChara(rosterIndex)) RestoreCharaFully(rec);
}

namespace {

// True only while the member's roster entry is travelling with subState 11.
bool FairyAway() {
    const StoryQuest& q = gStoryQuest;
    const int member = q.q5Member;
    if (member == kNoFairyMember || member < 0 || member >= kRosterCount) return false;
    const RosterEntry* entry = GetRosterEntry(member);
    return entry->state == ROSTER_TRAVEL && entry->subState == 11;
}

// Compared unsigned: true only once the next day's start lies beyond the stored day start plus
// five day lengths.
bool FiveDaysPassed() {
    return static_cast<uint32_t>(gStoryQuest.q5StoredDayStart) + 5 * kDayLength < gGame.nextDayStart;
}

// The name of the stored place: the town, the dungeon, or the land of the
// overland cell.
std::string FlowerPlaceName() {
    const StoryQuest& q = gStoryQuest;
    if (q.q5FieldKind == FIELD_TOWN) return std::string(TownName(q.q5Place));
    if (q.q5FieldKind == FIELD_DUNGEON) return std::string(DungeonName(q.q5Place));
    // An overland cell with no land name gives an empty string.
    const char* land = WorldLandNameAt(q.q5X, q.q5Y);
    return land ? std::string(Cp932FieldText(land, kWorldNameSize)) : "";
}

// The stored field kind must match. A dungeon also needs the same floor, and the overland compares
// the stored place with the current world.
bool AtFlowerPlace() {
    const StoryQuest& q = gStoryQuest;
    if (q.q5FieldKind != static_cast<int32_t>(gFieldState.fieldKind)) return false;
    switch (static_cast<int>(gFieldState.fieldKind)) {
    case FIELD_DUNGEON: return q.q5Place == gFieldState.dungeonIndex && q.q5Floor == gFieldState.floor;
    case FIELD_TOWN: return q.q5Place == gFieldState.townIndex;
    default: return q.q5Place == gCurrentWorld;
    }
}

// Built once, on the first marker request, and then reused for every marker; it is not part of the
// saved record.
CharaRecord gFlowerFairy{};
bool gFlowerFairyMade = false;

}  // namespace

// Needs stage 1, the fairy away, the party on overland terrain 33 and five days passed; then 1
// roll in 10 succeeds.
int IsFairyTalkDue() {
    const StoryQuest& q = gStoryQuest;
    if (!StoryQuestOfType(5) || q.q5Stage != 1 || !FairyAway() || gFieldState.fieldKind != FIELD_OVERLAND) return 0;
    if (!IsWorldTerrain33(gFieldState.overlandX, gFieldState.overlandY) || !FiveDaysPassed()) return 0;
    return Rand() % 10 == 0 ? 1 : 0;
}

void PlayFairyTalkScene() {
    static const int kFairies[5] = {149, 149, 149, 149, 149};
    const int stage = StageStoryCast(kFairies, 5);
    StartSound(kEventMusic, nullptr, 0);
    const CharaRecord* hero = QuestChara(kHeroRosterIndex);
    // ▲ becomes the plural suffix only when the party has more than one member; with the hero
    // alone it is removed.
    const std::string party = CountPartyMembers() > 1 ? "達" : "";
    Narrate("小妖精達が集まって何やら話をしている。");
    SayOnStage(1, "ねぇねぇ、知ってる？\r\n変わった花が咲いているって話。");
    SayOnStage(2, "どんな花？");
    SayOnStage(3, "見たことのない花なんだって。\r\nとっても綺麗なんだってさ。");
    SayOnStage(4, "どこに咲いてるの？");
    SayOnStage(5, "あ、私それ見たよー。\r\n●に咲いている花でしょ？\r\n鮮やかな青色の綺麗な花だったよ。",
               FlowerPlaceName().c_str());
    SayOnStage(1, "いいなー、私も見てみたいなー。");
    SayOnStage(2, "今度みんなで見に行こうよ！");
    SayOnStage(3, "うん、行こう行こう！");
    NarrateNamed(Replace("小妖精達のお喋りはまだまだ続きそうだ。\r\n●▲は、静かにその場を立ち去った。", "▲", party),
                 NameOf(hero));
    EndStoryStage(stage);
    // Stage 2 is what GetFlowerMarker waits for.
    gStoryQuest.q5Stage = 2;
}

// Returns 1 and fills any non-null output with the stored cell and the shared fairy, only at stage
// 2 at the stored place; otherwise 0.
int GetFlowerMarker(int* x, int* y, CharaRecord** chara) {
    const StoryQuest& q = gStoryQuest;
    if (!StoryQuestOfType(5) || q.q5Stage != 2 || !AtFlowerPlace()) return 0;
    if (!gFlowerFairyMade) {
        CreateChara(kFairyType, 0, &gFlowerFairy, 1, 0);
        gFlowerFairyMade = true;
    }
    if (x) *x = q.q5X;
    if (y) *y = q.q5Y;
    if (chara) *chara = &gFlowerFairy;
    return 1;
}

// Due when the marker shows, the fairy is still away, and the party stands exactly on the stored
// cell.
int IsFlowerMeetingDue() {
    if (!GetFlowerMarker(nullptr, nullptr, nullptr) || !FairyAway()) return 0;
    int x = 0, y = 0;
    GetPartyPosition(&x, &y);
    return x == gStoryQuest.q5X && y == gStoryQuest.q5Y ? 1 : 0;
}

void PlayFlowerMeetingScene() {
    StoryQuest& q = gStoryQuest;
    const int member = q.q5Member;
    CharaRecord* rec = QuestChara(member);
    if (!rec) return;
    const std::string place = FlowerPlaceName();
    ChronicleAerial(place.c_str(), member);
    const CharaRecord* hero = QuestChara(kHeroRosterIndex);
    // The member returns as the fairy type, rebuilt at the hero's level, or 0 with no hero.
    RebuildCharaAsType(rec, kFairyType, hero ? hero->templ.level : 0, REBUILD_KEEP_GENDER);
    const CharaRecord* actor[1] = {rec};
    const int stage = StageStoryRecords(actor, 1);
    StartSound(kEventMusic, nullptr, 0);
    Narrate("１本だけ咲いている青い花の側に、一人の小妖精が佇んでいる。");
    SayByRandomMember("綺麗な青い花②…。\r\nこれがブルーベルの花④。");
    SayOnStage(1, "この花を見に来たんですか？\r\n私、この花が大好きなんです。");
    SayByRandomMember(Replace("●……？\r\n●じゃないか②！", "●", NameOf(rec)).c_str());
    SayOnStage(1, "え…？\r\nごめんなさい、私、前のことは何も覚えていないんです。\r\n気が付いたら、この花の側にいて…。");
    SayOnStage(1, "でも、あなた達のことは、なんだか懐かしい感じがします。\r\nよかったら、私も一緒に連れて行ってもらえませんか？");
    const int answer = AskOnStage("仲間にしますか？");
    bool joined = false;
    // A full party turns a yes answer into the refusal branch.
    if (answer == 1 && CountPartyMembers() < kPartySlotCount) {
        EmptySpellSlots(member);
        SeedAffinityRow(rec);
        SeedAffinityColumn(member);
        RosterEntry* entry = GetRosterEntry(member);
        entry->state = ROSTER_ACTIVE;
        entry->subState = 0;
        entry->locationKind = 0;
        // The member rejoins in the first free party slot; the quest items it may not hold are
        // then taken.
        int slot = 0;
        while (slot < kPartySlotCount && IsPartySlotUsed(slot)) ++slot;
        AddPartyMember(slot, member);
        TakeQuestItems(member, 5);
        MarkSeen(rec);
        ChronicleFlowerRejoined(member);
        joined = true;
    }
    if (!joined) {
        SayOnStage(1, "そうですか。\r\n残念ですけど、仕方ありませんね…。");
        // On refusal the third weapon slot's item goes back to a town and the member leaves the
        // roster.
        const int32_t robe = TakeRosterSlot(member, SLOT_WEAPON1 + 2);
        if (robe >= 0) ReturnItemToTown(robe);
        SetRosterGone(member, 1);
    }
    EndStoryStage(stage);
    // Joined or not, stage -1 and the closed quest end quest 5.
    q.q5Member = kNoFairyMember;
    q.q5Stage = -1;
    CloseQuest();
}

// --- The untameable beast ---------------------------------------------------------------

int GetBeastQuestEncounter(int placeClass) {
    if (!StoryQuestOfType(6) || gGame.storyQuestType != 6) return kNoEncounterType;
    if (!BagHoldsWeapon(kQuestItems[6])) {
        const int member = gStoryQuest.q6Member;
        const CharaRecord* rec = QuestChara(member);
        if (!rec || !InParty(member)) {
            gStoryQuest.q6Member = kNoQuestMember;
            return kNoEncounterType;
        }
        if (rec->templ.type != kBeastType) return kNoEncounterType;
    }
    if (placeClass != 6) return kNoEncounterType;
    return Rand() % 100 < 20 ? kBeastType : kNoEncounterType;
}

void CountBeastBattle(int battleKind) {
    // Battle kinds 5 to 8 are not counted.
    if (!StoryQuestOfType(6) || (battleKind >= 5 && battleKind <= 8)) return;
    StoryQuest& q = gStoryQuest;
    const CharaRecord* rec = QuestChara(q.q6Member);
    if (!rec || !InParty(q.q6Member) || rec->templ.type != kBeastType) return;
    // The first hundred battles tame; from then on each one wakes the wild.
    if (q.q6Battles >= 100 && q.q6Wildness < kBeastWildnessCap) q.q6Wildness = static_cast<uint8_t>(q.q6Wildness + 1);
    if (q.q6Battles < 255) q.q6Battles = static_cast<uint8_t>(q.q6Battles + 1);
}

bool IsBeastBreakOutDue() {
    if (!StoryQuestOfType(6) || gFieldState.fieldKind == FIELD_TOWN) return false;
    const CharaRecord* rec = QuestChara(gStoryQuest.q6Member);
    if (!rec || !InParty(gStoryQuest.q6Member) || rec->templ.type != kBeastType) return false;
    // Outside towns, the wildness value is the chance in percent.
    return Rand() % 100 < gStoryQuest.q6Wildness;
}

int GetBeastQuestTarget() { return gBeastBattle; }

void PlayBeastScene() {
    StoryQuest& q = gStoryQuest;
    const int member = q.q6Member;
    CharaRecord* rec = QuestChara(member);
    if (!rec) return;
    const std::string name = NameOf(rec);
    CharaRecord* leader = GetPartyChara(0);
    Narrate("懐柔の鎖は砕け散った\r\n");
    if (leader) SpeakAndConfirm(nullptr, SpokenLine(leader, name + "！！").c_str(), nullptr, 1, 1);
    NarrateNamed("●の内側から抑えられた野生が目を覚ます", name);
    SpeakAndConfirm(nullptr, SpokenLine(leader, "●はフェンリルへと姿を変え、⑳目がけて襲い掛かった！！", name.c_str()).c_str(),
                    nullptr, 3, 0);
    const int32_t chain = TakeRosterSlot(member, SLOT_WEAPON1 + 4);
    if (chain >= 0) SetItemState(chain, 0);
    HideFieldView();
    // The copy is taken before the name is cleared and the form rebuilt, so a result of 0 can
    // bring the old beast back.
    const CharaRecord before = *rec;
    rec->personalName[0] = 0;
    ChronicleFenrir();
    RebuildCharaAsType(rec, kBeastTrueForm, 0, REBUILD_KEEP_GENDER);
    const uint32_t slot = FindPartySlot(member);
    if (slot != kPartySlotEmpty) {
        RemovePartyMember(static_cast<int>(slot));
        CompactPartySlots();
    }
    int x = 0, y = 0;
    GetPartyPosition(&x, &y);
    // The beast leaves the party and fights as a still, wandering group at the party's cell,
    // holding a copy of its rebuilt record.
    const int group = SpawnEnemyGroup({GROUP_WANDERING, x, y});
    EnemyGroup* g = nullptr;
    int result = 0;
    if (GetEnemyGroup(group, &g)) {
        g->rosterIndex = kNoRosterIndex;
        g->moveState = MOVE_STILL;
        AddEnemyGroupMember(g, *rec);
        gCurrentEnemyGroup = group;
        gBeastBattle = 1;
        gBeastCalmed = 0;
        result = RunFieldBattle(0, group, 0, 1, 1, 0);
        gBeastBattle = 0;
    }
    // A result of 240, or a game over, skips the aftermath. Calming keeps the true form; a result
    // of 0 restores the saved record. Either rejoins when a slot is free, while any other result
    // makes the member leave the roster.
    if (result != 240 && !gGameOverFlag) {
        bool rejoin = false;
        if (gBeastCalmed) {
            rejoin = true;
        } else if (result == 0) {
            *rec = before;
            rejoin = true;
        }
        if (rejoin && CountPartyMembers() < kPartySlotCount) {
            int free = 0;
            while (free < kPartySlotCount && IsPartySlotUsed(free)) ++free;
            AddPartyMember(free, member);
            RestoreCharaFully(rec);
            // Only the calmed true form gives up what it may not hold.
            if (gBeastCalmed) TakeQuestItems(member, 6);
        } else if (!rejoin) {
            SetRosterGone(member, 1);
        }
    }
    // The quest closes whatever the battle's outcome.
    gBeastCalmed = 0;
    ShowFieldView();
    q.q6Member = kNoQuestMember;
    CloseQuest();
}

// Acts only in the beast's battle and only once. It looks for an opponent in the true form with HP
// above 0 and below a fifth of its maximum. With a maximum of 500, HP 99 calms it (495 < 500); HP
// 100 does not.
int CheckBeastCalmed() {
    if (!gBeastBattle || gBeastCalmed) return 0;
    for (int u = kFirstOpponentUnit; u < kFirstExtraUnit; ++u) {
        if (IsUnitSlotEmpty(u)) continue;
        const CharaRecord* rec = UnitChara(u);
        if (!rec || rec->templ.type != kBeastTrueForm) continue;
        const int hp = rec->curStats[STAT_HP], max = rec->curStats[STAT_MAX_HP];
        if (hp != 0 && hp * 5 < max) {
            gBeastCalmed = 1;
            MarkZukanSeen(kBeastTrueForm, 374);
            RunBeastBattleSpeech();
            return 1;
        }
    }
    return 0;
}

void RunBeastBattleSpeech() {
    const CharaRecord* beast = QuestChara(gStoryQuest.q6Member);
    SpeakAndConfirm(nullptr, SpokenLine(beast, "グ……ウ……").c_str(), nullptr, 2, 1);
    SpeakAndConfirm(nullptr, SpokenLine(beast, "私は…そうか……⑳⑥、すまない").c_str(), nullptr, 2, 1);
}

namespace {

// Runs a scene body as a task with the field view hidden. The completion callback autosaves and
// clears running, while this function waits one frame at a time. The job stays on this frame
// because both callbacks point at it. If the task does not spawn, there is no wait and no
// autosave.
void RunSceneTask(void (*body)()) {
    struct Job {
        void (*body)();
        int running = 1;
    } job{body};
    HideFieldView();
    if (SpawnTask([](void* a) { static_cast<Job*>(a)->body(); }, &job,
                  [](void* a) {
                      AutoSave();
                      static_cast<Job*>(a)->running = 0;
                  },
                  &job))
        while (job.running) WaitFrames(1);
    ShowFieldView();
}

}  // namespace

// Only quest 5 has this field scene.
void RunQuestFieldScene() {
    if (StoryQuestOfType(5)) RunSceneTask(PlayFairyTalkScene);
}

// Only quest 5 has this meeting scene.
void PlayQuestMeetingScene() {
    if (StoryQuestOfType(5)) RunSceneTask(PlayFlowerMeetingScene);
}
