/*
 * Plays the main story's fixed scenes: the goddess's opening blessing, the castle gate, the
 * sphinx's riddle, the megalith and its grail, the strait crossing and the chest's smoke. Most
 * scenes stage an actor, narrate lines with ★/■ swapped for the hero's name and ○ for "達" in a
 * party of more than one, then end the stage. Story flags 60-62 tell a first visit from a later
 * one and choose the longer or shorter telling. Opening the final road writes a chronicle entry.
 */
#include "events/story_scenes.h"

#include <cstring>

#include "events/blessing_light.h"
#include "events/event_triggers.h"
#include "events/field_triggers.h"
#include "events/story_stage.h"
#include "gamedata/chara.h"
#include "gamedata/game_record.h"
#include "gamedata/item_lists.h"
#include "gamedata/levels.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "gamedata/story_flags.h"
#include "meta/chronicle.h"
#include "meta/player_records.h"
#include "meta/system_data.h"
#include "platform/game_rand.h"
#include "platform/sound_manager.h"
#include "platform/task.h"
#include "ui/command_buttons.h"
#include "ui/menu_choice.h"
#include "ui/menu_hover.h"
#include "ui/menu_widgets.h"
#include "ui/message_window.h"
#include "ui/phrase_breaks.h"
#include "ui/text_marks.h"

namespace {

// One row for each blessing choice 1-8, eight growth values each. ApplyGoddessBlessing adds 0 or 1
// to every value and 4 more to the first; for choice 1 the first growth comes out as 12 or 13.
constexpr int kBlessingRows[8][8] = {
    {8, 1, 2, 7, 2, 3, 3, 2}, {3, 1, 3, 2, 3, 5, 7, 3}, {2, 6, 7, 2, 3, 3, 2, 4}, {3, 3, 3, 3, 8, 3, 3, 3},
    {8, 3, 3, 7, 8, 3, 3, 3}, {3, 6, 7, 3, 8, 3, 3, 4}, {8, 6, 7, 7, 3, 5, 7, 4}, {8, 6, 7, 7, 8, 5, 7, 4},
};

// The player's sex field: 2 is addressed as 貴方, anything else as 貴女.
bool AddressedAsMale() {
    const int player = gGame.player;
    // A player index out of range falls to the 貴女 wording.
    return player >= 0 && player < kPlayerCount ? gPlayers[player].gender == kPlayerMale : false;
}

std::string HeroName() {
    const CharaRecord* hero = GetRosterChara(kHeroRosterIndex);
    // The name field need not end in a NUL, so strnlen bounds the copy to the field's size. With
    // no hero record the name is empty.
    return hero ? std::string(hero->personalName, strnlen(hero->personalName, sizeof hero->personalName)) : "";
}

std::string WithHero(const char* text) {
    // ReplaceMarkInText takes the buffer by address, so the text is read back through `heap`
    // afterwards and then freed with delete[].
    char* heap = NewHeapText(text);
    ReplaceMarkInText(std::strlen(heap), &heap, "■", HeroName().c_str());
    std::string out = heap;
    delete[] heap;
    return out;
}

// A fixed line, as the window wraps it.
void Narrate(const std::string& text) { SayAndWait(3, 0, text.c_str()); }
// A line the hero's name (or the party's 達) went into, broken at its
// phrases where the window would cut a word: the hero's name at its longest
// does not part "…技巧を、" from "…に授けたまえ…。".
void NarrateComposed(const std::string& text) {
    SayAndWait(3, 0, LaidOutForMessage(text, MESSAGE_SIZE_AUTO, {HeroName()}).c_str());
}

int AskBlessing(const std::string& keys) {
    static const char* const kLabels[kMenuSlotCount] = {"",     "剛健", "技巧", "叡智", "秀麗",
                                                        "剣舞", "知徳", "闘魂", "全能", "なし"};
    MenuLayout layout;
    for (MenuPos& pos : layout.pos) pos = {-1, -1};
    // Rows of four under the window, none last.
    for (int k = 1; k <= 9; ++k) layout.pos[k] = {120 + 200 * ((k - 1) % 4), 463 + 40 * ((k - 1) / 4)};
    Sprite** buttons = nullptr;
    CreateButtonArrayEx(&buttons, keys.c_str(), &layout, kLabels, 1000, 46, 6);
    int choice = 0;
    // Polls once a frame until a key in 1-9 is decoded. Keys missing from `keys` have no button,
    // so the choice always comes from the keys offered.
    for (;;) {
        WaitFrames(1);
        const int hovered = PollMenuHover(keys.c_str(), &layout, kLabels, nullptr, 0);
        choice = DecodeMenuChoice(keys.c_str(), hovered, 0, 0);
        if (choice >= 1 && choice <= 9) break;
    }
    DestroyButtonArray(&buttons);
    ClearMenuHover();
    return choice;
}

}  // namespace

