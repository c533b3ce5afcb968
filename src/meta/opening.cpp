#include "meta/opening.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "field/field_state.h"
#include "gamedata/game_record.h"
#include "gamedata/roster.h"
#include "meta/scenes.h"
#include "meta/slot_directory.h"
#include "meta/title_common.h"
#include "platform/clock.h"
#include "platform/cp932.h"
#include "platform/input_manager.h"
#include "platform/path_resolver.h"
#include "platform/renderer.h"
#include "platform/report.h"
#include "platform/sound_manager.h"
#include "platform/sprite.h"
#include "platform/task.h"
#include "platform/text_log.h"
#include "platform/word_wrap.h"
#include "ui/menu_keys.h"
#include "ui/phrase_breaks.h"
#include "ui/sound_effects.h"
#include "ui/text_marks.h"
#include "worldgen/game_texts.h"
#include "worldgen/place_records.h"
#include "worldgen/prologue.h"
#include "worldgen/world_map.h"

namespace {

constexpr int kLeftButton = 1;
constexpr int kEnterKey = 13;
// The start button's label, white, and red while the button is lit (as the
// menus light a hovered label).
constexpr int kLabelStyle = 0;
constexpr int kLitLabelStyle = 1;

// ---- Opening -------------------------------------------------------------

struct LogoScene {
    int16_t stage = 0;
    int16_t previous = 0;
};
LogoScene gLogo;

void OpeningMovieTask(void*) {
    Sprite* movie = nullptr;
    if (CreateSprite(&movie)) {
        movie->OpenMovie(100, ".\\GRAPHIC\\MOVE\\Vel5_Op.avi", 640, 480, 1, 0, 0);
        movie->SetMoviePosition(192, 144);
        movie->SetDepth(5000);
    }
    while (gLogo.stage == 2) {
        WaitFrames(1);
        // A movie that cannot be opened counts as finished: the title comes.
        if (IsKeyPressed(kLeftButton) || IsKeyPressed(kEnterKey) || !movie || movie->IsMovieFinished())
            gLogo.stage = -1;
    }
    DestroySprite(&movie);
}

void LogoDirector(void*) {
    for (;;) {
        if (gLogo.stage != gLogo.previous) {
            if (gLogo.stage == 2) SpawnTask(OpeningMovieTask, nullptr, nullptr, nullptr);
            gLogo.previous = gLogo.stage;
        }
        if (gLogo.stage < 0) break;
        WaitFrames(1);
    }
    gGameMode = MODE_TITLE;
}

// ---- Prologue -------------------------------------------------------------

struct PrologueScene {
    int16_t stage = 0;
    int16_t previous = 0;
    int textDone = 0;
    int movieEnded = 0;
    int savedBefore = 0;
};
PrologueScene gPrologue;

const SlotDirEntry* CurrentEntry() {
    const int player = gGame.player;
    const int slot = gGame.saveSlot;
    if (player < 0 || player >= kPlayerCount || slot < 0 || slot >= kSlotsPerPlayer) return nullptr;
    return &gSlotDirectory[player * kSlotsPerPlayer + slot];
}

// The prologue file of the slot (written by the new-game build): its value
// and its text. A missing or damaged file gives value 0 and no text, so the
// prologue still ends (said once).
void ReadPrologue(int* value, std::string* text) {
    *value = 0;
    text->clear();
    constexpr int kMaxPrologueBytes = 1 << 16;
    int stored = 0, length = 0;
    std::string bytes;
    if (!ReadPrologueValue(&stored) || !ReadPrologueLength(&length) || length < 1 || length > kMaxPrologueBytes ||
        !ReadPrologueText(length, &bytes)) {
        ReportOnce("cannot read the prologue " + ResolveGamePath(ProloguePath()) + "; it is shown without its text");
        return;
    }
    *value = stored;
    *text = bytes.substr(0, bytes.find('\0'));
}

void PrologueBackdrop(void*) {
    TitleSprites pictures;
    pictures.Picture(46220, 0, 0, 5998);
    pictures.Picture(46221, 0, 448, 6000);
    pictures.Picture(46222, 0, 704, 5998);
    while (gPrologue.stage >= 0) WaitFrames(1);
}

// The panel the prologue scrolls through (the middle band of the
// backdrop, between the picture above and the border line of the band
// below), and the lines in it. A line shows only while it stands whole
// inside the panel, a few pixels clear of its edges: no half line ever
// sits on the border.
constexpr int kPanelTop = 448;
constexpr int kPanelBottom = 704;
constexpr int kPanelMargin = 4;
constexpr int kTextX = 320;
constexpr int kLinePitch = 16;
constexpr int kLineHeight = 15;
constexpr int kTextDepth = 5999;
// The bytes of a line of the text.
constexpr int kPrologueLineBytes = 48;

bool LineInsidePanel(int y) {
    return y >= kPanelTop + kPanelMargin && y + kLineHeight <= kPanelBottom - kPanelMargin;
}

// The wrapped prologue's lines.
std::vector<std::string> PrologueLines(const std::string& wrapped) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t at; (at = wrapped.find("\r\n", start)) != std::string::npos; start = at + 2)
        lines.push_back(wrapped.substr(start, at - start));
    if (start < wrapped.size()) lines.push_back(wrapped.substr(start));
    return lines;
}

