// The fairy ruler's welcome: what the ruler of the fairy kingdom says to the
// party, visit after visit, naming the fairy companions who travel with the
// hero; and the small text-buffer operations the castle visit and the data
// loaders share.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

// The story flags the visits move through, one per visit.
inline constexpr int kFairyFirstVisitFlag = 40;
inline constexpr int kFairyTimeWarningFlag = 41;
inline constexpr int kFairySecondVisitFlag = 42;
inline constexpr int kFairyFourthVisitFlag = 43;
// The fairy kinds that count as the ruler's own people in the party.
inline constexpr int kFairyCompanionTypes[] = {88, 149};
inline constexpr int kMaxFairyCompanions = 4;

// The speech of this visit (Shift-JIS, full-width characters, CR LF line
// breaks) replaces the text in *out, and the visit's story flag is set. The
// "★" in it stays for the message window to put the hero's name in.
void FairyWelcomeSpeech(std::string* out);
// The castle's audience calls the speech through this.
void FairyWelcomeSpeechEntry(std::string* out);

// Appends the roster entry's name (without a terminator) and answers its
// length in two-byte characters. An index outside the roster appends nothing.
int CopyRosterName(std::string* out, int rosterIndex);

// A heap text block of kTextBufferSize zeroed bytes: AllocTextBuffer puts a
// new one in the holder (freeing what it held); FreeTextBuffer frees it and
// leaves the holder empty, and does nothing to an empty holder.
inline constexpr size_t kTextBufferSize = 2048;
using TextBuffer = std::unique_ptr<char[]>;
void AllocTextBuffer(TextBuffer* out);
void FreeTextBuffer(TextBuffer* holder);
