#include "meta/new_game_setup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "field/field_state.h"
#include "gamedata/game_record.h"
#include "gamedata/party.h"
#include "gamedata/heirs.h"
#include "meta/chronicle.h"
#include "meta/earlier_title.h"
#include "meta/name_entry.h"
#include "meta/new_game.h"
#include "meta/player_records.h"
#include "meta/save_slots.h"
#include "meta/slot_recovery.h"
#include "meta/slot_directory.h"
#include "meta/system_data.h"
#include "meta/title.h"
#include "meta/title_common.h"
#include "platform/cp932.h"
#include "platform/file_io.h"
#include "platform/game_rand.h"
#include "platform/path_resolver.h"
#include "platform/report.h"
#include "platform/sound_manager.h"
#include "platform/sprite.h"
#include "platform/task.h"
#include "platform/text_log.h"
#include "ui/command_buttons.h"
#include "ui/menu_hover.h"
#include "ui/mouse_pointer.h"
#include "ui/prompt_window.h"
#include "worldgen/game_tables.h"
#include "worldgen/game_texts.h"
#include "worldgen/scenario.h"
#include "worldgen/world_map.h"

NewGameChoices gNewGameChoices;

namespace {

constexpr int kCancel = -1;
constexpr int kScenarioFileCount = 10;
constexpr int kScenarioHeadBytes = 22;
constexpr int kQuestionBackground = 17;
constexpr int kScenarioBackground = 16;
constexpr int kBackgroundDepth = 6000;
constexpr int kTextDepth = 5000;
constexpr int kHeadingY = 200;
constexpr int kQuestionY = 240;
constexpr MenuPos kNone = {-1, -1};

const char* const kDifficultyNames[4] = {"", "ＥＡＳＹ", "ＮＯＲＭＡＬ", "ＨＡＲＤ"};

// The entry as it stood before the making began.
SlotDirEntry gEntryBeforeMaking{};

// The directory entry of one of a player's six slots; null for any other.
SlotDirEntry* SlotEntry(int player, int slot) {
    if (player < 0 || player >= kPlayerCount || slot < 0 || slot >= kSlotsPerPlayer) return nullptr;
    return &gSlotDirectory[player * kSlotsPerPlayer + slot];
}

bool EndingReached(int difficulty) { return gEndingFlags[difficulty - 1] != 0; }
bool AnyEndingReached() { return EndingReached(1) || EndingReached(2) || EndingReached(3); }

// A question screen: background 17, heading and question, then the row.
int AskQuestion(const char* heading, const char* question, const char* keys, const MenuLayout* layout,
                const char* const* labels) {
    TitleSprites texts;
    texts.Picture(kQuestionBackground, 0, 0, kBackgroundDepth);
    texts.CentredText(heading, kHeadingY, kTextDepth);
    if (question) texts.CentredText(question, kQuestionY, kTextDepth);
    return RunTitleMenu({keys, layout, labels});
}

// はい / いいえ / 中止.
int AskYesNo(const char* heading, const char* question) {
    static constexpr MenuLayout kLayout = {
        {kNone, {466, 312}, {466, 346}, kNone, kNone, kNone, kNone, kNone, kNone, {466, 380}}};
    static const char* const kLabels[kMenuSlotCount] = {"", "はい", "いいえ", "", "", "", "", "", "", "中止"};
    return AskQuestion(heading, question, "129", &kLayout, kLabels);
}

// "いいえ" to an edition's games: the plain edition's are offered after the
// extended one's; after the plain one's, none.
int DeclineImport() {
    gNewGameChoices.importSlot = -1;
    if (GetImportKind() == EARLIER_EXTENDED && ImportPlainEditionData()) return 2;
    FreeImportBuffers();
    return 4;
}

// The import question: whether to take a completed game of the edition
// found.
int ImportQuestionState() {
    const bool extended = GetImportKind() == EARLIER_EXTENDED;
    static constexpr MenuLayout kLayout = {
        {kNone, {466, 312}, {466, 346}, kNone, kNone, kNone, kNone, kNone, kNone, {466, 380}}};
    static const char* const kLabels[kMenuSlotCount] = {"", "はい", "いいえ", "", "", "", "", "", "", "中止"};
    int choice;
    {
        TitleSprites texts;
        texts.Picture(kQuestionBackground, 0, 0, kBackgroundDepth);
        texts.CentredText(extended ? "ⅡＥＸシナリオの読み込み" : "Ⅱシナリオの読み込み", kHeadingY, kTextDepth);
        texts.CentredText(extended ? "「ヴェルモランⅡＥＸ」の完結シナリオデータを" : "「ヴェルモランⅡ」の完結シナリオデータを",
                          kQuestionY, kTextDepth);
        texts.CentredText("読み込みますか？", kQuestionY + 20, kTextDepth);
        choice = RunTitleMenu({"129", &kLayout, kLabels});
    }
    if (choice == 9) return kCancel;
    return choice == 1 ? 3 : DeclineImport();
}

// The earlier slots: those whose game was completed and leaves heirs can
// be chosen.
int ImportListState() {
    const bool extended = GetImportKind() == EARLIER_EXTENDED;
    MenuLayout layout{};
    MenuHitRects rects{};
    const char* labels[kMenuSlotCount];
    for (int k = 0; k < kMenuSlotCount; ++k) {
        layout.pos[k] = kNone;
        labels[k] = "";
    }
    char keys[kMenuKeySetSize] = "123456789";
    for (int k = 1; k <= kEarlierSlotCount; ++k) {
        layout.pos[k] = {354, 112 + 52 * k};
        rects.rect[k] = {354 + 364, 112 + 52 * k + kButtonHeight};
        if (!IsEarlierSlotCompleted(k - 1) || CountEarlierSlotHeirs(k - 1) < 1) RemoveMenuKey(keys, k, kMenuKeySetSize);
    }
    layout.pos[9] = {354, 580};
    labels[9] = "選択しない";
    int choice;
    {
        TitleSprites texts;
        texts.Picture(kQuestionBackground, 0, 0, kBackgroundDepth);
        if (extended)
            texts.Text("ⅡＥＸシナリオの読み込み", 416, 128, kTextDepth);
        else
            texts.Text("Ⅱシナリオの読み込み", 432, 128, kTextDepth);
        if (std::strcmp(keys, "9") == 0) {
            TitleNoticePanel panel;
            panel.Show("有効なデータスロットがありませんでした。");
            WaitFrames(180);
        }
        // The rows' texts over their buttons.
        const TitleMenu menu{keys, &layout, labels, &rects};
        ShowCommandButtons(keys, &layout, labels);
        for (int row = 1; row <= kEarlierSlotCount; ++row) ShowSlotDetails(row, 3);
        choice = MENU_NONE;
        while (choice == MENU_NONE) {
            WaitFrames(1);
            choice = PollTitleMenu(menu);
        }
        ClearMenuHover();
        DestroyCommandButtons();
        HideSlotDetails();
    }
    if (choice == 9) return DeclineImport();
    gNewGameChoices.importSlot = choice - 1;
    return 4;
}

int DifficultyState() {
    static constexpr MenuLayout kLayout = {
        {kNone, {466, 298}, {466, 330}, {466, 362}, kNone, kNone, kNone, kNone, kNone, {466, 394}}};
    static const char* const kLabels[kMenuSlotCount] = {"", "ＥＡＳＹ", "ＮＯＲＭＡＬ", "ＨＡＲＤ", "", "", "", "", "",
                                                        "中止"};
    const int choice =
        AskQuestion("難易度の選択", "シナリオの難易度を選択してください。", "1239", &kLayout, kLabels);
    if (choice == 9) return kCancel;
    gNewGameChoices.difficulty = choice;
    return EndingReached(2) || EndingReached(3) ? 5 : 15;
}

int ScenarioListState() {
    const std::vector<ScenarioListEntry> list = ListScenarios(gPlayers[gTitle.player].gender);
    static constexpr MenuLayout kLayout = {{{354, 166},
                                            {354, 258},
                                            {354, 350},
                                            {354, 442},
                                            {354, 534},
                                            {354, 212},
                                            {354, 304},
                                            {354, 396},
                                            {354, 488},
                                            {354, 580}}};
    TitleSprites texts;
    texts.Picture(kScenarioBackground, 0, 0, kBackgroundDepth);
    texts.Text("シナリオ選択", 460, 128, kTextDepth);
    if (list.empty()) {
        // Without a scenario to choose the list would have no key at all:
        // the back key stays, and the player is told why.
        ReportOnce("no scenario file (data\\SinaNN.dat) suits this player; no new game can be made");
        ShowTitleNotice("選択できるシナリオがありません。");
        static const char* const kBack[kMenuSlotCount] = {"", "", "", "", "", "", "", "", "", "戻る"};
        RunTitleMenu({"9", &kLayout, kBack});
        return kCancel;
    }
    char keys[kMenuKeySetSize] = "0123456789";
    for (int n = kScenarioFileCount; n > static_cast<int>(list.size()); --n) RemoveMenuKey(keys, n - 1, kMenuKeySetSize);
    const char* labels[kMenuSlotCount];
    for (int row = 0; row < kMenuSlotCount; ++row)
        labels[row] = row < static_cast<int>(list.size()) ? list[static_cast<size_t>(row)].title.c_str() : "";
    const int row = RunTitleMenu({keys, &kLayout, labels, nullptr, false});
    gNewGameChoices.scenario = static_cast<uint8_t>(list[static_cast<size_t>(row)].number);
    return 8;
}

std::string CodeText(const int16_t digits[10]) {
    static const char* const kDigits[10] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
    std::string text = "[　";
    for (int i = 0; i < 10; ++i) {
        if (i > 0 && i % 2 == 0) text += "-";
        text += digits[i] >= 0 && digits[i] <= 9 ? kDigits[digits[i]] : "　";
    }
    return text + "　]";
}

// The x of digit i (0-9; 10 the place after the last) in CodeText at x0.
// Before it stand "[" and "　" (3 bytes), 2 bytes a digit and a dash byte
// every two digits; the text layer puts byte b at 15 * b / 2 pixels, less
// one pixel for each character before it.
int DigitX(int x0, int i) {
    const int dashes = std::min(i / 2, 4);
    const int bytes = 3 + 2 * i + dashes;
    const int characters = 2 + i + dashes;
    return x0 + bytes * 15 / 2 - characters;
}

int CodeEntryState() {
    const int mode = gTitle.inputMode;
    SetTitleInputMode(TITLE_INPUT_KEYS);
    CodeEntry entry;
    TitleSprites texts;
    texts.Picture(kQuestionBackground, 0, 0, kBackgroundDepth);
    texts.CentredText("シナリオコードの入力", kHeadingY, kTextDepth);
    texts.CentredText("10桁のシナリオコードを入力してください。", kQuestionY, kTextDepth);
    texts.CentredText("入力後にEnterキーを押してください。", 360, kTextDepth);
    Sprite* code = nullptr;
    Sprite* cursor = nullptr;
    CreateSprite(&code);
    CreateSprite(&cursor);
    std::string shown;
    int shownCursor = -1;
    const std::string blank = CodeText(entry.digits);
    const int x0 = CentredTextX(blank.size());
    constexpr int kCodeY = 300;
    for (;;) {
        const std::string text = CodeText(entry.digits);
        if (code && text != shown) {
            shown = text;
            code->PrintText(0, text.data(), static_cast<int>(text.size()), x0, kCodeY);
            code->SetDepth(kTextDepth);
            LogShownText("title", text);
        }
        if (cursor && entry.cursor != shownCursor) {
            shownCursor = entry.cursor;
            cursor->PrintText(0, "＿", 2, DigitX(x0, entry.cursor), kCodeY + 4);
            cursor->SetDepth(kTextDepth);
        }
        WaitFrames(1);
        const int key = TakeTitleKey();
        if (key >= 0 && entry.Key(key)) break;
    }
    DestroySprite(&code);
    DestroySprite(&cursor);
    std::memcpy(gNewGameChoices.digits, entry.digits, sizeof entry.digits);
    SetTitleInputMode(mode);
    return 11;
}

// The title of the scenario chosen in the list (empty when its file went).
std::string ChosenScenarioTitle() {
    for (const ScenarioListEntry& entry : ListScenarios(gPlayers[gTitle.player].gender))
        if (entry.number == gNewGameChoices.scenario) return entry.title;
    return "";
}

int ConfirmState() {
    const PlayerRecord& player = gPlayers[gTitle.player];
    TitleSprites texts;
    texts.Picture(kQuestionBackground, 0, 0, kBackgroundDepth);
    texts.CentredText("シナリオ設定の確認", kHeadingY, kTextDepth);
    texts.CentredText("この設定でシナリオをメイキングします。", kQuestionY, kTextDepth);
    // One row a setting: its name, and its value in one column.
    constexpr int kLabelX = 370;
    constexpr int kValueX = 516;
    constexpr int kRowPitch = 20;
    int y = 272;
    auto row = [&](const char* label, const std::string& value) {
        if (label) texts.Text(label, kLabelX, y, kTextDepth);
        texts.Text(value, kValueX, y, kTextDepth);
        y += kRowPitch;
    };
    row("シナリオ", ChosenScenarioTitle());
    const int16_t* d = gNewGameChoices.digits;
    char code[80];
    std::snprintf(code, sizeof code, "%d%d-%d%d-%d%d-%d%d-%d%d", d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[8],
                  d[9]);
    row("シナリオコード", code);
    row("主人公", std::string(player.name, strnlen(player.name, sizeof player.name)));
    const int difficulty = gNewGameChoices.difficulty;
    row("難易度", kDifficultyNames[difficulty >= 1 && difficulty <= 3 ? difficulty : 0]);
    // The options the endings reached unlock, each with its choice; without
    // any, the row says there are none.
    const char* label = "オプション";
    auto option = [&](bool unlocked, const char* name, int bit) {
        if (!unlocked) return;
        row(label, std::string(name) + ((gNewGameChoices.optionBits & bit) ? "あり" : "なし"));
        label = nullptr;
    };
    option(EndingReached(2), "経験値×２　　　　", 4);
    option(EndingReached(3), "巻物　　　　　　　", 8);
    option(AnyEndingReached(), "未見イベント優先　", 16);
    if (label) row(label, "なし");
    // The buttons stand under the rows.
    const int buttonY = std::max(396, y + 8);
    const MenuLayout layout = {
        {kNone, {370, buttonY}, kNone, kNone, kNone, kNone, kNone, kNone, kNone, {562, buttonY}}};
    static const char* const kLabels[kMenuSlotCount] = {"", "メイキング", "", "", "", "", "", "", "", "中止"};
    return RunTitleMenu({"19", &layout, kLabels}) == 1 ? 12 : kCancel;
}

// The save animation beside the slot's row: three phases of 8 pictures.
void PlaySaveAnimation(int slot) {
    Sprite* sprite = nullptr;
    if (!CreateSprite(&sprite)) return;
    const int y = 198 + 32 * slot;
    constexpr int kPhaseCells[3] = {18, 26, 34};
    constexpr int kSaveSound = 91;
    for (int phase = 0; phase < 3; ++phase) {
        sprite->Place(kPhaseCells[phase], 448, y, 200);
        sprite->Animate(8, 5, 1, 0, 0);
        if (phase != 1) {
            StartSound(kSaveSound, nullptr, -1);
            WaitFrames(40);
            continue;
        }
        for (int step = 1; step <= 8; ++step) {
            if (step == 3) StartSound(92, nullptr, -1);
            if (step == 6) StartSound(93, nullptr, -1);
            WaitFrames(5);
        }
    }
    DestroySprite(&sprite);
}

// Runs the world build through the scene dispatcher, a step a frame. 1 when
// it finished.
int BuildWorlds(int scenario, int difficulty, const uint8_t seeds[5]) {
    StartNewGameBuild(scenario, difficulty, seeds);
    while (gNewGameBuildStep != 0) WaitFrames(1);
    return gNewGameBuildDone;
}

// Makes the game in the chosen slot: the directory entry, the build, the
// first save. 1 when the slot was written.
int StartNewGame() {
    const int player = gTitle.player;
    const int slot = gNewGameChoices.slot;
    uint8_t seeds[5];
    SeedsFromDigits(gNewGameChoices.digits, seeds);
    BeginNewGameSlot(player, slot, seeds, gNewGameChoices.difficulty, gNewGameChoices.optionBits);
    // The heirs of the earlier game chosen wait for the roster of the build.
    if (gNewGameChoices.importSlot >= 0) ImportEarlierSlotHeirs(gNewGameChoices.importSlot);
    FreeImportBuffers();
    const int built = BuildWorlds(gNewGameChoices.scenario, gNewGameChoices.difficulty, seeds);
    gCurrentScene = SCENE_TITLE;
    if (!built) {
        AbandonNewGameSlot(player, slot);
        return 0;
    }
    PlaySaveAnimation(slot);
    const int made = RecordNewGameSlot(player, slot);
    FreeScenario();
    gCurrentScene = SCENE_TITLE;
    return made;
}

int CommitState() {
    MakingSlotScreen screen;
    HidePointer();
    WaitFrames(1);
    ReloadGameState();
    const int player = gTitle.player;
    const int slot = gNewGameChoices.slot;
    gGame.saveSlot = slot;
    gGame.player = static_cast<uint8_t>(player);
    const int made = StartNewGame();
    screen.Close();
    ShowTitlePointer();
    if (!made) {
        ReportOnce("the new game could not be made in slot " + std::to_string(slot + 1) + " of player " +
                   std::to_string(player + 1) + "; the slot stays as it was");
        ShowTitleNotice("ゲームを作成できませんでした。");
    }
    return made;
}

}  // namespace

