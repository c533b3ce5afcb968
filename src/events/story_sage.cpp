#include "events/story_sage.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

#include "battle/battle_figures.h"
#include "battle/battle_state.h"
#include "battle/battle_visuals.h"
#include "events/event_placement.h"
#include "events/event_records.h"
#include "events/event_slots.h"
#include "events/story_stage.h"
#include "field/field_state.h"
#include "field/field_story_hooks.h"
#include "field/field_view.h"
#include "field/overland_moves.h"
#include "gamedata/chara.h"
#include "gamedata/chara_create.h"
#include "gamedata/game_record.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "gamedata/story_flags.h"
#include "meta/save_notice.h"
#include "meta/save_slots.h"
#include "meta/slot_parts.h"
#include "meta/system_data.h"
#include "platform/file_io.h"
#include "platform/game_rand.h"
#include "platform/path_resolver.h"
#include "platform/renderer.h"
#include "platform/report.h"
#include "platform/sound_manager.h"
#include "platform/task.h"
#include "ui/hud_bars.h"
#include "ui/message_window.h"
#include "worldgen/place_records.h"
#include "worldgen/town_maps.h"
#include "worldgen/world_map.h"

namespace {

constexpr int kFadeLevels = 32;
constexpr int kFadeStep = 2;
// The sparkle over each member as the party leaves (four pictures at the
// pace of the animation speed), and the frames the empty stage stands
// before the screen turns white.
constexpr int kDepartureSparkleCell = 3268;
constexpr int kVanishedFrames = 20;

enum OfferKind : int { OFFER_NONE = 0, OFFER_HORN = 1, OFFER_BOX = 2, OFFER_SCROLL = 3 };

// The sage's record: its 440 bytes and the trailing word form one
// character record.
CharaRecord SageRecord() {
    CharaRecord rec{};
    static_assert(sizeof rec == sizeof gStoryState.sage + sizeof gStoryState.sageTail);
    std::memcpy(&rec, gStoryState.sage, sizeof gStoryState.sage);
    const uint16_t tail = gStoryState.sageTail;
    std::memcpy(reinterpret_cast<uint8_t*>(&rec) + sizeof gStoryState.sage, &tail, sizeof tail);
    return rec;
}

bool SagePlaced() { return SageRecord().templ.type == kSageTemplate; }

void StoreSageRecord(const CharaRecord& rec) {
    std::memcpy(gStoryState.sage, &rec, sizeof gStoryState.sage);
    uint16_t tail = 0;
    std::memcpy(&tail, reinterpret_cast<const uint8_t*>(&rec) + sizeof gStoryState.sage, sizeof tail);
    gStoryState.sageTail = tail;
}

// A town of world 0 the sage may wait in: an ordinary one (no capital,
// special site or fairy town), without a castle, never the first town
// where the story quest's giver stands.
bool IsSageTownCandidate(int town, bool hiddenToo) {
    const TownRecord* rec = GetTownRecord(town);
    return town != 0 && rec && rec->type == 0 && (static_cast<int>(rec->flags) & FACILITY_CASTLE) == 0 &&
           (hiddenToo || rec->hidden == 0);
}

// The overland cell by which the party enters a dungeon: its entrance on
// the map, or the town that holds it.
bool DungeonOverlandCell(int dungeon, int* x, int* y) {
    const DungeonRecord* rec = GetDungeonRecord(dungeon);
    if (!rec) return false;
    if (rec->place == kOnWorldMap) {
        *x = rec->x;
        *y = rec->y;
        return true;
    }
    const TownRecord* town = GetTownRecord(rec->place);
    if (!town) return false;
    *x = town->x;
    *y = town->y;
    return true;
}

// The sage's lines are fixed: the window wraps them.
void Narrate(const char* text) { SayAndWait(3, 0, text); }

const char* const kFirstOffers[4] = {
    nullptr,
    "光の世界の力を秘めし勇者よ。\r\n閉ざされた海峡を渡るには、魔法の角笛が要る。\r\n"
    "その角笛は、ここではない異なる世界に眠っておる。\r\n"
    "わしの力で、汝らをその世界へと送ってやることもできよう。\r\n"
    "ただし、向こうの世界では魔法は一切使えぬ。\r\n"
    "そして、向こうで命を落とせば、向こうで得た経験は全て失われることになる。\r\nそれでも行くかな？",
    "光の世界の力を秘めし勇者よ。\r\n閉ざされた道を開くには、魔法の力を秘めた道具の箱が要る。\r\n"
    "その箱は、ここではない異なる世界に眠っておる。\r\n"
    "わしの力で、汝らをその世界へと送ってやることもできよう。\r\n"
    "ただし、向こうの世界では魔法は一切使えぬ。\r\n"
    "そして、向こうで命を落とせば、向こうで得た経験は全て失われることになる。\r\nそれでも行くかな？",
    "光の世界の力を秘めし勇者よ。\r\n閉ざされた道を開くには、失われた古き魔法の巻物が要る。\r\n"
    "その巻物は、ここではない異なる世界に眠っておる。\r\n"
    "わしの力で、汝らをその世界へと送ってやることもできよう。\r\n"
    "ただし、向こうの世界では魔法は一切使えぬ。\r\n"
    "そして、向こうで命を落とせば、向こうで得た経験は全て失われることになる。\r\nそれでも行くかな？",
};
const char* const kLaterOffers[4] = {
    nullptr,
    "光の世界の力を秘めし勇者よ。\r\n魔法の角笛を求めて、異なる世界へと旅立つ準備はできたかな？",
    "光の世界の力を秘めし勇者よ。\r\n魔法の力を秘めた道具を求めて、異なる世界へと旅立つ準備はできたかな？",
    "光の世界の力を秘めし勇者よ。\r\n失われた古き魔法を求めて、異なる世界へと旅立つ準備はできたかな？",
};
const char* const kSuccess[4] = {
    nullptr,
    "おぉ、無事に魔法の角笛を、手に入れることができたようじゃな。\r\n"
    "しかし、これは一部が欠けて、本来の力を失ってしまっている。\r\n"
    "この世界のどこかに、その欠けた破片が存在しているはずじゃ。\r\nそれを探し出し、神殿で神官の力を借りよ！",
    "おぉ、無事に魔法の道具の箱を、手に入れることができたようじゃな。\r\n"
    "しかし、この箱は固く封印されていて、このままでは開けることはできぬ。\r\n"
    "この世界のどこかに、封印を解く鍵が存在しているはずじゃ。\r\nそれを探し出し、神殿で神官の力を借りよ！",
    "おぉ、無事に古き魔法の巻物を、手に入れることができたようじゃな。\r\n"
    "しかし、この巻物は封印されていて、このままでは読むことはできぬ。\r\n"
    "この世界のどこかに、封印を解く古文書が存在しているはずじゃ。\r\nそれを探し出し、神殿で神官の力を借りよ！",
};

// The screen fades to white or to black, 32 levels two a frame, and stays
// so until FadeScreenBack. Without a renderer, or outside a task, nothing.
void FadeScreenOut(int white) {
    Renderer* renderer = GetRenderer();
    if (!IsInsideTask() || !renderer || !renderer->BeginFade()) return;
    renderer->StartFade(1, white, kFadeLevels, kFadeStep);
    while (!renderer->IsFadeDone()) WaitFrames(1);
}

// The picture composed now comes back out of the colour; then the screen is
// shown plainly.
void FadeScreenBack(int white) {
    Renderer* renderer = GetRenderer();
    if (!IsInsideTask() || !renderer || !renderer->FadeActive()) return;
    renderer->StartFade(0, white, kFadeLevels, kFadeStep);
    while (!renderer->IsFadeDone()) WaitFrames(1);
    WaitFrames(1);  // the last level shows the picture itself
    renderer->EndFade();
}

// The party's figures on the stage sparkle, all at once, and vanish.
void VanishInSparkles() {
    EffectRequest sparkles[kPartySlotCount];
    for (int unit = 0; unit < kPartySlotCount; ++unit) {
        sparkles[unit] = EffectRequest{kDepartureSparkleCell, 0, unit, 0, 1};
        if (!IsUnitSlotEmpty(unit)) StartUnitEffect(&sparkles[unit]);
    }
    for (;;) {
        bool done = true;
        for (const EffectRequest& r : sparkles) done = done && r.done;
        if (done) break;
        WaitFrames(1);
    }
    for (int unit = 0; unit < kPartySlotCount; ++unit)
        if (!IsUnitSlotEmpty(unit)) HideUnitSprites(unit);
    if (IsInsideTask()) WaitFrames(kVanishedFrames);
}

// The party as the sage's town sees it: in town, on the sage's cell, and
// on the town's block of world 0's map when it leaves.
void PutPartyAtSage() {
    gFieldState.fieldKind = FIELD_TOWN;
    gCurrentScene = FIELD_TOWN;
    gFieldState.townIndex = gStoryState.sageTown;
    gFieldState.townX = gStoryState.sageTownX;
    gFieldState.townY = gStoryState.sageTownY;
    if (const TownRecord* town = GetTownRecord(gStoryState.sageTown)) {
        gFieldState.overlandX = town->x;
        gFieldState.overlandY = town->y;
        gFieldState.siteKind = SITE_TOWN;
    }
}

void BackToWorldZero() {
    if (gCurrentWorld != 0) {
        gCurrentWorld = 0;
        LoadWorldMap(0);
    }
}

}  // namespace