// Shows the lines whose tops stand at y + pitch * index inside the panel.
void PlacePrologueLines(const std::vector<std::string>& lines, std::vector<Sprite*>* sprites, int y) {
    for (size_t i = 0; i < lines.size(); ++i) {
        const int lineY = y + kLinePitch * static_cast<int>(i);
        Sprite*& sprite = (*sprites)[i];
        if (!LineInsidePanel(lineY) || lines[i].empty()) {
            DestroySprite(&sprite);
            continue;
        }
        if (!sprite) {
            if (!CreateSprite(&sprite)) continue;
            sprite->PrintText(0, lines[i].data(), static_cast<int>(lines[i].size()), kTextX, lineY);
            sprite->SetDepth(kTextDepth);
        }
        sprite->SetTextOffset(kTextX, lineY);
    }
}

}  // namespace

std::string PrologueTextAsShown(std::string_view text) {
    // Set as Japanese is: no line begins with a closing mark, and a line
    // breaks at a phrase where a name's length would make the wrap cut a
    // word. The names are the first world's, where the prologue was
    // written, and the hero's.
    std::vector<std::string> names =
        PrologueNames(WorldMapSlotRecord(0), Cp932FieldText(gWorld.head.castleName, kPlaceNameSize));
    if (const CharaRecord* hero = GetRosterChara(0))
        names.emplace_back(Cp932FieldText(hero->personalName, kCharaNameSize));
    const std::vector<std::string_view> kept(names.begin(), names.end());
    return WrapTextKeepingClosingMarks(BreakAtPhrases(text, kPrologueLineBytes, WindowWrap::kKeepingClosingMarks, kept),
                                       kPrologueLineBytes);
}