int AreStatNumbersHidden() { return gGame.statusNumbersShown == 0 ? 1 : 0; }

// Keys 1-4 are always offered and 9 always comes last. 5, 6, 7 and 8 need 1, 2, 4 and 6 completed
// games: with 3 completed the keys are "1234569".
std::string GoddessBlessingKeys(int completedGames) {
    std::string keys = "1234";
    if (completedGames >= 1) keys += '5';
    if (completedGames >= 2) keys += '6';
    if (completedGames >= 4) keys += '7';
    if (completedGames >= 6) keys += '8';
    return keys + "9";
}

// A choice of 9, or one out of range, leaves growth alone but still turns the status numbers on.
// For 1-8 it makes eight Rand draws in order. The level is then set to 0 and raised back to what
// it was, so the new growth applies from the start.
void ApplyGoddessBlessing(int choice) {
    CharaRecord* hero = GetRosterChara(kHeroRosterIndex);
    if (hero && choice >= 1 && choice <= 8) {
        for (int k = 0; k < 8; ++k)
            hero->templ.growth[k] = static_cast<uint8_t>(kBlessingRows[choice - 1][k] + Rand() % 2 + (k == 0 ? 4 : 0));
        const int level = hero->templ.level;
        hero->templ.level = 0;
        RaiseCharaToLevel(1, hero, level, 1);
    }
    gGame.statusNumbersShown = 1;
}