void BeginNewGameSlot(int player, int slot, const uint8_t seeds[5], int difficulty, int optionBits) {
    SlotDirEntry* made = SlotEntry(player, slot);
    if (!made) return;
    SlotDirEntry& entry = *made;
    gEntryBeforeMaking = entry;
    ClearSlotDirEntry(player, slot);
    std::memcpy(entry.seeds, seeds, sizeof entry.seeds);
    std::memcpy(gGame.worldSeeds, seeds, sizeof gGame.worldSeeds);
    entry.difficulty = difficulty;
    entry.optionBits = optionBits;
    entry.level = 1;
    ReadSlotPart99c(player, slot);
}

void AbandonNewGameSlot(int player, int slot) {
    if (SlotDirEntry* entry = SlotEntry(player, slot)) *entry = gEntryBeforeMaking;
    // The texts and any heirs not taken were made for the game that was not
    // saved.
    DiscardPendingGameTexts();
    FreeHeirRecords();
}

namespace {

// The command line may make a game before any player was made. A game is
// always someone's, as the title makes a player before its setup: the
// game's hero becomes the player, by name and gender. Left free, the slot's
// copy would name no player, as a deleted player's do, and the player next
// made in the entry would find the slot free and write over it. The
// player's games still on disk stay its own (as the title's making keeps
// them); a deleted player's stay no one's. A record that could not be read
// is kept aside first; where that fails, the file is held as it is and the
// player is the game's for this run (the slot's own copy carries it, and
// the next start makes the player again from that copy). Said in one line.
void MakePlayerOfHero(int player) {
    const SlotHero hero = RunningGameHero();
    const std::string_view name = Cp932FieldText(hero.name, sizeof hero.name);
    if ((hero.gender != kPlayerMale && hero.gender != kPlayerFemale) || name.empty() ||
        name.size() > static_cast<size_t>(kNameMaxBytes) || !IsCp932Text(name))
        return;
    bool held = false;
    if (PlayerRecordFound(player) == PLAYER_FILE_DAMAGED) {
        std::string aside, why;
        const std::string path = ResolveGamePath(PlayerRecordPath(player));
        if (MoveDamagedFileAside(PlayerRecordPath(player), &aside, &why)) {
            if (!aside.empty()) ReportOnce("kept the unreadable " + path + " as " + aside);
        } else {
            held = true;
            ReportOnce("the player record " + path + " cannot be moved aside (" + why +
                       "): it is left as it is, and for this run the new game's hero is player " +
                       std::to_string(player + 1) + ", whom the game's own copy of the record names");
        }
    }
    PlayerRecord made{};
    StoreCp932Field(made.name, sizeof made.name, name);
    made.gender = hero.gender;
    made.slotMask = PlayerSlotsOnDisk(player);
    gPlayers[player] = made;
    if (held) HoldPlayerRecordFile(player);
}

}  // namespace