int SageOfferKind() {
    if (TestStoryFlag(57)) return OFFER_SCROLL;
    if (TestStoryFlag(58)) return OFFER_BOX;
    if (TestStoryFlag(55)) return OFFER_HORN;
    if (TestStoryFlag(54) || TestStoryFlag(56)) return OFFER_BOX;
    if (TestStoryFlag(50) || TestStoryFlag(52) || TestStoryFlag(53) || TestStoryFlag(51)) return OFFER_SCROLL;
    return OFFER_NONE;
}

namespace {

// The sage placed with whatever the stream draws.
void PlaceSage() {
    int town = -1, x = 0, y = 0;
    for (const bool hiddenToo : {false, true}) {
        for (int t = LastTownOf(0); t > FirstTownOf(0) && town < 0; --t)
            if (IsSageTownCandidate(t, hiddenToo) && PickTownCell(t, &x, &y)) town = t;
        if (town >= 0) break;
    }
    if (town < 0) return;
    gStoryState.sageTown = town;
    gStoryState.sageTownX = x;
    gStoryState.sageTownY = y;
    gStoryState.sageTownFieldKind = FIELD_TOWN;
    CharaRecord sage{};
    CreateChara(kSageTemplate, ORIGIN_OTHER, &sage, 0, 0);
    StoreSageRecord(sage);
    int dungeon = 0, floor = 0;
    GetOtherWorldGoal(&dungeon, &floor);
    int sx = 0, sy = 0;
    if (DungeonOverlandCell(dungeon, &sx, &sy)) {
        gStoryState.otherWorldX = sx;
        gStoryState.otherWorldY = sy;
    }
    gStoryState.otherWorldFieldKind = FIELD_OVERLAND;
}

}  // namespace

