#include "meta/title.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "field/field_state.h"
#include "gamedata/chara_pictures.h"
#include "gamedata/game_record.h"
#include "gamedata/party.h"
#include "meta/earlier_title.h"
#include "meta/encyclopedia.h"
#include "meta/footprints.h"
#include "meta/name_entry.h"
#include "meta/new_game.h"
#include "meta/new_game_setup.h"
#include "meta/opening.h"
#include "meta/player_records.h"
#include "meta/save_slots.h"
#include "meta/slot_commit.h"
#include "meta/slot_directory.h"
#include "meta/slot_recovery.h"
#include "meta/system_data.h"
#include "meta/title_common.h"
#include "platform/cp932.h"
#include "platform/path_resolver.h"
#include "platform/report.h"
#include "platform/sound_manager.h"
#include "platform/sprite.h"
#include "platform/task.h"
#include "ui/command_buttons.h"
#include "ui/menu_hover.h"
#include "ui/mouse_pointer.h"
#include "ui/prompt_window.h"
#include "worldgen/game_tables.h"

namespace {

constexpr int kTitleMusic = 1;
constexpr int kGameMusic = 0;
constexpr int kCollectionMusic = 18;
constexpr int kMusicKey = 0;
constexpr int kBackgroundCell = 15;
constexpr int kBackgroundDepth = 6000;
constexpr int kHeadingDepth = 5000;
constexpr int kHeadingY = 460;
constexpr int kQuestionY = 499;

constexpr MenuPos kNone = {-1, -1};

// The main menu's column; player lists and questions use it too.
constexpr MenuLayout kMainLayout = {{kNone, {410, 492}, {410, 524}, {410, 556}, {410, 588}, kNone, kNone, kNone,
                                     kNone, {410, 620}}};
const char* const kMainLabels[kMenuSlotCount] = {
    "", "プレイヤー選択", "プレイヤー削除", "キャラクター図鑑", "イベントの足跡", "", "", "", "", "ゲーム終了"};

const char* const kPlayerHeadings[kPlayerCount] = {"プレイヤー１の性別", "プレイヤー２の性別", "プレイヤー３の性別",
                                                   "プレイヤー４の性別"};
const char* const kDeleteHeadings[kPlayerCount] = {"プレイヤーデータ１削除", "プレイヤーデータ２削除",
                                                   "プレイヤーデータ３削除", "プレイヤーデータ４削除"};
const char* const kFreePlayerLabels[kPlayerCount] = {"プレイヤーデータ１", "プレイヤーデータ２", "プレイヤーデータ３",
                                                     "プレイヤーデータ４"};

SlotDirEntry& Entry(int player, int slot) { return gSlotDirectory[player * kSlotsPerPlayer + slot]; }

// The labels of a player list: the names of players in use, else the
// numbered free entries; 9 back.
struct PlayerLabels {
    std::string names[kPlayerCount];
    const char* labels[kMenuSlotCount] = {};
    PlayerLabels() {
        for (const char*& label : labels) label = "";
        for (int p = 0; p < kPlayerCount; ++p) {
            const PlayerRecord& record = gPlayers[p];
            names[p] = record.gender != kPlayerFree ? std::string(record.name, strnlen(record.name, sizeof record.name))
                                                    : kFreePlayerLabels[p];
            labels[p + 1] = names[p].c_str();
        }
        labels[9] = "戻る";
    }
};

// A question of the title: a heading, a line under it and a row of answers.
int AskTitleQuestion(const char* heading, const char* question, const char* keys, const MenuLayout* layout,
                     const char* const* labels) {
    TitleSprites texts;
    texts.CentredText(heading, kHeadingY, kHeadingDepth);
    if (question) texts.CentredText(question, kQuestionY, kHeadingDepth);
    return RunTitleMenu({keys, layout, labels});
}

// 2 male, 3 female, 0 back.
int AskPlayerGender(int player) {
    static constexpr MenuLayout kKeyLayout = {
        {kNone, {410, 524}, {410, 556}, kNone, kNone, kNone, kNone, kNone, kNone, {410, 620}}};
    static const char* const kKeyLabels[kMenuSlotCount] = {"", "男", "女", "", "", "", "", "", "", "戻る"};
    const int choice = AskTitleQuestion(kPlayerHeadings[player], "どちらですか？", "129", &kKeyLayout, kKeyLabels);
    if (choice == 1) return kPlayerMale;
    if (choice == 2) return kPlayerFemale;
    return 0;
}

void EnterPlayerName() {
    std::memset(gTitle.name, 0, sizeof gTitle.name);
    const int mode = gTitle.inputMode;
    SetTitleInputMode(TITLE_INPUT_KEYS);
    {
        TitleSprites texts;
        texts.CentredText("名前の入力", 300, kHeadingDepth);
        texts.CentredText("主人公の名前を入力してください。", 340, kHeadingDepth);
        texts.Text("[ 　　　　　　　　　　 ]", 392, 400, kHeadingDepth);
        texts.CentredText("入力後に↓キーでカーソルを決定にあわせて", 500, kHeadingDepth);
        texts.CentredText("Enterキーを押してください。", 520, kHeadingDepth);
        EnterNameText(gTitle.name, 422, 400, 0, nullptr);
    }
    SetTitleInputMode(mode);
}

// ---- The slot screen ----------------------------------------------------

constexpr int kSlotColumnX = 562;
constexpr int SlotRowY(int slot) { return 256 + 32 * slot; }
constexpr MenuLayout kSlotLayout = {{{kSlotColumnX, 224},
                                     {kSlotColumnX, SlotRowY(0)},
                                     {kSlotColumnX, SlotRowY(1)},
                                     {kSlotColumnX, SlotRowY(2)},
                                     {kSlotColumnX, SlotRowY(3)},
                                     {kSlotColumnX, SlotRowY(4)},
                                     {kSlotColumnX, SlotRowY(5)},
                                     kNone,
                                     {kSlotColumnX, 480},
                                     {kSlotColumnX, 512}}};
constexpr int kSlotRowWidth = 364;
constexpr MenuHitRects MakeSlotRects() {
    MenuHitRects rects{};
    for (int row = 1; row <= 6; ++row) rects.rect[row] = {kSlotColumnX + kSlotRowWidth, SlotRowY(row - 1) + kButtonHeight};
    return rects;
}
constexpr MenuHitRects kSlotRects = MakeSlotRects();
const char* const kSlotLabels[kMenuSlotCount] = {"新規ゲーム", "", "", "", "", "", "", "", "情報閲覧", "戻る"};

std::string FormatSeeds(const uint8_t* seeds) {
    char text[40];
    std::snprintf(text, sizeof text, "[ %02d-%02d-%02d-%02d-%02d ]", seeds[0], seeds[1], seeds[2], seeds[3], seeds[4]);
    return text;
}

std::string FormatLevel(int level) {
    char text[24];
    std::snprintf(text, sizeof text, "LV %2d", level);
    return text;
}

std::string FieldText(const char* field, size_t size) { return std::string(Cp932FieldText(field, size)); }

const char kDottedLine[] = "・・・・・・・・・・・・・・・・・・・・";
// A slot the player made whose files are on disk but whose game cannot be
// listed: never shown as free.
const char kUnreadableLine[] = "読み込めないゲームが残っています";

// The slot's texts at the row of slot s (0-5), y the row's top.
void ShowSlotTexts(TitleSprites* texts, int player, int slot, int y, int dottedY) {
    if (!IsSlotListed(player, slot)) {
        texts->Text(SlotHoldsUnreadableGame(player, slot) ? kUnreadableLine : kDottedLine, 608, dottedY);
        return;
    }
    const SlotDirEntry& entry = Entry(player, slot);
    texts->Text(FieldText(entry.scenarioTitle, sizeof entry.scenarioTitle), 608, y);
    texts->Text(FieldText(entry.worldName, sizeof entry.worldName), 608, y + 16);
    texts->Text(FormatSeeds(entry.seeds), 768, y);
    texts->Text(FormatLevel(entry.level), 768, y + 16);
}

void ShowSlotRows(TitleSprites* sprites, int player) {
    for (int slot = 0; slot < kSlotsPerPlayer; ++slot) {
        const int y = SlotRowY(slot);
        if (IsSlotListed(player, slot)) {
            const SlotDirEntry& entry = Entry(player, slot);
            const int difficulty = entry.difficulty;
            if (difficulty >= 1 && difficulty <= 3) sprites->Picture(8 + difficulty, 938, y, kHeadingDepth);
            const int options = entry.optionBits;
            if (options & 4) sprites->Picture(12, 946, y + 16, kHeadingDepth);
            if (options & 8) sprites->Picture(13, 962, y + 16, kHeadingDepth);
            if (options & 16) sprites->Picture(14, 930, y + 16, kHeadingDepth);
        }
        ShowSlotTexts(sprites, player, slot, y, y + 7);
    }
}

TitleSprites gSlotDetails;

// The slot screen's pictures, profile and rows; its prompt in modes 1 and 2.
class SlotScreen {
public:
    explicit SlotScreen(int mode) : mode_(mode) { Draw(); }
    ~SlotScreen() { Close(); }
    void Draw() {
        sprites_.Clear();
        const int player = gTitle.player;
        const PlayerRecord& record = gPlayers[player];
        sprites_.Picture(2947, 0, 32, kBackgroundDepth);
        sprites_.Picture(2954, 0, 0, kBackgroundDepth);
        sprites_.Picture(2953, 0, 608, kBackgroundDepth);
        sprites_.CentredText("プレイヤー情報", 60, kHeadingDepth);
        if (record.gender == kPlayerMale || record.gender == kPlayerFemale)
            sprites_.Picture(record.gender == kPlayerMale ? kHeroPortraitCell : kHeroinePortraitCell, 48, 104,
                            kHeadingDepth);
        ShowProfile(&sprites_);
        ShowSlotRows(&sprites_, player);
        if (mode_ != SLOT_SCREEN_LOAD) {
            sprites_.Text("スロット選択", 576, 224, kHeadingDepth);
            OpenPromptWindow(mode_ == SLOT_SCREEN_NEW_GAME ? "スロットを選択してください。" : "メイキング中です・・・", 0,
                             0);
        }
    }
    void Close() {
        if (mode_ != SLOT_SCREEN_LOAD) ClosePromptWindow();
        HideSlotDetails();
        sprites_.Clear();
    }
    static void ShowProfile(TitleSprites* sprites) {
        const PlayerRecord& record = gPlayers[gTitle.player];
        sprites->Text(std::string("名前　") + gTitle.name, 576, 128);
        const char* gender = record.gender == kPlayerMale     ? "性別　男"
                             : record.gender == kPlayerFemale ? "性別　女"
                                                              : "性別　？？";
        sprites->Text(gender, 576, 160);
    }

private:
    int mode_;
    TitleSprites sprites_;
};

// The keys of the slot screen for the current player.
void SlotKeys(int mode, char* keys) {
    std::strcpy(keys, mode == SLOT_SCREEN_LOAD ? "012345689" : mode == SLOT_SCREEN_NEW_GAME ? "1234569" : "123456");
    for (int slot = 0; slot < kSlotsPerPlayer; ++slot) {
        const bool refused = mode == SLOT_SCREEN_LOAD
                                 ? !IsSlotListed(gTitle.player, slot) || Entry(gTitle.player, slot).cleared
                                 // No new game over a game that cannot be read: the player has not seen it.
                                 : mode == SLOT_SCREEN_NEW_GAME && SlotHoldsUnreadableGame(gTitle.player, slot);
        if (refused) RemoveMenuKey(keys, slot + 1, kMenuKeySetSize);
    }
}

std::string CountLine(const char* label, int value) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%4d", label, value > 9999 ? 9999 : value < -999 ? -999 : value);
    return text;
}