std::string ClaimPlayerForCommandLineGame(int player, int slot) {
    if (player < 0 || player >= kPlayerCount || slot < 0 || slot >= kSlotsPerPlayer) return "no such player or slot";
    // A deletion decided but not finished keeps the entry: a record written
    // now would be replaced by the deletion's when it is. Refused before
    // the recovery, which would say it a second time.
    if (IsPlayerDeletionPending(player))
        return PendingDeletionWords(player) + ": no new game is made in its entry until a later start finishes it";
    std::memset(gPlayers, 0, sizeof gPlayers);
    for (int p = 0; p < kPlayerCount; ++p) LoadPlayerRecord(p);
    // What was lost and made again is reported (ReportOnce) as it is made;
    // the title's own line is for its screen.
    RecoverLostGames();
    // As the title offers no such slot for a new game.
    if (SlotHoldsUnreadableGame(player, slot)) {
        const std::string trouble = SlotFileTrouble(player, slot);
        ClaimWitness by;
        const SlotClaim claim = ClaimOfSlot(player, slot, &by);
        int savedPlayer = 0;
        const bool otherSlot = SlotPartSavedFrom(player, slot, &savedPlayer) >= 0;
        return "slot " + std::to_string(slot + 1) + " of player " + std::to_string(player + 1) +
               " holds a game that cannot be read (" +
               (claim == SLOT_CLAIM_OTHERS                 ? std::string("its own copy of the record names another player")
                : by == CLAIM_BY_HERO_OF_OTHER_GENDER      ? std::string("its hero is not of the player's gender")
                : !trouble.empty()                         ? trouble
                : IsSlotDirEntryEmpty(gSlotDirectory[player * kSlotsPerPlayer + slot])
                    ? std::string("the slot list holds no entry for it")
                : otherSlot ? std::string("its part 02c was saved from another slot")
                : !SlotEntryIsItsGame(player, slot) ? std::string("its entry in the slot list is another game's")
                                                    : std::string("neither its own copy of the record, nor its hero, "
                                                                  "nor its entry in the slot list shows whose game "
                                                                  "it is")) +
               "); no new game is made over it: start the game without --new-game, where the title keeps it";
    }
    if (gPlayers[player].gender != kPlayerFree) return {};
    const uint16_t onDisk = PlayerSlotsOnDisk(player);
    if (onDisk == 0) return {};
    std::vector<int> slots;
    for (int slot = 0; slot < kSlotsPerPlayer; ++slot)
        if (onDisk & (1u << slot)) slots.push_back(slot);
    return "the record of player " + std::to_string(player + 1) + " is lost and cannot be made again from its slot" +
           (slots.size() > 1 ? "s " : " ") + SlotNumberList(slots) +
           " on disk; no new game is made, so that its games are not given to another player: start the game "
           "without --new-game, where the title keeps them";
}