void PlaceSageForNewGame() {
    ResetStoryState();
    if (SageOfferKind() == OFFER_NONE) return;
    // The sage's cell and character draw from a copy of the stream: the game
    // after the build draws as it would without the sage. The town is the
    // last fitting one, without a draw.
    const GameRand stream = gGameRand;
    PlaceSage();
    gGameRand = stream;
}

void GetOtherWorldGoal(int* dungeon, int* floor) {
    *dungeon = LastDungeonOf(0);
    *floor = DungeonFloorCount(*dungeon) - 1;
}

int IsFirstWorldGoalFloor(int dungeon, int floor) {
    int goal = 0, goalFloor = 0;
    GetOtherWorldGoal(&goal, &goalFloor);
    return goal >= 0 && dungeon == goal && floor == goalFloor ? 1 : 0;
}

int IsOnOtherWorldGoalFloor(int dungeon, int floor) {
    return IsInOtherWorld() && IsFirstWorldGoalFloor(dungeon, floor) ? 1 : 0;
}

int IsInOtherWorld() { return gStoryState.sageState == SAGE_IN_OTHER_WORLD ? 1 : 0; }

void RunChestStoryScene() {
    if (!IsInOtherWorld()) return;
    HideFieldView();
    ReturnFromOtherWorldSuccess();
    ShowFieldView();
    if (IsInsideTask()) SettleFieldAfterStoryMove();
}