void PlayerInfoScreen() {
    const PlayerRecord& record = gPlayers[gTitle.player];
    TitleSprites texts;
    texts.Picture(2947, 0, 32, kBackgroundDepth);
    texts.CentredText("プレイヤー情報", 60, kHeadingDepth);
    SlotScreen::ShowProfile(&texts);
    texts.Text("クリア回数", 576, 224);
    texts.Text(CountLine("Easy    ", record.endings[0]), 592, 248);
    texts.Text(CountLine("Normal  ", record.endings[1]), 592, 268);
    texts.Text(CountLine("Hard    ", record.endings[2]), 592, 288);
    char events[48];
    std::snprintf(events, sizeof events, "%4d / %4d", CountCompletedEvents(), kPlayerEventCount);
    texts.Text("クリアイベント数", 576, 320);
    texts.Text(events, 592, 344);
    texts.Text("熟練度武器種", 576, 376);
    const uint32_t mastery = static_cast<uint32_t>(static_cast<int32_t>(record.mastery));
    // The weapon-class icons, ten to a row.
    for (int type = 0; type < kWeaponMasteryTypes; ++type)
        if (mastery & (1u << type)) texts.Picture(2963 + type, 592 + 36 * (type % 10), 400 + 36 * (type / 10), kHeadingDepth);
    static constexpr MenuLayout kLayout = {{kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, {562, 512}}};
    static const char* const kLabels[kMenuSlotCount] = {"", "", "", "", "", "", "", "", "", "戻る"};
    RunTitleMenu({"9", &kLayout, kLabels});
}