namespace {

void PrologueTextScroll(void*) {
    gPrologue.textDone = 0;
    int value = 0;
    std::string text;
    ReadPrologue(&value, &text);
    char* heap = NewHeapText(text);
    ExpandPartyNameMarks(std::strlen(heap), &heap);
    const std::string wrapped = PrologueTextAsShown(heap);
    delete[] heap;
    const std::vector<std::string> lines = PrologueLines(wrapped);
    if (!wrapped.empty()) LogShownText("prologue", wrapped);
    const int count = static_cast<int>(lines.size());
    std::vector<Sprite*> sprites(lines.size(), nullptr);
    const uint32_t start = NowMs();
    while (NowMs() - start < 9000 && gPrologue.stage == 1) WaitFrames(1);
    // Up a quarter of a pixel a frame from below the panel until the last
    // line has gone out at its top.
    const int end = kPanelTop - kLinePitch * count;
    for (int quarter = 4 * kPanelBottom; quarter > 4 * end && gPrologue.stage == 1; --quarter) {
        PlacePrologueLines(lines, &sprites, quarter / 4);
        WaitFrames(1);
    }
    if (gPrologue.stage == 1) gPrologue.textDone = 1;
    for (Sprite*& sprite : sprites) DestroySprite(&sprite);
}

void PrologueMovieTask(void*) {
    int value = 0;
    std::string text;
    ReadPrologue(&value, &text);
    static const char* const kMovies[3] = {".\\GRAPHIC\\MOVE\\pro_2.avi", ".\\GRAPHIC\\MOVE\\pro_0.avi",
                                           ".\\GRAPHIC\\MOVE\\pro_1.avi"};
    Sprite* movie = nullptr;
    if (CreateSprite(&movie)) {
        movie->OpenMovie(100, kMovies[value >= 0 && value <= 2 ? value : 0], 0, 0, 1, 0, 0);
        movie->SetMoviePosition(212, 112);
        movie->SetDepth(5000);
    }
    while (gPrologue.stage == 1) {
        WaitFrames(1);
        if (gPrologue.textDone && (!movie || movie->IsMovieFinished())) gPrologue.stage = gPrologue.savedBefore ? 4 : 3;
    }
    if (movie) movie->StopMovie();
    while (gPrologue.stage > 2) WaitFrames(1);
    DestroySprite(&movie);
    gPrologue.movieEnded = 1;
}

void PrologueStartButton(void*) {
    Sprite* button = nullptr;
    if (!CreateSprite(&button)) return;
    static const char kLabel[] = "ゲーム開始";
    constexpr int kLabelLength = static_cast<int>(sizeof kLabel - 1);
    // Text offsets are screen coordinates, like the picture's.
    button->Place(2899, 732, 698, 5000);
    button->PrintText(kLabelStyle, kLabel, kLabelLength, 770, 704);
    LogShownText("prologue", kLabel);
    bool lit = false;
    while (gPrologue.stage == 1) {
        WaitFrames(1);
        const int mx = GetMouseX(), my = GetMouseY();
        const bool over = mx >= 732 && mx < 850 && my >= 698 && my < 726;
        // Its key: keypad 0, M, or the main-row 0 its key cap shows.
        const bool held = IsMenuKeyHeld(0);
        const bool now = over || held;
        if (now != lit) {
            lit = now;
            button->SetCell(lit ? 2921 : 2899);
            button->PrintText(lit ? kLitLabelStyle : kLabelStyle, kLabel, kLabelLength, 770, 704);
        }
        const bool released = IsMenuKeyReleased(0) || (over && IsKeyPressed(kLeftButton));
        if (released) {
            PlaySe72();
            gPrologue.stage = 4;
        }
    }
    DestroySprite(&button);
}

void PrologueFadeOut(void*) {
    gPrologue.movieEnded = 0;
    Renderer* renderer = GetRenderer();
    const bool fading = renderer && renderer->BeginFade();
    if (fading) {
        renderer->StartFade(1, 0, 32, 1);
        while (!renderer->IsFadeDone()) WaitFrames(1);
    }
    WaitFrames(10);
    gPrologue.stage = -1;
    while (!gPrologue.movieEnded) WaitFrames(1);
    if (fading) renderer->EndFade();
}

void PrologueTimePassed(void*) {
    const std::string line = TimePassedLine(gGame.clock, gGame.dayLength, gGame.daysPerMonth, gGame.monthsPerYear);
    TitleSprites texts;
    if (!line.empty()) texts.Text(line, CentredTextX(line.size()), 448, 5000);
    const uint32_t start = NowMs();
    bool faded = false;
    while (gPrologue.stage == 4) {
        if (!faded && NowMs() - start >= 3500) {
            faded = true;
            SpawnTask(PrologueFadeOut, nullptr, nullptr, nullptr);
        }
        WaitFrames(1);
    }
}

void PrologueDirector(void*) {
    for (;;) {
        if (gPrologue.stage != gPrologue.previous) {
            switch (gPrologue.stage) {
            case 1:
                SpawnTask(PrologueBackdrop, nullptr, nullptr, nullptr);
                if (gPrologue.savedBefore) SpawnTask(PrologueStartButton, nullptr, nullptr, nullptr);
                SpawnTask(PrologueTextScroll, nullptr, nullptr, nullptr);
                SpawnTask(PrologueMovieTask, nullptr, nullptr, nullptr);
                break;
            case 3: SpawnTask(PrologueFadeOut, nullptr, nullptr, nullptr); break;
            case 4: SpawnTask(PrologueTimePassed, nullptr, nullptr, nullptr); break;
            default: break;
            }
            gPrologue.previous = gPrologue.stage;
        }
        if (gPrologue.stage < 0) break;
        WaitFrames(1);
    }
    // The workers see the negative stage in their next frame.
    WaitFrames(1);
}

// ---- Game over ------------------------------------------------------------

void GameOverTask(void*) {
    TitleSprites pictures;
    pictures.Picture(46224, 0, 0, 1000);
    const std::string text = GameOverText(gWorldMap.rec.secondName, sizeof gWorldMap.rec.secondName);
    Sprite* sprite = nullptr;
    CreateSprite(&sprite);
    StopAllSounds();
    StartSound(18, nullptr, 0);
    LogShownText("gameover", text);
    size_t shown = 0;
    int frames = 0;
    while (!IsKeyPressed(kEnterKey) && !IsKeyPressed(kLeftButton)) {
        if (++frames % 15 == 0 && shown < text.size()) {
            shown = std::min(text.size(), shown + 2);
            if (sprite) {
                sprite->PrintText(0, text.data(), static_cast<int>(shown), 336, 592);
                sprite->SetDepth(1000);
            }
        }
        WaitFrames(1);
    }
    DestroySprite(&sprite);
    gGameMode = MODE_TITLE;
}

}  // namespace