int IsSageTownVisit() {
    const int state = gStoryState.sageState;
    return gFieldState.fieldKind == FIELD_TOWN && state >= SAGE_NOT_MET && state <= SAGE_IN_OTHER_WORLD &&
                   gFieldState.townIndex == gStoryState.sageTown && SagePlaced()
               ? 1
               : 0;
}

int GetSageMarker(int* x, int* y, CharaRecord** chara) {
    static CharaRecord shown{};
    if (!IsSageTownVisit()) return 0;
    shown = SageRecord();
    if (x) *x = gStoryState.sageTownX;
    if (y) *y = gStoryState.sageTownY;
    if (chara) *chara = &shown;
    return 1;
}

int IsPartyOnSage() {
    return IsSageTownVisit() && gFieldState.townX == gStoryState.sageTownX &&
                   gFieldState.townY == gStoryState.sageTownY
               ? 1
               : 0;
}

void PlaySageTalk() {
    const int offer = SageOfferKind();
    const CharaRecord sage = SageRecord();
    const CharaRecord* cast[1] = {&sage};
    const int stage = StageStoryRecords(cast, 1);
    StartSound(12, nullptr, 0);
    MarkZukanSeen(sage.templ.type, sage.templ.appearance);
    if (offer == OFFER_NONE) {
        Narrate("光の世界の力を秘めし勇者よ。\r\n今の汝らに、わしが力を貸すべき時ではないようじゃ。");
        EndStoryStage(stage);
        return;
    }
    const bool first = gStoryState.sageState == SAGE_NOT_MET;
    if (first) gStoryState.sageState = SAGE_TALKED;
    if (AskOnStage(first ? kFirstOffers[offer] : kLaterOffers[offer]) != 1) {
        Narrate("ふむ。\r\n気が変わったなら、また来るといい。\r\n私は今しばらく、ここで待つこととしよう。");
        EndStoryStage(stage);
        return;
    }
    Narrate("勇敢なる者よ。\r\nさぁ、行くがよい！\r\n汝に、ダーナ女神の御加護のあらんことを…。");
    VanishInSparkles();
    FadeScreenOut(1);
    EndStoryStage(stage);
    // The screen stays white until the field shows where the party stands
    // (FadeBackAfterSageScene).
    DepartForOtherWorld();
}

void FadeBackAfterSageScene() { FadeScreenBack(1); }

int DepartForOtherWorld() {
    for (int slot = 0; slot < kPartySlotCount; ++slot) {
        const uint32_t member = GetPartyMember(slot);
        gStoryState.rememberedParty[slot] = member == kPartySlotEmpty ? 0xFFFFu : member;
    }
    const int before = gStoryState.sageState;
    gStoryState.sageState = SAGE_IN_OTHER_WORLD;
    if (!SaveSlotAll(gGame.player, gGame.saveSlot + kHiddenSlotStep, 1)) {
        // The party stays: without the hidden save it could not come back.
        gStoryState.sageState = before;
        ShowSaveFailedNotice();
        return 0;
    }
    // World 0 is kept as the party leaves it; the other world is a copy of
    // its map, entered at the goal dungeon's entrance.
    StoreCurrentWorldMap();
    gCurrentWorld = kOtherWorld;
    LoadWorldMap(kOtherWorld);
    gFieldState.fieldKind = FIELD_OVERLAND;
    gCurrentScene = FIELD_OVERLAND;
    gFieldState.overlandX = gStoryState.otherWorldX;
    gFieldState.overlandY = gStoryState.otherWorldY;
    // The party stands on the site there: Enter goes in.
    gFieldState.siteKind = SITE_NONE;
    int site = 0;
    if (FindDungeonEntranceAt(gStoryState.otherWorldX, gStoryState.otherWorldY, &site)) {
        gFieldState.siteKind = SITE_DUNGEON;
        gFieldState.dungeonIndex = site;
    } else if (FindTownAt(gStoryState.otherWorldX, gStoryState.otherWorldY, &site)) {
        gFieldState.siteKind = SITE_TOWN;
        gFieldState.townIndex = site;
    }
    return 1;
}