// ---- The main menu's handlers ---------------------------------------------

void PlayerSelect(TitleMenuRequest* request) {
    for (;;) {
        PlayerLabels labels;
        int choice;
        {
            TitleSprites texts;
            texts.CentredText("プレイヤーデータ選択", kHeadingY, kHeadingDepth);
            choice = RunTitleMenu({"12349", &kMainLayout, labels.labels});
        }
        if (choice == 9) return;
        const int player = choice - 1;
        gTitle.player = player;
        gGame.player = static_cast<uint8_t>(player);
        PlayerRecord& record = gPlayers[player];
        if (record.gender == kPlayerFree) {
            // A deletion decided but not finished keeps the entry: a record
            // written now would be replaced by the deletion's when it is. It
            // is tried once more first.
            if (IsPlayerDeletionPending(player)) {
                RecoverSaveFolder();
                if (IsPlayerDeletionPending(player)) {
                    ShowTitleNotice("このプレイヤーデータの削除が書き込み途中のため、新しいプレイヤーを作れません。");
                    continue;
                }
            }
            const int gender = AskPlayerGender(player);
            if (gender == 0) continue;
            EnterPlayerName();
            // A new player starts with nothing: whatever the free record's
            // other bytes held (a record of zeros, as a deletion leaves it,
            // or one damaged) is no one's.
            record = PlayerRecord{};
            record.gender = static_cast<uint8_t>(gender);
            std::memcpy(record.name, gTitle.name, strnlen(gTitle.name, kNameMaxBytes));
            // The entry's games still on disk stay its own (those of a lost
            // record whose heroes could not be read): never shown as free,
            // nor written over. A deleted player's games are no one's, as
            // the slots' files tell it now (a deletion finished since the
            // start marked them).
            TakeSlotEvidence();
            record.slotMask = PlayerSlotsOnDisk(player);
            if (!SavePlayerRecord(player)) ShowTitleNotice("プレイヤーデータを保存できませんでした。");
            continue;
        }
        std::memset(gTitle.name, 0, sizeof gTitle.name);
        std::memcpy(gTitle.name, record.name, strnlen(record.name, sizeof record.name));
        for (;;) {
            const int slot = RunSlotScreen(SLOT_SCREEN_LOAD, request);
            if (slot == 9) break;
            if (LoadSlotFromTitle(gTitle.player, slot - 1)) {
                request->startGame = 1;
                ShowTitlePointer();
                return;
            }
            ShowTitleNotice("セーブデータを読み込めませんでした。");
        }
    }
}

