// What the members say when the hero talks with them in the camp: groups of
// lines, one of which is drawn at random. The lines carry the speech marks
// (①-⑳) that the speaker's manner of speech fills, and a group's own marks:
// "■" a name, "●" a land, "▲" a dungeon, as each talk says.
#pragma once

struct TalkGroup {
    int size;
    const char* const* texts;
};

// About the member itself.
extern const TalkGroup kHighMorale, kLowMorale, kGeneralSelf;
extern const TalkGroup kPeaceable, kFighter, kSelfWilled, kConsiderate, kBrave, kTimid;
extern const TalkGroup kFearedCreature, kFire, kCold, kThunder, kDislike;
// By the highest growth rate: max HP, max MP, intelligence, strength, charm,
// agility, dexterity, insight.
extern const TalkGroup kAptitude[8];

// About the companions ("■" the companion's name).
extern const TalkGroup kMutualFondness, kFondness, kCompanionDislike, kUnpopular, kPopular, kGeneralCompanion;

// About the adventure.
extern const TalkGroup kFinalBattle, kLair, kTownHint, kDungeonHint, kFairyLand, kMistTown, kMirageTown, kFortune,
    kGeneralAdventure;