int RecordNewGameSlot(int player, int slot) {
    SlotDirEntry* made = SlotEntry(player, slot);
    if (!made) return 0;
    SlotDirEntry& entry = *made;
    StoreCp932Field(entry.scenarioTitle, sizeof entry.scenarioTitle,
                    Cp932FieldText(gScenario.title, sizeof gScenario.title));
    StoreCp932Field(entry.worldName, sizeof entry.worldName,
                    Cp932FieldText(gWorldMap.rec.secondName, sizeof gWorldMap.rec.secondName));
    gGame.player = static_cast<uint8_t>(player);
    gGame.saveSlot = slot;
    // The slot goes into the player record before the save, so that the
    // record the save carries (and the slot's own copy of it) names the slot:
    // a crash after the save cannot leave the game made but not the player's.
    PlayerRecord& record = gPlayers[player];
    const PlayerRecord before = record;
    if (record.gender == kPlayerFree) MakePlayerOfHero(player);
    if (record.gender != kPlayerFree) {
        record.slotMask = static_cast<uint16_t>(static_cast<uint16_t>(record.slotMask) | (1u << slot));
        record.slotMastery[slot] = static_cast<int32_t>(record.mastery);
    }
    const int scene = gCurrentScene;
    gCurrentScene = SCENE_FIELD;  // the slot is saved as a game on the field
    const int saved = SaveSlotAll(player, slot, 1);
    gCurrentScene = scene;
    // A slot that was not written keeps the entry of the game still on disk,
    // and the record stays as it was.
    if (!saved) {
        record = before;
        AbandonNewGameSlot(player, slot);
        return 0;
    }
    // The list went with the save when it could; a list that cannot be
    // written does not unmake the game on disk: its entry stays in memory
    // and goes out with the next list written.
    if (!WriteSlotDirectory())
        ReportOnce("the new game is saved in slot " + std::to_string(slot + 1) + " of player " +
                   std::to_string(player + 1) + ", but the slot list could not be written; the slot is listed "
                   "once the list can be written");
    // The new game's chronicle begins empty (a failure is said, and the game
    // is made all the same).
    ClearChronicleCommitted();
    // The save wrote the record with the slot in it.
    return 1;
}