void ReturnFromOtherWorldSuccess() {
    FadeScreenOut(0);
    PutPartyAtSage();
    for (LeU32& member : gStoryState.rememberedParty) {
        const uint32_t index = member;
        RosterEntry* entry = GetRosterEntry(static_cast<int>(index));
        if (index == 0xFFFFu || !entry || entry->state != ROSTER_TRAVEL) continue;
        entry->state = ROSTER_ACTIVE;
        entry->subState = ROSTER_ACTIVE;
        entry->chara.curStats[STAT_HP] = entry->chara.effStats[STAT_MAX_HP];
        if (FindPartySlot(static_cast<int>(index)) == kPartySlotEmpty && CountPartyMembers() < kPartySlotCount)
            AddPartyMember(CountPartyMembers(), static_cast<int>(index));
    }
    BackToWorldZero();
    const int offer = SageOfferKind();
    const CharaRecord sage = SageRecord();
    const CharaRecord* cast[1] = {&sage};
    const int stage = StageStoryRecords(cast, 1);
    WaitFrames(1);  // the stage takes its first frame before the picture comes back
    FadeScreenBack(0);
    if (offer != OFFER_NONE) Narrate(kSuccess[offer]);
    EndStoryStage(stage);
    gStoryState.sageState = SAGE_BACK_WITH_IT;
    AutoSave();
}

int RestoreGameSavedOnDeparture() {
    const int player = gGame.player;
    const int hidden = gGame.saveSlot + kHiddenSlotStep;
    // A hidden slot is its parts alone: the slot list never names it.
    for (const SlotPart& part : kSlotParts) {
        const std::string path = SlotPartPath(player, hidden, part.suffix);
        if (!GameFileExists(path)) {
            ReportOnce("the game saved on departure cannot come back: " + ResolveGamePath(path) + " is missing");
            return DEPARTURE_MISSING;
        }
    }
    // Every part is read and checked before the running game is let go; a
    // refused part leaves it as it is (said once by the reader).
    std::unique_ptr<SlotStaging> staged = ReadSlotAside(player, hidden);
    if (!staged) return DEPARTURE_REFUSED;
    // The options are the player's, not the journey's: they stay.
    const GameRecord now = gGame;
    HideAllEventMarkers();
    ReloadGameState();
    CommitSlotRead(player, hidden, staged.get());
    constexpr size_t kFrom = offsetof(GameRecord, animationSpeed);
    constexpr size_t kTo = offsetof(GameRecord, autoSave) + sizeof gGame.autoSave;
    std::memcpy(reinterpret_cast<uint8_t*>(&gGame) + kFrom, reinterpret_cast<const uint8_t*>(&now) + kFrom, kTo - kFrom);
    RequestPartyBarRedraw();
    return DEPARTURE_RESTORED;
}

int ReturnFromOtherWorldFailure() {
    if (RestoreGameSavedOnDeparture() == DEPARTURE_REFUSED) {
        // Without the game of the departure there is no way back; the slot
        // keeps the game last saved.
        Narrate("旅立ちの時の記録が壊れていて、読み込めなかった。\r\n元の世界へ戻ることはできない。");
        return 0;
    }
    PutPartyAtSage();
    gStoryState.sageState = SAGE_BACK_EMPTY;
    Narrate("目が覚めたかな？光の世界の力を秘めし者よ。\r\nふむ、異なる世界での探索に失敗したようじゃな。\r\n"
            "理の異なる向こうの世界での死は、こちらの世界での死とはまた異なる。\r\n"
            "何度でも向こうの世界へ行くことはできるが、こちらへ戻って来ると探索は初めからになってしまうぞ。\r\n"
            "再び旅立つ準備ができたら、また来るといい。");
    BackToWorldZero();
    AutoSave();
    return 1;
}