// The recovery's lines, one prompt each.
void ShowRecoveredLines(const std::string& lines) {
    for (size_t from = 0; from < lines.size();) {
        const size_t end = std::min(lines.find('\n', from), lines.size());
        ShowTitleLine(lines.substr(from, end - from).c_str());
        from = end + 1;
    }
}

void DeletePlayer() {
    for (;;) {
        PlayerLabels labels;
        char keys[kMenuKeySetSize] = "12349";
        for (int p = 0; p < kPlayerCount; ++p)
            if (gPlayers[p].gender == kPlayerFree) RemoveMenuKey(keys, p + 1, kMenuKeySetSize);
        int choice;
        {
            TitleSprites texts;
            texts.CentredText("プレイヤーデータ削除", kHeadingY, kHeadingDepth);
            choice = RunTitleMenu({keys, &kMainLayout, labels.labels});
        }
        if (choice == 9) return;
        const int player = choice - 1;
        static constexpr MenuLayout kLayout = {
            {kNone, {410, 524}, {410, 556}, kNone, kNone, kNone, kNone, kNone, kNone, kNone}};
        static const char* const kLabels[kMenuSlotCount] = {"", "はい", "いいえ", "", "", "", "", "", "", ""};
        if (AskTitleQuestion(kDeleteHeadings[player], "削除してもよろしいですか？", "12", &kLayout, kLabels) != 1)
            continue;
        // Its games' copies come to name no player with the record freed,
        // in one commit: a deleted player is not made again from them, nor
        // from its heroes, as a lost record is. Games of another player that
        // stood in the entry stay, and make that player again.
        if (!DeletePlayerAndMarkItsSlots(player)) {
            ShowTitleNotice("プレイヤーデータを削除できませんでした。");
            continue;
        }
        // Another player's games left in the entry make that player again;
        // a deletion not yet wholly in place is said. Only what the deletion
        // did: the other entries' notices were shown at the start.
        ShowRecoveredLines(RecoverEntryAfterDeletion(player));
    }
}