int CodeEntry::Key(int code) {
    if (code >= 0 && code <= 9) {
        if (cursor < 10) digits[cursor++] = static_cast<int16_t>(code);
    } else if (code == TITLE_KEY_LEFT) {
        if (cursor > 0) --cursor;
    } else if (code == TITLE_KEY_RIGHT) {
        if (cursor < 10) ++cursor;
    } else if (code == TITLE_KEY_BACKSPACE) {
        if (cursor > 0) digits[--cursor] = -1;
    } else if (code == TITLE_KEY_DELETE) {
        if (cursor < 10) {
            int i = cursor;
            while (i < 9 && digits[i + 1] >= 0) {
                digits[i] = digits[i + 1];
                ++i;
            }
            digits[i] = -1;
        }
    } else if (code == TITLE_KEY_ENTER) {
        return Complete() ? 1 : 0;
    }
    return 0;
}

bool CodeEntry::Complete() const {
    for (int16_t d : digits)
        if (d < 0) return false;
    return true;
}

void SeedsFromDigits(const int16_t digits[10], uint8_t seeds[5]) {
    for (int k = 0; k < 5; ++k) {
        const int tens = digits[2 * k] >= 0 ? digits[2 * k] : 0;
        const int units = digits[2 * k + 1] >= 0 ? digits[2 * k + 1] : 0;
        seeds[k] = static_cast<uint8_t>(10 * tens + units);
    }
}