void PlayGoddessScene() {
    // She speaks over the party standing on the field of its place.
    const int stage = StageStoryActor(-1, -1);
    StartSound(12, nullptr, 0);
    const bool male = AddressedAsMale();
    NarrateComposed(WithHero(male ? "■、私の声が聴こえますか？\r\n私は貴方をこの世界に呼び寄せた者。\r\n貴方の心に直接語りかけています。\r\n"
                            "今、この国は、邪悪な影により存亡の危機に瀕しているのです。\r\n貴方の力で、どうかこの国をお救い下さい。"
                          : "■、私の声が聞こえますか？\r\n私は貴女をこの世界に呼び寄せた者。\r\n貴女の心に直接語りかけています。\r\n"
                            "今、この国は、邪悪な影により存亡の危機に瀕しているのです。\r\n貴女の力で、どうかこの国をお救い下さい。"));
    static const char kAskMale[] =
        "今の私にできるのは、邪悪な影に対抗する力が\r\n貴方に授かるよう、神に祈ることだけです。\r\n貴方は、どのような力をお望みですか？";
    static const char kAskFemale[] =
        "今の私にできることは、邪悪な影に対抗する力が\r\n貴女に授かるよう、神に祈ることだけです。\r\n貴女は、どのような力を望みますか？";
    MessageRequest request{};
    int done = 0;
    // The question stays open while the menu runs under it. Clearing keepOpen afterwards lets the
    // window close.
    InitMessageRequest(&request, 3, 0, MESSAGE_SIZE_AUTO, male ? kAskMale : kAskFemale, MESSAGE_WAIT_KEEP_OPEN, 0, 1,
                       &done);
    ShowMessage(&request);
    const int player = gGame.player;
    // Completed games are read from endings[2]. A player out of range counts 0, so only keys 1-4
    // and 9 are offered.
    const int completed = player >= 0 && player < kPlayerCount ? static_cast<int>(gPlayers[player].endings[2]) : 0;
    const int choice = AskBlessing(GoddessBlessingKeys(completed));
    request.keepOpen = 0;
    WaitFrames(1);
    static const char* const kPrayers[9] = {
        "邪悪な影をも打ち倒す剛健な肉体を、■に授けたまえ…。",
        "邪悪な影をも凌ぐ熟達した技巧を、■に授けたまえ…。",
        "邪悪な影をも凌駕する魔術を操る叡智を、■に授けたまえ…。",
        "共に邪悪な影に挑む勇士を率いる力を、■に授けたまえ…。",
        "邪悪な影をなぎ払い、勇士を奮い立たせる剣舞を、■に授けたまえ…。",
        "邪悪な影にはたどり着けぬ魔法の境地、勇士を率いる知徳を、■に授けたまえ…。",
        "邪悪な影に屈することのない、熱くみなぎる闘魂を、■に授けたまえ…。",
        "全てを越え、邪悪な影に立ち向かう、■に、全能なる力を授けたまえ…。",
        "■、自らの力を信じるのですね。\r\nそれもまた、一つの道なのでしょう。",
    };
    // The blessing's draws come before the light's.
    ApplyGoddessBlessing(choice);
    // A choice outside 1-9 takes the last prayer, the one for declining.
    NarrateComposed(WithHero(kPrayers[choice >= 1 && choice <= 9 ? choice - 1 : 8]));
    // Only a real blessing shows the light and its fade back from white.
    if (choice >= 1 && choice <= 8) {
        RunBlessingLight();
        FadeBackFromWhite();
    }
    NarrateComposed(WithHero(male ? "■、ダーナ女神はいつも貴方を見守って下さいます。\r\n各地の神殿へと赴けば、きっと助けとなってくれるでしょう。\r\n"
                            "さあ、まずは城へとお向かい下さい。"
                          : "■、ダーナの女神はいつも貴女を見守って下さいます。\r\n各地の神殿へと赴けば、きっと助けとなってくれるでしょう。\r\n"
                            "さあ、まずは城へとお向かい下さい。"));
    EndStoryStage(stage);
}

// Flag 0 is set before the trigger is raised. If the trigger is taken, the held events run to
// their end and the result is 0. Otherwise the empty gate is narrated and the result is 1.
int RunCastleGateScene() {
    SetStoryFlag(0);
    if (RaiseEventTrigger(104, 35)) {
        while (!RunHeldEvents()) WaitFrames(1);
        return 0;
    }
    // Nobody keeps the gate: the party walks through to the castle's door.
    const int stage = StageStoryActor(-1, -1);
    Narrate("城門には、誰もいない。");
    EndStoryStage(stage);
    return 1;
}

std::vector<SphinxQuestion> BuildSphinxRiddle(int markedMonth, int monthsPerYear) {
    // A month count of zero or less is treated as 12.
    const int months = monthsPerYear > 0 ? monthsPerYear : 12;
    int sequence[8];
    sequence[0] = markedMonth;
    // Each month steps two ahead with wraparound: with 12 months, 11 is followed by (11 + 1) % 12
    // + 1 = 1.
    for (int k = 1; k < 8; ++k) sequence[k] = (sequence[k - 1] + 2 - 1) % months + 1;
    // The first question always asks from sequence[2]. The other four take distinct positions
    // drawn from 3-6, so p + 1 never passes index 7.
    int positions[5] = {2, 0, 0, 0, 0};
    for (int q = 1; q < 5;) {
        const int p = Rand() % 4 + 3;
        bool seen = false;
        for (int k = 1; k < q; ++k) seen = seen || positions[k] == p;
        if (!seen) positions[q++] = p;
    }
    std::vector<SphinxQuestion> riddle;
    for (int p : positions) {
        const int truth = sequence[p + 1];
        const int after = (truth + 2 - 1) % months + 1;
        SphinxQuestion question{sequence[p], truth, true};
        // Half the time the proposal is replaced by a false month. That month is never the true
        // next one, nor the month after it.
        if (Rand() % 2 != 0) {
            int month = 0;
            do month = Rand() % months + 1;
            while (month == truth || month == after);
            question.proposedMonth = month;
            question.proposalTrue = false;
        }
        riddle.push_back(question);
    }
    return riddle;
}

