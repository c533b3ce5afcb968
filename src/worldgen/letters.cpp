#include "worldgen/letters.h"

int GetLetterRecipient(int, const LeI32**) { return 0; }
int GetLetterDate(int, const LeI32**, const LeI32**, const LeI32**) { return 0; }
int GetLetterAddressee(int, const char**) { return 0; }
int BeginKeptLetters() { return 0; }
int GetKeptLetterId(int) { return -1; }
LeI32* GetKeptLetterFlag(int) { return nullptr; }
int BeginLettersInTransit() { return 0; }
int GetLetterInTransitId(int) { return -1; }
int BeginArrivedLetters() { return 0; }
int GetArrivedLetterId(int) { return -1; }