void EventFootprintMenu() {
    static constexpr MenuLayout kLayout = {
        {kNone, {410, 524}, {410, 556}, kNone, kNone, kNone, kNone, kNone, kNone, {410, 620}}};
    static const char* const kLabels[kMenuSlotCount] = {"", "引渡保存", "閲覧（優先登録）", "", "", "", "", "", "", "戻る"};
    const int choice = AskTitleQuestion("イベントの足跡", "どうしますか？", "129", &kLayout, kLabels);
    if (choice == 9) return;
    int music = -1;
    StartSound(kCollectionMusic, &music, kMusicKey);
    gFootprintMode = choice == 1 ? FOOTPRINT_HAND_OVER : FOOTPRINT_REGISTER;
    int running = 0;
    StartFootprintScreen(&running);
    while (running) WaitFrames(1);
    StopSound(music);
}

void Encyclopedia() {
    int running = 0;
    StartEncyclopediaScreen(&running);
    while (running) WaitFrames(1);
}

void QuitConfirm(TitleMenuRequest* request) {
    static constexpr MenuLayout kLayout = {
        {kNone, {410, 524}, {410, 556}, kNone, kNone, kNone, kNone, kNone, kNone, kNone}};
    static const char* const kLabels[kMenuSlotCount] = {"", "はい", "いいえ", "", "", "", "", "", "", ""};
    if (AskTitleQuestion("ゲーム終了", "ゲームを終了しますか？", "12", &kLayout, kLabels) == 1) request->quit = 1;
}

void RunHandler(int handler, TitleMenuRequest* request) {
    switch (handler) {
    case 0: PlayerSelect(request); break;
    case 1: DeletePlayer(); break;
    case 2: Encyclopedia(); break;
    case 3: EventFootprintMenu(); break;
    case 4: QuitConfirm(request); break;
    default: break;
    }
}

int gPrologueRunning = 0;

// "slot 3 of player 2", of the numbers a part holds (from 0).
std::string PlacesOfSlot(int player, int slot) {
    return "slot " + std::to_string(static_cast<int64_t>(slot) + 1) + " of player " + std::to_string(player + 1);
}

}  // namespace