// An answer of 1 means "yes", and every answer must match whether its proposal was true. A count
// that differs from the riddle's fails.
bool AreSphinxAnswersRight(const std::vector<SphinxQuestion>& riddle, const std::vector<int>& answers) {
    if (answers.size() != riddle.size()) return false;
    for (size_t k = 0; k < riddle.size(); ++k)
        if ((answers[k] == 1) != riddle[k].proposalTrue) return false;
    return true;
}

namespace {

// ★ the hero's name, ○ "達" for a party of more than one.
std::string WithParty(const std::string& text) {
    char* heap = NewHeapText(text);
    ReplaceMarkInText(std::strlen(heap), &heap, "★", HeroName().c_str());
    ReplaceMarkInText(std::strlen(heap), &heap, "○", CountPartyMembers() > 1 ? "達" : "");
    std::string out = heap;
    delete[] heap;
    return out;
}

void FinalRoadEntry() { ChronicleFinalRoad(GetDungeonNameCountMinus3(), HeroName().c_str()); }

constexpr int kGoldenBell = 293;

// A character staged by a scene goes into the encyclopedia.
void MarkSeen(int type) {
    const CharaTemplate* templ = GetCharaTemplate(type);
    if (templ) MarkZukanSeen(type, templ->appearance);
}

}  // namespace

void RunSphinxScene(int* state) {
    // Only a first meeting needs the golden bell. Without the bell the stone is described and the
    // scene ends before state is touched.
    if (!TestStoryFlag(60)) {
        if (!BagHoldsItemRecord(kGoldenBell)) {
            Narrate("迷宮の入口を、背中に翼を持ち上半身が女性の姿をした\r\n巨大なライオンの石像が塞いでいる。\r\n");
            return;
        }
        Narrate("迷宮の入口を、背中に翼を持ち上半身が女性の姿をした\r\n巨大なライオンの石像が塞いでいる。\r\n"
                "金の鈴を鳴らすと、澄んだ音色が辺りに響き渡り、\r\n石像がゆっくりと動き出した。");
    }
    if (state) *state = 2;
    const int stage = StageStoryActor(110, -1);
    MarkSeen(110);
    if (!TestStoryFlag(60)) {
        SetStoryFlag(60);
        NarrateComposed(WithParty("岩陰から、翼を持つ獅子がその姿を現した。\r\n"
                          "愚かな者○よ！ここに何用じゃ。\r\nもし、ここを通りたいというのなら、私の問いに答えなさい。\r\n"
                          "おまえ○が、うまく答えられたならば、道をゆずってやってもよいぞ。\r\n"));
    } else {
        static const char* const kGreetings[3] = {"懲りずに、またのこのこと。\r\nさあ、答えてみなさい。\r\n",
                                                  "今度こそ、まともな返事をもって来たのだろうねぇ？\r\n",
                                                  "おや、またおでましかい？\r\n自信のほどは、いかが？\r\n"};
        // The greeting's Rand draw comes before the riddle's draws.
        Narrate(kGreetings[Rand() % 3]);
    }
    const int months = gGame.monthsPerYear;
    const std::vector<SphinxQuestion> riddle = BuildSphinxRiddle(gGame.doubleMonth, months);
    std::vector<int> answers;
    for (size_t q = 0; q < riddle.size(); ++q) {
        const std::string asked = GetMonthText(riddle[q].askedMonth);
        const std::string proposed = GetMonthText(riddle[q].proposedMonth);
        std::string text;
        if (q == 0) {
            const int m0 = gGame.doubleMonth;
            // Uses the same two-month step as BuildSphinxRiddle, so the example shows sequence[0],
            // [1] and [2].
            const int m1 = (m0 + 1) % (months > 0 ? months : 12) + 1;
            const int m2 = (m1 + 1) % (months > 0 ? months : 12) + 1;
            text = std::string(GetMonthText(m0)) + "の次は";
            text += std::string(GetMonthText(m1)) + "。その次は";
            text += std::string(GetMonthText(m2)) + "。\r\n";
        }
        text += "それでは、" + asked + "の次は" + proposed + "か？";
        // The months' names went into it: broken at its phrases.
        answers.push_back(AskOnStage(LaidOutForMessage(text).c_str()));
    }
    // A wrong answer only sends the party away. Flag 60 stays set, so the next visit greets it and
    // asks a new riddle.
    if (AreSphinxAnswersRight(riddle, answers)) {
        Narrate("賢き者よ。通るがよい。\r\n");
        gGame.specialSceneKind241Done = 1;
        FinalRoadEntry();
    } else {
        Narrate("愚か者よ。立ち去れい！\r\n");
    }
    EndStoryStage(stage);
}

