// Letters between characters: written by characters and events, sent on a
// journey of some days, arrived and waiting to be handed to the party, then
// kept by the player.
//
// Stand-in: the letters are not built yet, and until they are no letter
// exists, travels, arrives or is kept. The post replaces the bodies with its
// own lists; the declarations here are the ones it keeps.
#pragma once

#include "platform/codec.h"

// Each sets *out to the field of letter `id` and returns 1 when the letter
// exists; otherwise leaves *out as it was and returns 0.
int GetLetterRecipient(int id, const LeI32** out);
int GetLetterDate(int id, const LeI32** day, const LeI32** month, const LeI32** year);
int GetLetterAddressee(int id, const char** out);

// The kept letters: their count, the id of the n-th from the oldest (-1
// past the end), and the read mark of a kept letter (null for one not kept).
int BeginKeptLetters();
int GetKeptLetterId(int n);
LeI32* GetKeptLetterFlag(int id);

// The letters in transit and the arrived ones: the count, and the id of the
// n-th (-1 past the end).
int BeginLettersInTransit();
int GetLetterInTransitId(int n);
int BeginArrivedLetters();
int GetArrivedLetterId(int n);