void CheckListedSlots() {
    for (int player = 0; player < kPlayerCount; ++player) {
        const PlayerRecord& record = gPlayers[player];
        if (record.gender == kPlayerFree) continue;
        for (int slot = 0; slot < kSlotsPerPlayer; ++slot) {
            if (!(static_cast<uint16_t>(record.slotMask) & (1u << slot)) && !SlotHoldsUnreadableGame(player, slot))
                continue;
            const std::string which = "slot " + std::to_string(slot + 1) + " of player " + std::to_string(player + 1);
            const std::string trouble = SlotFileTrouble(player, slot);
            const bool held = SlotHoldsUnreadableGame(player, slot);
            const std::string noNewGame = held ? ", and no new game is made over them" : "";
            ClaimWitness by;
            const SlotClaim claim = ClaimOfSlot(player, slot, &by);
            // (An entry the list lost, a game another player's copy names or
            // whose hero is of the other gender are said as the list is read
            // and as the title's recovery finds them.)
            if (!trouble.empty())
                ReportOnce(which + " cannot be loaded: " + trouble + "; its entry is kept until the file is back" +
                           (held ? ", and no new game is made over its files" : ""));
            else if (IsSlotDirEntryEmpty(Entry(player, slot)))
                continue;
            else if (int savedPlayer = 0, savedSlot = SlotPartSavedFrom(player, slot, &savedPlayer);
                     held && savedSlot >= 0)
                ReportOnce(which + " cannot be loaded: its part 02c, " +
                           ResolveGamePath(SlotPartPath(player, slot, "02c")) + ", holds its game but was saved from " +
                           PlacesOfSlot(savedPlayer, savedSlot) + ", and no copy of the entry in its files proves it "
                           "the game of this slot; its files " + ResolveGamePath(SlotPartPath(player, slot, "")) +
                           "* are left as they are" + noNewGame);
            else if (held && !SlotEntryIsItsGame(player, slot))
                ReportOnce(which + " cannot be loaded: its entry in the save slot list " +
                           ResolveGamePath(kSlotDirectoryPath) + " is not the game of its part 02c, and no copy of the "
                           "entry in its files proves which is; its files " +
                           ResolveGamePath(SlotPartPath(player, slot, "")) + "* are left as they are" + noNewGame);
            else if (held && claim == SLOT_CLAIM_UNKNOWN && by == CLAIM_BY_NOTHING)
                ReportOnce(which + " cannot be loaded: neither its own copy of the record, nor its hero, nor its entry "
                           "in the slot list shows whose game it is; its files " +
                           ResolveGamePath(SlotPartPath(player, slot, "")) + "* are left as they are" + noNewGame);
        }
    }
}

int LoadSlotFromTitle(int player, int slot) {
    ReloadGameState();
    SeedNewGameRandom(gGame.worldSeeds);
    gGame.player = static_cast<uint8_t>(player);
    gGame.saveSlot = slot;
    gTitle.slot = slot;
    return LoadSlotAll(player, slot);
}

bool IsSlotListed(int player, int slot) {
    if (player < 0 || player >= kPlayerCount || slot < 0 || slot >= kSlotsPerPlayer) return false;
    const PlayerRecord& record = gPlayers[player];
    // An empty entry is no game, whatever files stand: its row would show
    // seeds of 255 and its load would start the game as never saved. Only a
    // game its own files show to be the player's is the player's to load.
    // Its entry must be its game: one of another game would show that
    // game's code and title, and its save would write them into the slot.
    return record.gender != kPlayerFree && (static_cast<uint16_t>(record.slotMask) & (1u << slot)) &&
           !IsSlotDirEntryEmpty(Entry(player, slot)) && SlotEntryIsItsGame(player, slot) &&
           SlotFilesExist(player, slot) && ClaimOfSlot(player, slot) == SLOT_CLAIM_PLAYERS;
}

void ShowSlotDetails(int row, int kind) {
    if (kind == 3) {
        // The earlier title's slot list: each row adds its own texts.
        const EarlierSlotImport* slot = GetEarlierSlot(row - 1);
        const SlotDirEntry entry = slot ? slot->entry : SlotDirEntry{};
        const std::string title = FieldText(entry.scenarioTitle, sizeof entry.scenarioTitle);
        if (title.empty()) {
            gSlotDetails.Text(kDottedLine, 390, 52 * row + 117);
            return;
        }
        gSlotDetails.Text(FieldText(entry.worldName, sizeof entry.worldName), 390, 52 * row + 110);
        gSlotDetails.Text(title, 390, 52 * row + 126);
        gSlotDetails.Text(FormatSeeds(entry.seeds), 550, 52 * row + 110);
        gSlotDetails.Text(FormatLevel(entry.level), 550, 52 * row + 126);
        return;
    }
    HideSlotDetails();
    if (kind != 5 || row < 1 || row > kSlotsPerPlayer) return;
    ShowSlotTexts(&gSlotDetails, gTitle.player, row - 1, 32 * row + 224, 32 * row + 231);
}