void RollWorldSeedsAt(int second, int minute, int hour, int yearDay) {
    const int time = second + 60 * minute + 3600 * hour;
    SRand(static_cast<unsigned>(time % 65536));
    for (int i = 0; i < yearDay; ++i) Rand();
    if (time >= 65536) Rand();
    for (int k = 0; k < 5; ++k) {
        const int seed = Rand() % 100;
        gNewGameChoices.digits[2 * k] = static_cast<int16_t>(seed / 10);
        gNewGameChoices.digits[2 * k + 1] = static_cast<int16_t>(seed % 10);
    }
}

void RollWorldSeeds() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    RollWorldSeedsAt(local.tm_sec, local.tm_min, local.tm_hour, local.tm_yday);
}

std::vector<ScenarioListEntry> ListScenarios(uint8_t playerGender) {
    const uint8_t wanted = playerGender == kPlayerFemale ? 1 : 0;
    std::vector<ScenarioListEntry> list;
    for (int n = 0; n < kScenarioFileCount; ++n) {
        char path[32];
        std::snprintf(path, sizeof path, "data\\Sina%02d.dat", n);
        std::vector<uint8_t> bytes;
        // Only the head is wanted, but a scenario file is small.
        if (!ReadWholeFile(path, &bytes, 16u << 20) || bytes.size() < kScenarioHeadBytes) continue;
        if (bytes[21] != wanted) continue;
        list.push_back({n, std::string(Cp932FieldText(reinterpret_cast<const char*>(bytes.data()), kScenarioTitleSize))});
    }
    return list;
}