std::string GameOverText(const char* secondName, size_t size) {
    std::string name(secondName, strnlen(secondName, size));
    // The name loses its last two characters; a shorter one leaves nothing.
    name.resize(name.size() > 4 ? name.size() - 4 : 0);
    // The name stands where the stored text has its mark.
    return std::string("希望の光は倒れ、\r\n\r\nヴェルモラン　”") + name +
           "”は、\r\n\r\n混沌の渦に飲み込まれた……。\r\n\r\n";
}

std::string TimePassedLine(uint32_t clock, uint32_t dayLength, uint32_t daysPerMonth, uint32_t monthsPerYear) {
    const uint64_t day = dayLength;
    const uint64_t month = day * daysPerMonth;
    const uint64_t year = month * monthsPerYear;
    auto line = [](uint64_t n, const char* unit) {
        // The line is full-width text: its number is written in full-width
        // digits, without the padding space of a plain number.
        char number[kNumberTextSize];
        FormatNumberText(static_cast<int16_t>(n > 32767 ? 32767 : n), number, 1);
        return std::string("あれから、") + number + unit;
    };
    if (year != 0 && clock / year != 0) return line(clock / year, "年が過ぎた。");
    if (month != 0 && clock / month != 0) return line(clock / month, "ヶ月が過ぎた。");
    if (day != 0 && clock / day != 0) return line(clock / day, "日が過ぎた。");
    return "";
}

void StartLogoScene(int* runningFlag) {
    gLogo.stage = 2;
    gLogo.previous = 0;
    SpawnTask(LogoDirector, nullptr, ClearRunFlag, runningFlag);
}

void StartPrologue(int* runningFlag) {
    const SlotDirEntry* entry = CurrentEntry();
    gPrologue = PrologueScene{};
    gPrologue.savedBefore = entry && static_cast<int32_t>(entry->saveCount) != 0;
    gPrologue.stage = 1;
    gPrologue.previous = 0;
    if (!SpawnTask(PrologueDirector, nullptr, ClearRunFlag, runningFlag)) *runningFlag = 0;
}

void StartGameOverScene() { SpawnTask(GameOverTask, nullptr, nullptr, nullptr); }