void RunMegalithLook() {
    // Once the grail has opened the way, looking at the stone says nothing more.
    if (gGame.specialSceneKind5Done) return;
    if (!TestStoryFlag(61)) {
        SetStoryFlag(61);
        NarrateComposed(WithParty("入口は、とても動かせそうにないほどの、巨大な石で塞がれていた。\r\n★○は、どこかに隙間がないものかと調べて見た。\r\n"
                          "苔むした巨石の一部には、小さな棚のような突起があった。\r\n"
                          "そして、その上には『二つの光明そそがれし、清浄なる盃を我におさめん。』という文句が刻んであった。"));
    } else {
        Narrate("そこには、相変らず『二つの光明そそがれし、清浄なる盃を我におさめん。』という文句を刻んだ巨石があるだけだった。");
    }
}

void RunGrailPlacement() {
    // The grail works only in the month that equals doubleMonth. In any other month nothing is
    // set, and it can be placed again later.
    if (gGame.month == gGame.doubleMonth) {
        gGame.specialSceneKind5Done = 1;
        NarrateComposed(WithParty("★は聖盃を巨石の棚に置いた。\r\n月光をうけて聖盃がぼんやりと光りはじめた。\r\n"
                          "★○が見守るうちに、それはますます輝きを増し、やがて盃は七色の光に満たされた。\r\n"
                          "光は盃から溢れ出し、巨石全体を包み込んでいった。\r\n"
                          "そして、一瞬輝きを増したかと思うと徐々におさまり、巨石は跡形もなく消えていた。"));
        FinalRoadEntry();
    } else {
        NarrateComposed(WithParty("★は聖盃を巨石の棚に置いた。\r\n月光をうけて聖盃がぼんやりと光っている。\r\nしかし、何も起こらなかった。"));
    }
}

void RunStraitCrossing(int* state) {
    NarrateComposed(WithParty("★が角笛を吹くと、海峡を包み込む霧の中から、一隻の小舟が現れた。"));
    if (state) *state = 2;
    const int stage = StageStoryActor(136, -1);
    MarkSeen(136);
    static const char kBoat[] =
        "小舟を操るのは、黒いローブをかぶった世にも恐ろしげな骸骨だった。\r\n骸骨は、肉のない手を★の前に出した。\r\n"
        "★が金貨を一枚その中におくと、無言でそれを受取った。\r\nそして、★○は、伝説のカロンの舟に乗り込んだ。";
    // The first crossing sets flag 62 and writes the chronicle entry before the boat is described.
    if (!TestStoryFlag(62)) {
        SetStoryFlag(62);
        FinalRoadEntry();
        NarrateComposed(WithParty(kBoat));
    } else {
        const std::string text = kBoat;
        // On later crossings the boat's description starts after its first line break, so its
        // opening sentence is skipped.
        NarrateComposed(WithParty(text.substr(text.find("\r\n") + 2)));
    }
    EndStoryStage(stage);
}

// Only narrates the smoke; this function changes no state.
void RunChestSmokeScene() { Narrate("宝箱を開けようとした瞬間、宝箱の中から、怪しげな煙が漏れ出し、辺りを包み込んだ。"); }