namespace {
int RunSetupStates();
}  // namespace

int RunNewGameSetup() {
    gNewGameChoices = NewGameChoices{};
    FreeImportBuffers();
    const int made = RunSetupStates();
    // Kept only while the setup asks.
    FreeImportBuffers();
    return made;
}

namespace {

int RunSetupStates() {
    int state = 1;
    for (;;) {
        switch (state) {
        case 1: {
            const int choice = RunSlotScreen(SLOT_SCREEN_NEW_GAME, nullptr);
            if (choice == 9) return 0;
            gNewGameChoices.slot = choice - 1;
            ResetImportKind();
            state = ImportEarlierData() ? 2 : 4;
            break;
        }
        case 2: state = ImportQuestionState(); break;
        case 3: state = ImportListState(); break;
        case 4: state = DifficultyState(); break;
        case 5: {
            gNewGameChoices.optionBits = 0;
            const int c = AskYesNo("シナリオオプションの設定", "シナリオオプションを設定しますか？");
            state = c == 9 ? kCancel : c == 1 ? (EndingReached(2) ? 6 : 7) : 15;
            break;
        }
        case 6: {
            const int c = AskYesNo("シナリオオプションの設定", "「経験値とお金が2倍になる」を有効にしますか？");
            if (c == 1) gNewGameChoices.optionBits |= 4;
            state = c == 9 ? kCancel : EndingReached(3) ? 7 : AnyEndingReached() ? 14 : 15;
            break;
        }
        case 7: {
            const int c = AskYesNo("シナリオオプションの設定", "「探索に役立つ巻物を所有する」を有効にしますか？");
            if (c == 1) gNewGameChoices.optionBits |= 8;
            state = c == 9 ? kCancel : 14;
            break;
        }
        case 14: {
            const int c = AskYesNo("シナリオオプションの設定", "「未見イベントを優先する」を有効にしますか？");
            if (c == 1) gNewGameChoices.optionBits |= 16;
            state = c == 9 ? kCancel : 15;
            break;
        }
        case 15: state = ScenarioListState(); break;
        case 8: {
            const int c = AskYesNo("シナリオコードの入力", "シナリオコードを入力しますか？");
            if (c == 2) RollWorldSeeds();
            state = c == 9 ? kCancel : c == 1 ? 9 : 11;
            break;
        }
        case 9: state = CodeEntryState(); break;
        case 11: state = ConfirmState(); break;
        case 12: return CommitState();
        default: return 0;
        }
    }
}

}  // namespace
