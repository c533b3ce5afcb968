/*
 * Runs the bar and the patrons' talk for the tavern. TavernBar steps from the drink menu to the
 * drink, whose toast, mood roll, bonding and possible newcomer all follow from the chosen drink; a
 * brawl or dawn sends the keeper's line and then the bill. OrderDrink adds each drink to
 * gTavernVisit's count and bill, and PayTavernBill settles them (when leaving or after a brawl or
 * dawn), takes the gold, advances the clock and sets gSubScreenState to -1, which ends the tavern
 * task. TavernTalk draws one text from a chain of chances (a side-event rumour, a sighting, a
 * story hint, quest lore, a tip, then a fixed silence) and shows it in the chosen patron's manner
 * of speech.
 */
#include "town/tavern_bar.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "camp/sub_screen.h"
#include "events/event_queries.h"
#include "events/event_records.h"
#include "events/event_triggers.h"
#include "field/field_state.h"
#include "gamedata/conditions.h"
#include "gamedata/game_record.h"
#include "gamedata/party.h"
#include "gamedata/rand_msg.h"
#include "gamedata/roster.h"
#include "gamedata/story_flags.h"
#include "platform/cp932.h"
#include "platform/game_rand.h"
#include "platform/sprite.h"
#include "platform/task.h"
#include "platform/text_log.h"
#include "town/facilities.h"
#include "town/facility_visit.h"
#include "town/tavern.h"
#include "town/town_common.h"
#include "town/town_letters.h"
#include "town/trade.h"
#include "ui/clamped_math.h"
#include "ui/command_buttons.h"
#include "ui/message_window.h"
#include "ui/phrase_breaks.h"
#include "ui/prompt_window.h"
#include "ui/speech_marks.h"
#include "worldgen/event_table.h"
#include "worldgen/place_records.h"
#include "worldgen/world_map.h"

