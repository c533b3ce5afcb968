// Spoken lines in the speaker's manner of speech.
//
// Every line a character says is stored once with the circled digits ① to ⑳
// (speech marks) where its words depend on the speaker: first-person
// pronoun, sentence particles, forms of address, exclamations. Before it is
// shown the line is rebuilt with the words of the speaker's SpeechStyle; a
// character who does not speak shows a short string of symbols instead.
//
// The rebuilt text lives in the one shared buffer gSpeechText: it stays valid
// until the next SpeechTextFor / SpeechTextForMember / SpeechTextForStyle or
// FreeSpeechText, so a caller that needs two lines at once copies the first.
#pragma once

#include <cstdint>

struct CharaRecord;

// The manner of speech: word sets 1-13 and the babble of non-speakers.
enum SpeechStyle : uint8_t {
    SPEECH_ORE_PLAIN = 1,
    SPEECH_BOKU = 2,
    SPEECH_WASHI_ELDER = 3,
    SPEECH_WATASHI_POLITE = 4,
    SPEECH_WATASHI_FORMAL = 5,
    SPEECH_ORE_ROUGH = 6,
    SPEECH_OIRA = 7,
    SPEECH_WATAKUSHI_LADY = 8,
    SPEECH_WATASHI_GIRL = 9,
    SPEECH_ATASHI_COY = 10,
    SPEECH_WATASHI_FEM = 11,
    SPEECH_ATAI = 12,
    SPEECH_ATASHI_PLAIN = 13,
    SPEECH_BABBLE = 255,
};
inline constexpr int kSpeechStyleCount = 13;

// A speech mark is the two-byte Shift-JIS code of ① (87 40) to ⑳ (87 53).
inline constexpr uint8_t kSpeechMarkLead = 0x87;
inline constexpr uint8_t kSpeechMarkFirstTrail = 0x40;
inline constexpr uint8_t kSpeechMarkLastTrail = 0x53;
inline constexpr int kSpeechWordCount = 19;  // marks ① to ⑲; ⑳ is the leader's name
inline constexpr int kLeaderNameMark = 20;
inline constexpr int kFirstPersonMark = 1;  // ①, the speaker's word for itself
// ⑥, the address of the player character: a sister's form when she is female.
inline constexpr int kPlayerAddressMark = 6;
inline constexpr int kBabbleSymbolCount = 15;

// Words of each style for marks ① to ⑲ (row style - 1, column mark - 1);
// empty cells are empty strings.
extern const char* const SpeechStyleWords[kSpeechStyleCount][kSpeechWordCount];
// ⑥ of each style (row style - 1) when the player character is female.
extern const char* const SisterWords[kSpeechStyleCount];
// Babble draws its first symbol from the first eight, the others from all.
extern const char* const BabbleSymbols[kBabbleSymbolCount];

// The shared buffer of the last rebuilt line (new[]), null when there is none.
extern char* gSpeechText;

// True when the two bytes at p are a speech mark.
bool IsSpeechMark(const char* p);
// 1-20 for the mark at p.
int SpeechMarkIndex(const char* p);

// The style of a speaker, from its speech kind, sex, creature family, trait
// bits and age.
SpeechStyle GetSpeechStyle(const CharaRecord* chara);
// The word a style says for a mark 1-20; null for a style outside 1-13 (the
// leader's name ⑳ excepted) or a mark outside 1-20. ⑳ is copied into a
// buffer of its own that the next call reuses; an empty party gives "".
const char* GetSpeechWord(int style, int mark);

// Frees the previous line and rebuilds the text for the speaker; returns
// gSpeechText. A null speaker (someone outside the party without a record)
// speaks style 1; a null text counts as empty.
char* SpeechTextFor(const CharaRecord* speaker, const char* text);
// The same for the member in a party slot; null (and no line) for an empty
// slot.
char* SpeechTextForMember(int slot, const char* text);
// The same with a given style (style 1 for outsiders, or "⑳" alone for the
// leader's name).
char* SpeechTextForStyle(int style, const char* text);
// Releases gSpeechText; safe when there is none.
void FreeSpeechText();

// The answer of PickRandomSpeakingMember when no member can speak: the
// caller skips the line.
inline constexpr int kNoSpeaker = 255;
// A random party slot among the members who speak (speech kind 1), one draw
// of Rand() % their count; kNoSpeaker without a draw when none of them does.
int PickRandomSpeakingMember();