void HideSlotDetails() { gSlotDetails.Clear(); }

int RunSlotScreen(int mode, TitleMenuRequest* /*request*/) {
    for (;;) {
        char keys[kMenuKeySetSize];
        SlotKeys(mode, keys);
        int choice = MENU_NONE;
        {
            SlotScreen screen(mode);
            const TitleMenu menu{keys, &kSlotLayout, kSlotLabels, &kSlotRects};
            ShowCommandButtons(keys, &kSlotLayout, kSlotLabels);
            int shownRow = MENU_NONE;
            while (choice == MENU_NONE) {
                WaitFrames(1);
                int hovered = MENU_NONE;
                choice = PollTitleMenu(menu, &hovered);
                const int row = hovered >= 1 && hovered <= 6 ? hovered : MENU_NONE;
                if (row != shownRow) {
                    shownRow = row;
                    if (row == MENU_NONE)
                        HideSlotDetails();
                    else
                        ShowSlotDetails(row, 5);
                }
            }
            ClearMenuHover();
            DestroyCommandButtons();
        }
        if (mode == SLOT_SCREEN_LOAD && choice == 8) {
            PlayerInfoScreen();
            continue;
        }
        if (mode == SLOT_SCREEN_LOAD && choice == 0) {
            RunNewGameSetup();
            continue;
        }
        return choice;
    }
}

MakingSlotScreen::MakingSlotScreen() : screen_(new SlotScreen(SLOT_SCREEN_MAKING)) {}
MakingSlotScreen::~MakingSlotScreen() { Close(); }
void MakingSlotScreen::Close() {
    delete static_cast<SlotScreen*>(screen_);
    screen_ = nullptr;
}

void TitleTask(void*) {
    std::memset(gPlayers, 0, sizeof gPlayers);
    for (int p = 0; p < kPlayerCount; ++p) LoadPlayerRecord(p);
    // A slot list or player record lost beside saved games is rebuilt from
    // the slots' files before anything is shown, and said on the screen.
    const std::string recovered = RecoverLostGames();
    gTitle.inputMode = TITLE_INPUT_MOUSE;
    SetPointerNormal();
    Sprite* background = nullptr;
    int music = -1;
    bool told = recovered.empty();
    for (;;) {
        CheckListedSlots();
        // On the music's own key: the title music already playing goes on.
        StartSound(kTitleMusic, &music, kMusicKey);
        LoadEndingFlags();
        if (!background && CreateSprite(&background)) background->Place(kBackgroundCell, 0, 0, kBackgroundDepth);
        ShowTitlePointer();
        if (!told) {
            ShowRecoveredLines(recovered);
            told = true;
        }
        int choice;
        {
            TitleSprites texts;
            texts.CentredText("メインメニュー", kHeadingY, kHeadingDepth);
            choice = RunTitleMenu({"12349", &kMainLayout, kMainLabels});
        }
        const int handler = choice == 9 ? 4 : choice - 1;
        if (handler == 2) {
            // The encyclopedia has its own picture and music.
            DestroySprite(&background);
            StopSound(music);
            StartSound(kCollectionMusic, &music, kMusicKey);
        }
        TitleMenuRequest request{};
        request.running = 1;
        RunHandler(handler, &request);
        while (request.backToPlayerSelect) {
            request = TitleMenuRequest{};
            RunHandler(0, &request);
        }
        request.running = 0;
        if (request.startGame) {
            StopAllSounds();
            music = -1;
            DestroySprite(&background);
            StartSound(kGameMusic, &music, kMusicKey);
            gPrologueRunning = 1;
            StartPrologue(&gPrologueRunning);
            while (gPrologueRunning) WaitFrames(1);
            StopAllSounds();
            gGameMode = MODE_GAME;
            return;
        }
        if (request.quit) {
            StopAllSounds();
            DestroySprite(&background);
            gGameMode = MODE_QUIT;
            return;
        }
        if (handler == 2) StopSound(music);
    }
}