namespace {

constexpr int kKeeperPortrait = 3126;
// The ceiling for each side-event slot's rumour chance, in percent.
constexpr int kRumourCap = 100;
constexpr int kMoraleCap = 200;
// The town's unpaid count at or below which a short payment is forgiven; with counts 0 to 3
// forgiven, the fifth short payment gets the party thrown out.
constexpr int kUnpaidLetOff = 3;

enum BarStep : int { BAR_MENU = 0, BAR_DRINK = 1, BAR_BILL = 2, BAR_BARRED = 3, BAR_BRAWL = 4, BAR_DAWN = 5, BAR_BACK = -1 };

// Indexed by mood + 2 for moods -2 to 3; the last two go with the brawl injuries.
const char* const kMoodTexts[6] = {"踊っているやつがいる", "誰かが歌を歌い始めた", "みんな陽気に飲んでいる",
                                   "周りが静かになった",   "奥で誰かが暴れている", "周りで乱闘が始まった"};
// Index 0 is for a lone hero, and 1 is for a party; Drink keeps each of these to its case.
const char* const kToasts[5] = {"さあ！①のおごり④！飲んで③！", "さあ！①たちのおごり④！飲んで③！",
                                "今夜は、パ～ッと⑱！", "みんな！どんどん飲んで③！", "⑫！いい酒⑩。"};

struct Patron {
    const char* header;
    int style;
};
// Each patron's header line and the speech style their words are given in; TavernTalk picks one
// with the low four bits of a roll.
const Patron kPatrons[16] = {
    {"【酔った客】\r\n", 7},     {"【男性客】\r\n", 6},   {"【旅の戦士】\r\n", 6}, {"【流浪人】\r\n", 7},
    {"【旅の商人】\r\n", 5},     {"【酒場の店主】\r\n", 4}, {"【学者】\r\n", 5},     {"【吟遊詩人】\r\n", 5},
    {"【老人】\r\n", 3},         {"【歌い手】\r\n", 4},   {"【踊り子】\r\n", 10},  {"【ウェイトレス】\r\n", 13},
    {"【女性の客】\r\n", 13},    {"【女剣士】\r\n", 12},  {"【旅の占い師】\r\n", 4}, {"【小妖精】\r\n", 9},
};

const char* const kHints[9] = {
    "滝の精リネアの話を聞いたことがあ⑲？彼女の流す涙の結晶には、虹を作り出す力があるって話④。",
    "カロンの伝説を聞いたことあ⑲？なんでも、三途の川を、金貨一枚で渡してくれるらしい②。",
    "『●が重なる時に、▲が割れて道ができる。』っていう話を聞いたことがあ⑲？①も一度見てみたい②。",
    "●へ行ってみ⑰？あそこには、知恵くらべが好きな怪物が棲んでるって話④。",
    "世界のどこかには、大空を舞って一瞬で違う場所に移動できる魔法がある、って聞いたことがある②。",
    "偉大な精霊たちの強力な魔力は、自然を自由に操ることができるらしい②。",
    "偉大な精霊たちの強力な魔力は、自然を自由に操ることができるらしい②。",
    "どんなものでも凍らせてしまう魔法があれば、海の向こうへも歩いていけそう⑩。",
    "二つの月が重なる時期には、不思議なことが起こりやすいって聞いたことがある②。",
};
// The story-flag kind tested for each hint; StoryHint goes through them in this order.
constexpr int kHintKinds[9] = {4, 6, 240, 241, 2, 0, 1, 3, 5};


struct Sighting {
    int templateId;
    const char* line;
};
const Sighting kSightings[] = {
    {7, "緑色の髪をした妖精を森の方で見かけた②。"},
    {54, "迷宮を探索した時、いぶかしげに酒を飲みながら、パイプを燻らせている痩せた老人を見た②。なんで、あんな所に居るのだろう？"},
    {283, "平原を歩いていたら、旅の女戦士から、勇ましい冒険者を知らないかって尋ねられた②。"},
};

// The lore of the story quest under way, five lines for each of quests 1-5,
// each line with its speaker. Only the first line of the swordsman's quest
// is written; a quest without lines has nothing to tell.
constexpr int kLoreLinesPerStage = 5;
const char* const kStageLore[5] = {
    "【旅の戦士】\r\n手練の剣士でも、扱えない剣があるらしいぜ。",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

// A single column at x 402 for the three drinks and the refusal.
constexpr MenuLayout kDrinkLayout = MenuColumn("1239", {.x = 402});
// The tavern's own menu boards, redrawn here so the bar's scenes can mark the drink button over
// them.
const char* const kTavernLabels[kMenuSlotCount] = {"",   "酒を頼む", "仲間募集", "情報収集", "仲間離別",
                                                   "",   "",         "",         "",         "外に出る"};
constexpr MenuLayout kTavernLayout = {
    {{-1, -1}, {849, 245}, {801, 97}, {275, 252}, {745, 49}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {263, 393}}};

int TownLevel() { return CurrentTownLevel(); }

// A name of four bytes or less gives an empty string, so the drink is then named only with the
// suffix.
std::string NameWithoutLastTwo(const std::string& name) {
    // Two full-width characters are four bytes.
    return name.size() > 4 ? name.substr(0, name.size() - 4) : std::string();
}

std::string DrinkName(int drink) {
    // Drink 1 is named for the world map, drink 2 for the current town, and drink 3 is the
    // keeper's reserve.
    if (drink == 1) return NameWithoutLastTwo(std::string(Cp932FieldText(gWorldMap.rec.mapName, kWorldNameSize))) + "の酒";
    if (drink == 2) {
        const TownRecord* t = GetTownRecord(gFieldState.townIndex);
        const std::string name = t ? std::string(Cp932FieldText(t->name, kPlaceNameSize)) : std::string();
        return NameWithoutLastTwo(name) + "の酒";
    }
    return "秘蔵の酒";
}

// Draws the tavern under the keeper's popup and removes both once the player has read it.
void KeeperLine(const char* text) {
    ShowTavernScreen();
    FacilityPopupAndWait(kKeeperPortrait, text);
    CloseFacilityPopup();
    CloseTavernScreen();
}

int DrinkMenu() {
    // A tavern barred in this town refuses before showing the menu.
    if (GetTownWord(TAVERN_WORD_BARRED) != 0) return BAR_BARRED;
    ShowTradeScreen(48046, kKeeperPortrait);
    ShowTradeCaption("何にするかい？");
    const bool stock = GetTownWord(TAVERN_WORD_STOCK) > 0;
    std::vector<Sprite*> texts;
    for (int d = 1; d <= 3; ++d) {
        // The reserve is listed only while the town has stock; otherwise its row stays blank and
        // key 3 is left out.
        const bool shown = d < 3 || stock;
        const std::string name = shown ? DrinkName(d) : "　　　　";
        char price[24];
        if (shown)
            std::snprintf(price, sizeof price, "%3uＧ", DrinkPrice(TownLevel(), d, PricesRaisedHere()));
        else
            std::snprintf(price, sizeof price, "    ");
        // One text a sprite: the name and the price stand apart.
        const std::pair<std::string, int> columns[2] = {{name, 448}, {price, 602}};
        for (const auto& [text, x] : columns) {
            Sprite* s = nullptr;
            if (!CreateSprite(&s)) continue;
            s->SetDepth(5000);
            s->PrintText(0, text.c_str(), static_cast<int>(text.size()), x, 128 + 32 * (d - 1));
            LogShownText("menu", text);
            texts.push_back(s);
        }
    }
    static const char* const kLabels[kMenuSlotCount] = {"", "", "", "", "", "", "", "", "", "頼まない"};
    const char* keys = stock ? "1239" : "129";
    const MenuSlotCode choice = RunMenuPoll(keys, &kDrinkLayout, kLabels);
    LeaveMenu();
    for (Sprite*& s : texts) DestroySprite(&s);
    HideTradeScreen();
    // Refusing (slot 9) or anything outside the three drinks goes back to the tavern menu without
    // ordering.
    if (choice < MENU_SLOT_1 || choice > MENU_SLOT_3) return BAR_BACK;
    if (!OrderDrink(choice)) return BAR_BACK;
    gSubScreenStep = choice;  // remembered for the serving
    return BAR_DRINK;
}

int PickRumourSlot() { return PickRunningSideSlot(); }

// 1 when the roll ended in a brawl.
bool MoodRoll(int drink) {
    const int old = GetTownWord(TAVERN_WORD_MOOD);
    const int m = RollMood(old, drink);
    // The new mood is clamped to -2 through 3 to index the texts.
    ShowFacilityMessage(kMoodTexts[std::clamp(m, -2, 3) + 2], MESSAGE_SIZE_LARGE, true);
    SetTownWord(TAVERN_WORD_MOOD, m);
    PartyGetsDrunk(drink, TownLevel());
    BrawlInjuries(m);
    // Mood 3 bars the tavern in this town for later drinks and ends the round as a brawl.
    if (m >= 3) {
        SetTownWord(TAVERN_WORD_BARRED, 1);
        return true;
    }
    return false;
}

int Drink(int drink) {
    ShowTavernScreen();
    ShowAltCommandButtonsOnBoards("12349", &kTavernLayout, kTavernLabels, 1);
    int r = Rand() % 5;
    const int members = CountPartyMembers();
    // A lone hero never gets toast 1, and a party never gets toast 0; the roll moves between the
    // two.
    if (members <= 1 && r == 1) r = 0;
    if (members >= 2 && r == 0) r = 1;
    SayByRandomMember(kToasts[r]);
    bool brawl = false;
    bool pending = false;
    // A pending event at 13 replaces the mood roll and also stops the dawn check and the newcomer;
    // TavernMainMenu runs it on its next pass.
    if (HasEventAt105(13)) {
        gTavernVisit.eventPending = 1;
        pending = true;
    } else if (HasSideEventAt105(13)) {
        gTavernVisit.sidePending = 1;
        pending = true;
    } else {
        brawl = MoodRoll(drink);
    }
    DrinkTogether(drink);
    const int slot = PickRumourSlot();
    // 255 means no side event is running. Otherwise the slot's chance rises by 10 per drink rank,
    // so the reserve adds 30, up to the cap.
    if (slot != 255) gTavernVisit.rumourChance[slot] = std::min(kRumourCap, gTavernVisit.rumourChance[slot] + 10 * drink);
    bool dawn = false;
    if (!pending) {
        const uint32_t length = gGame.dayLength ? static_cast<uint32_t>(gGame.dayLength) : 800u;
        // OrderDrink has already counted this drink. For example, a day of 800, two drinks and a
        // clock of 650 give (80 * 2 + 650) % 800 = 10, under 200, so dawn has come; a zero day
        // length is taken as 800.
        const uint16_t within =
            static_cast<uint16_t>(((length / 10) * static_cast<uint32_t>(gTavernVisit.drinks) + gGame.clock) % length);
        dawn = within / 200 == 0;
    }
    // A newcomer can enter only after a drink with no brawl, no dawn and no pending event.
    if (!brawl && !dawn && !pending) NewcomerArrives();
    DestroyAltCommandButtons();
    CloseTavernScreen();
    return brawl ? BAR_BRAWL : dawn ? BAR_DAWN : BAR_BACK;
}

std::string StoryHint(int* index) {
    // Only the first hint whose flag is set counts. Hints 0, 1, 3 and 8 are told once each; after
    // that, that hint gives an empty text, and the later hints are not tried.
    for (int n = 0; n < 9; ++n) {
        if (!TestStoryFlagByKind(kHintKinds[n])) continue;
        *index = n;
        if (n == 0) {
            if (IsTavernTalk63Done()) return {};
            SetTavernTalk63Done();
        } else if (n == 1) {
            if (IsTavernTalk64Done()) return {};
            SetTavernTalk64Done();
        } else if (n == 3) {
            if (IsTavernTalk67Done()) return {};
            SetTavernTalk67Done();
        } else if (n == 8) {
            if (IsTavernTalk65Done()) return {};
            SetTavernTalk65Done();
        }
        return kHints[n];
    }
    return {};
}

std::string Sighting() {
    std::vector<int> drawn;
    // Up to 13 draws of roster indices 8 to 20, with repeats skipped and members in slots 1-4
    // passed over; the first drawn character whose template has a sighting line gives it, and
    // otherwise the text is empty.
    for (int draw = 0; draw < 13; ++draw) {
        const int index = 8 + Rand() % 13;
        if (std::find(drawn.begin(), drawn.end(), index) != drawn.end()) continue;
        drawn.push_back(index);
        const int slot = static_cast<int>(FindPartySlot(index));
        if (slot >= 1 && slot < kPartySlotCount) continue;
        const CharaRecord* rec = GetRosterChara(index);
        if (!rec) continue;
        for (const auto& row : kSightings)
            if (row.templateId == rec->templ.type) return row.line;
    }
    return {};
}

}  // namespace

const char* AdventurerTip(int n) {
    static const char* const kTips[16] = {
        "その昔、他のドラゴンを全て滅ぼそうとした暗黒のドラゴンがいたらしい②。",
        "夜になるとウェアウルフになるダーナ…いや、昼になるとダーナになるウェアウルフ…とりあえずそんな種族がいるらしい②。",
        "①も一度でいいから襲われた時、ドラゴンマミーに助けてもらいたい②。今度、ドラゴンパピーの泣き声の真似でもや⑲。",
        "最近魔物が増えたせいか、妙なことばかり起こっている②。他の町へ行く道が塞がれていたり、もう散々④。",
        "戦いを有利に進めるためにも、助けを呼ぶ魔物には一撃必殺。これが基本④。",
        "時々ダーナに化けては、男を騙していく女狐がいるそう④。",
        "夜に町の外を出歩くのは避けたほうがいい②。夜は魔物が最も活発に動く時間④。",
        "時には魔物から撤退すること。仲間や自分の身を守りたいのなら、そういう決断も必要④。",
        "宿屋にいる占い師は、相手がお金をいくら持っているか占いで瞬時に見抜いて、料金をふっかけてくる②。",
        "商魂たくましい商人というのは、それがどんな過酷な場所であっても商売を成立させてるの④。",
        "迷宮の中には様々な罠が仕掛けられている②。だから迷宮に入る時は自分で注意するか、洞察力の高い仲間を探すこと④。",
        "いくら仲間と言っても協力して戦わないと、いつか愛想をつかされてしまう②。",
        "武器の持ち替えは知って⑰？２つの武器を持っていれば、大抵の魔物には対処できるはず④。",
        "仲間の能力を見極めて戦わないと、勝てる戦いも勝てなくなってしまう②。",
        "武器の中には使い手の生命力を削って、力に変える恐ろしい武器があるそう④。",
        "戦いから撤退したあとに、すぐにその場に戻ると危険④。まだ、魔物がそこにいる場合がある②。",
    };
    // The low four bits keep any number inside the sixteen tips.
    return kTips[n & 15];
}

std::string StageLore() {
    const int stage = gGame.storyQuestType;
    // Empty while the story quest is closed, outside quests 1-5, or on a quest with no line.
    if (gGame.storyQuestClosed != 0 || stage < 1 || stage > 5 || !kStageLore[stage - 1]) return {};
    (void)(Rand() % kLoreLinesPerStage);
    return kStageLore[stage - 1];
}

uint32_t DrinkPrice(int townLevel, int drink, bool raised) {
    // For example, at town level 3 the drinks cost 10, (3 + 2) * 10 = 50 and (3 + 4) * 20 = 140;
    // raised prices double each.
    const uint32_t base = drink == 1 ? 10u : drink == 2 ? static_cast<uint32_t>(townLevel + 2) * 10u
                                                        : static_cast<uint32_t>(townLevel + 4) * 20u;
    return raised ? base * 2 : base;
}

int OrderDrink(int drink) {
    if (drink < 1 || drink > 3) return 0;
    // The reserve uses up one of the town's stock, and it is refused once none is left.
    if (drink == 3) {
        const int stock = GetTownWord(TAVERN_WORD_STOCK);
        if (stock <= 0) return 0;
        SetTownWord(TAVERN_WORD_STOCK, stock - 1);
    }
    gTavernVisit.drinks += 1;
    // The price is fixed when the drink is ordered, at the town level and price rule of that
    // moment.
    gTavernVisit.bill += DrinkPrice(TownLevel(), drink, PricesRaisedHere());
    return 1;
}

int RollMood(int m, int drink) {
    int rise = 0, fall = 0;
    // The mood can take one step up and one step down in the same roll, and the two may cancel
    // out. It rises only below 3 and falls only above -2, so it stays within -2 to 3. For example,
    // at mood 0 the first drink rises 40% of the time and never falls, while the reserve never
    // rises and falls 30% of the time.
    if (m < 3) {
        const int chance = drink == 1 ? 40 + 10 * m : drink == 2 ? 10 + 10 * m : 0;
        rise = Rand() % 100 < chance ? 1 : 0;
    }
    if (m > -2) {
        const int chance = drink == 1 ? 0 : drink == 2 ? 10 - 10 * m : 30 - 10 * m;
        fall = Rand() % 100 < chance ? 1 : 0;
    }
    return m + rise - fall;
}

uint32_t DrinkTime(int drinks) {
    const uint32_t length = static_cast<uint32_t>(gGame.dayLength);
    uint32_t per = length / 10;
    // A drink takes a tenth of a day, and in the fairy town a quarter of a month on top. For
    // example, a day of 800 and three drinks give 240.
    if (InFairyTown()) per = length * static_cast<uint32_t>(gGame.daysPerMonth) / 4 + length / 10;
    return per * static_cast<uint32_t>(drinks);
}

void BrawlInjuries(int mood) {
    // Mood 2 lands one blow and mood 3 lands three. Each blow hits a random member, perhaps the
    // same one again, takes off an eighth of its current HP and never leaves it below 1.
    const int hits = mood == 2 ? 1 : mood == 3 ? 3 : 0;
    const int members = CountPartyMembers();
    for (int h = 0; h < hits && members > 0; ++h) {
        CharaRecord* rec = GetPartyChara(Rand() % members);
        if (!rec) continue;
        const int hp = rec->curStats[STAT_HP] * 7 / 8;
        rec->curStats[STAT_HP] = static_cast<uint16_t>(hp < 1 ? 1 : hp);
    }
}

void PartyGetsDrunk(int drink, int townLevel) {
    // Each try succeeds with the drink's chance, and a member picked is removed from the pool, so
    // nobody gets drunk twice in one round. Event-held characters and the three listed types are
    // passed over.
    const int tries = drink == 1 ? 3 : drink == 2 ? 2 : 1;
    const int chance = drink == 1 ? 20 : drink == 2 ? 8 : 1;
    const int members = CountPartyMembers();
    std::vector<int> free;
    for (int slot = 0; slot < members; ++slot) free.push_back(slot);
    for (int t = 0; t < tries && t < members; ++t) {
        if (Rand() % 100 >= chance || free.empty()) continue;
        const size_t pick = static_cast<size_t>(Rand()) % free.size();
        const int slot = free[pick];
        free.erase(free.begin() + static_cast<long>(pick));
        const uint32_t member = GetPartyMember(slot);
        CharaRecord* rec = GetPartyChara(slot);
        if (!rec || member == kPartySlotEmpty) continue;
        const int type = rec->templ.type;
        if (IsAilmentHeldByEvent(static_cast<int>(member)) || type == 245 || type == 380 || type == 382) continue;
        AddCondition(rec, COND_DRUNK, townLevel * 4);
        for (int other = 0; other < members; ++other) {
            const uint32_t o = GetPartyMember(other);
            // Every other member likes the drunk one 3 less.
            if (other != slot && o != kPartySlotEmpty) AdjustRosterAffinity(static_cast<int>(o), static_cast<int>(member), -3);
        }
    }
}

void DrinkTogether(int drink) {
    // Members in normal condition gain morale up to the cap. Then every pair among the members and
    // the whole candidate list, present or not, grow closer both ways; for example, two members
    // and three candidates make 20 adjustments.
    const int gain = drink == 1 ? 5 : drink == 2 ? 10 : 20;
    std::vector<int> drinkers;
    for (int slot = 0; slot < kPartySlotCount; ++slot) {
        CharaRecord* rec = nullptr;
        const uint32_t member = TryGetPartyChara(slot, &rec);
        if (member == kPartySlotEmpty || !rec) continue;
        if (HasCondition(rec->conditions, COND_NORMAL)) AdjustRosterMorale(static_cast<int>(member), gain, kMoraleCap);
        drinkers.push_back(static_cast<int>(member));
    }
    for (int c = 0; c < gTavernLineup.candidateCount; ++c) {
        const int index = gTavernLineup.candidates[c];
        if (index >= 0 && std::find(drinkers.begin(), drinkers.end(), index) == drinkers.end())
            drinkers.push_back(index);
    }
    for (int a : drinkers)
        for (int b : drinkers)
            if (a != b) AdjustRosterAffinity(a, b, gain);
}

std::string SideEventRumour(int slot) {
    // An out-of-range slot gives an empty text, which lets TavernTalk fall through to its next
    // source.
    if (slot < 0 || slot >= kSideEventSlots) return {};
    if (Rand() % 100 < gTavernVisit.rumourChance[slot]) {
        SideEventSlot& s = gSideEventSlots[slot];
        if (s.startChanceLevel < 3) s.startChanceLevel = s.startChanceLevel + 1;
        const int line = std::clamp(static_cast<int>(s.startChanceLevel), 1, 3) + 4;
        const std::string text = ComposeSlotText(slot, SlotRandomLine(slot, line).c_str());
        const EventRecord* event = GetEventRecord(s.eventNumber);
        const RandMsgRecord* record = nullptr;
        if (event && event->head.randMsg < kRandMsgCount && GetRandMsgRecord(event->head.randMsg, &record) && record &&
            !text.empty() && !IsMessageHeard(record->sourceId, line))
            AddHeardMessage(record->sourceId, line, text);
        return text;
    }
    return ComposeSlotText(slot, SlotRandomLine(slot, Rand() % 5).c_str());
}

void TavernBar() {
    gSubScreenStep = BAR_MENU;
    int step = BAR_MENU;
    int drink = 0;
    for (;;) {
        switch (step) {
        case BAR_MENU:
            step = DrinkMenu();
            // DrinkMenu leaves the chosen drink in gSubScreenStep.
            drink = gSubScreenStep;
            break;
        case BAR_DRINK: step = Drink(drink); break;
        case BAR_BILL: PayTavernBill(); step = BAR_BACK; break;
        case BAR_BARRED: KeeperLine("あんたに飲ませる酒は無いよ！"); step = BAR_BACK; break;
        // A brawl or dawn always ends with the bill, which closes the whole visit.
        case BAR_BRAWL: KeeperLine("暴れるんだったら、帰ってくれ！"); step = BAR_BILL; break;
        case BAR_DAWN: KeeperLine("夜が明けました。もう店を閉めたいので、出て貰えませんか？"); step = BAR_BILL; break;
        default:
            gSubScreenStep = 0;
            // A -1 from PayTavernBill is kept so the tavern task ends; otherwise control goes back
            // to the tavern menu.
            if (gSubScreenState != -1) gSubScreenState = 0;
            return;
        }
    }
}

void PayTavernBill() {
    ShowTavernScreen();
    const std::string billText = std::to_string(gTavernVisit.bill) + "Ｇだよ。";
    FacilityPopupAndWait(kKeeperPortrait, KeeperLineLaidOut(billText).c_str());
    if (static_cast<uint32_t>(gParty.gold) < gTavernVisit.bill) {
        SayNotEnoughMoney();
        const int unpaid = GetTownWord(TAVERN_WORD_UNPAID);
        // Short of money and still within the let-off, each member after the hero likes the hero 5
        // less.
        if (unpaid <= kUnpaidLetOff) {
            FacilityPopupAndWait(kKeeperPortrait, "勘弁してやろう！");
            for (int slot = 1; slot < kPartySlotCount; ++slot) {
                const uint32_t member = GetPartyMember(slot);
                if (member != kPartySlotEmpty) AdjustRosterAffinity(static_cast<int>(member), 0, -5);
            }
        } else {
            FacilityPopupAndWait(kKeeperPortrait, "出ていきやがれ！");
            CharaRecord* leader = GetPartyChara(0);
            if (leader) {
                const std::string name(Cp932FieldText(leader->personalName, kCharaNameSize));
                ShowPromptAndWait((name + "は、用心棒に殴られた。").c_str());
            }
            // Being thrown out costs every member's affinity toward the hero 10 (roster 0 is left
            // out), cuts the hero to a third of its HP (at least 1), and sets the closed word of
            // every town's tavern to 2.
            for (int slot = 0; slot < kPartySlotCount; ++slot) {
                const uint32_t member = GetPartyMember(slot);
                if (member != kPartySlotEmpty && member != 0) AdjustRosterAffinity(static_cast<int>(member), 0, -10);
            }
            if (leader) {
                const int hp = leader->curStats[STAT_HP] / 3;
                leader->curStats[STAT_HP] = static_cast<uint16_t>(hp < 1 ? 1 : hp);
            }
            for (int t = 0; t < TotalTownCount(); ++t)
                if (TownRecord* town = GetTownRecord(t)) town->facilityWords[TAVERN_WORD_CLOSED] = 2;
        }
        SetTownWord(TAVERN_WORD_UNPAID, unpaid + 1);
    }
    uint32_t gold = gParty.gold;
    // Whatever the gold covers is taken, and it never goes below zero.
    SubClampU32(&gold, gTavernVisit.bill, 0);
    gParty.gold = gold;
    // The clock moves by the drinks' time only when the bill is settled.
    AdvanceTime(DrinkTime(gTavernVisit.drinks), 0);
    UpdateCalendar();
    ShowEffectExpired();
    gTavernVisit.drinks = 0;
    gTavernVisit.bill = 0;
    CloseFacilityPopup();
    CloseTavernScreen();
    // Set to -1 so the bar's loop and the tavern task both end the visit.
    gSubScreenState = -1;
}

void TavernTalk() {
    // Each source is tried in turn only while the text is still empty: a rumour at 30%, a sighting
    // at 30%, a story hint at 30% for a leader above level 15, lore at 40% and a tip at 50%, and
    // last the fixed silence.
    const int patron = Rand() & 15;
    std::string text;
    bool withHeader = false;
    // A name went into the text: the rumour's places and people, a hint's
    // month or dungeon.
    bool named = false;
    if (Rand() % 100 < 30) {
        text = SideEventRumour(PickRumourSlot());
        named = !text.empty();
    }
    if (text.empty() && Rand() % 100 < 30) text = Sighting();
    const CharaRecord* leader = GetPartyChara(0);
    if (text.empty() && leader && leader->templ.level > 15 && Rand() % 100 < 30) {
        int index = -1;
        text = StoryHint(&index);
        // Hint 2 names the month of the two moons and the sea or the lake, and hint 3 names a
        // dungeon; only these two get the patron's header.
        if (index == 2) {
            const char* month = GetMonthText(gGame.doubleMonth);
            ReplaceMark(&text, "●", month ? month : "");
            ReplaceMark(&text, "▲", IsStoryFlag47Set() ? "海" : "湖");
        } else if (index == 3) {
            ReplaceMark(&text, "●", GetDungeonNameCountMinus3());
        }
        withHeader = !text.empty() && (index == 2 || index == 3);
        named = withHeader;
    }
    if (text.empty() && Rand() % 100 < 40) text = StageLore();
    if (text.empty() && Rand() % 100 < 50) text = AdventurerTip(Rand() % 16);
    if (text.empty()) text = "陽気に酒を飲んでいた人々は、おたがいの話をやめ、固く口を閉ざしてしまった。";
    const char* said = SpeechTextForStyle(kPatrons[patron].style, text.c_str());
    // The styled text is copied before FreeSpeechText releases it.
    std::string shown = said ? said : text;
    FreeSpeechText();
    // Broken at its phrases where a name or the patron's words would make the
    // window cut a word; a line that holds neither is shown as the window
    // wraps it.
    const bool ofTheMoment = named || shown != text;
    if (withHeader) shown = kPatrons[patron].header + shown;
    if (ofTheMoment) shown = LaidOutForMessage(shown, MESSAGE_SIZE_LARGE);
    ShowTavernScreen();
    ShowAltCommandButtonsOnBoards("12349", &kTavernLayout, kTavernLabels, 3);
    ShowFacilityMessage(shown.c_str(), MESSAGE_SIZE_LARGE, true);
    DestroyAltCommandButtons();
    CloseTavernScreen();
    // Always goes back to the tavern menu after one piece of talk.
    gSubScreenState = 0;
}
