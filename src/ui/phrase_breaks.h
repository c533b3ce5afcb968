// Line breaks where a reader expects them, for texts the game puts together
// from its own words and the names, numbers and speech words of the moment.
//
// Every window wraps its text by bytes, so a name of some length pushes the
// wrap into the middle of a word ("…技巧を、Ｓｏｒ / ａに授けたまえ"). A text
// laid out here gets its CR LFs at phrase boundaries instead, and only where a
// line would not fit: the window's own wrap then finds every line short
// enough and adds nothing. A phrase that is longer than a line on its own is
// left to the window's wrap.
//
// Phrase boundaries: after a closing mark (。、！？」』）) or "…" that no other
// mark follows; after a particle (を, に, は, が, の, で, と, も, て, …) that a
// kanji, a katakana word, a full-width or ASCII letter or digit, or an opening
// bracket follows; after a case particle of a kanji word (は, を, も, へ) or of
// a katakana word (and が, に, と), or after any を, that kana follow (私は|まだ),
// unless another particle joins it (には, にて); at the start of a name given
// by the caller that a particle precedes, and after the particle that follows
// it. No boundary lies inside a given name. Of the ways to break a line that
// does not fit, the one whose lines cost least together wins: each line but
// the last costs the room it leaves (30 hundredths for a whole line) and its
// break (none after a full stop, 5 after a comma, 25 between phrases, 45
// before kana or a noun, 70 after the の of a katakana word: a place's name,
// パームスキウの迷宮); any line shorter than a third costs 40 more.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/message_window.h"

// How the window that shows the text wraps it.
enum class WindowWrap {
    kBytes,                // WrapText: a break after every `width` bytes of a line
    kKeepingClosingMarks,  // the same, with a closing mark kept on the line it closes
};

// The text with CR LF put at phrase boundaries so that a wrap of `width`
// bytes adds no break of its own, only where a line would not fit and where
// its lines read best. The text's own CR LFs stay and start a new line.
std::string BreakAtPhrases(std::string_view text, int width, WindowWrap wrap,
                           const std::vector<std::string_view>& names = {});

struct CharaRecord;

// The same for the message window of the request's size (MESSAGE_SIZE_AUTO:
// the size the window chooses from the text): laid out for the width of the
// size the window chooses from the text as given, and kept only when the
// window still draws it at that size and on no more pages; otherwise, and
// for a text the window shows without a break of its own, the text comes
// back unchanged. Only for a text the game composed: a fixed text that holds
// nothing of the moment is shown as the window wraps it.
std::string LaidOutForMessage(std::string_view text, int size = MESSAGE_SIZE_AUTO,
                              const std::vector<std::string_view>& names = {});

// The first-person word of the speaker's manner of speech (わし, わたくし,
// …; empty for one who cannot speak): a line that begins "わしは…" breaks after
// it when it must, as after a name.
std::string SpeakerSelfWord(const CharaRecord* speaker);

// A line as SpeakAndConfirm would show it (in the speaker's manner of
// speech when one is given, every "●" the name when one is given) laid out
// for the automatic message window, the speaker's and the leader's names
// and the speaker's first-person word kept whole, when the speaker's words
// or the name went into it: a line that comes out as it was given holds
// nothing of the moment and is left to the window's wrap. Hand it to
// SpeakAndConfirm without speaker or name.
std::string SpokenLine(const CharaRecord* speaker, std::string_view text, const char* name = nullptr);
