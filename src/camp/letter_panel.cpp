/*
 * Shows one letter as four sprites held in file-level handles: the paper, the addressee line, the
 * wrapped body and the sender line. ShowLetterPanel always clears any earlier page first, looks
 * the letter up by id and builds each line from the record's fixed-size fields. The page stays up
 * until CloseLetterPanel destroys all four sprites.
 */
#include "camp/letter_panel.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/sprite.h"
#include "platform/text_log.h"
#include "platform/word_wrap.h"
#include "ui/phrase_breaks.h"
#include "worldgen/letters.h"

namespace {

constexpr int kPaperCell = 2951;
constexpr int kPaperX = 288;
constexpr int kPaperY = 104;
constexpr int kDepth = 1000;
constexpr int kTextStyle = 7;
constexpr int kBodyWidth = 40;

Sprite* gPaper = nullptr;
[[maybe_unused]] const int kPaperKept = KeepSpriteHandles(&gPaper, 1);
Sprite* gAddressee = nullptr;
[[maybe_unused]] const int kAddresseeKept = KeepSpriteHandles(&gAddressee, 1);
Sprite* gBody = nullptr;
[[maybe_unused]] const int kBodyKept = KeepSpriteHandles(&gBody, 1);
Sprite* gSender = nullptr;
[[maybe_unused]] const int kSenderKept = KeepSpriteHandles(&gSender, 1);

// The record's fields are fixed-size arrays that may fill every byte with no terminator, so
// strnlen stops at the array size.
std::string Field(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

void Print(Sprite** sprite, const std::string& text, int x, int y) {
    // Empty text makes no sprite at all; for example, a letter with an empty body leaves gBody
    // unset.
    if (text.empty() || !CreateSprite(sprite)) return;
    (*sprite)->SetDepth(kDepth);
    (*sprite)->PrintText(kTextStyle, text.c_str(), static_cast<int>(text.size()), x, y);
    LogShownText("letter", text);
}

}  // namespace

int ShowLetterPanel(int letterId) {
    // Clearing first means a failed lookup below also leaves the earlier page closed.
    CloseLetterPanel();
    const LetterRecord* letter = FindLetter(letterId);
    if (!letter) return 0;
    if (CreateSprite(&gPaper)) gPaper->Place(kPaperCell, kPaperX, kPaperY, kDepth);
    Print(&gAddressee,
          Field(letter->addressee, sizeof letter->addressee) + Field(letter->honorific, sizeof letter->honorific) + "へ",
          336, 168);
    // The body as written, broken at its phrases where a name's length (the
    // hero's, a town's) would make the wrap cut a word.
    const std::string body = BreakAtPhrases(Field(letter->body, sizeof letter->body), kBodyWidth, WindowWrap::kBytes,
                                            {Field(letter->addressee, sizeof letter->addressee),
                                             Field(letter->sender, sizeof letter->sender)});
    Print(&gBody, WrapTextString(body, kBodyWidth), 352, 200);
    // A returned letter (returned == 1) gets no sender line.
    if (letter->returned != 1) {
        char line[64];
        // %18s pads the sender on the left to 18 bytes so より lands in the same column; snprintf
        // truncates anything past 63 bytes.
        std::snprintf(line, sizeof line, "%18sより", Field(letter->sender, sizeof letter->sender).c_str());
        Print(&gSender, line, 512, 376);
    }
    return 1;
}

void CloseLetterPanel() {
    DestroySprite(&gPaper);
    DestroySprite(&gAddressee);
    DestroySprite(&gBody);
    DestroySprite(&gSender);
}
