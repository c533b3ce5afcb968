// Two lists of the possessions screen: the letters the party keeps ("手紙"),
// each read on its letter page and kept or thrown away, and the scenario's
// special items the party holds ("貴重品"). Both run inside the
// possessions task and return to its menu (state and step 0).
#pragma once

#include <string>
#include <vector>

class Sprite;

void RunKeptLettersList();
void RunValuablesList();

// A letter shown on its page: the paper, the addressee line, the body
// wrapped every 40 bytes, and the sender line unless the letter came back
// undelivered. The event scripts' letter dialog shows the same page.
class LetterPage {
public:
    explicit LetterPage(int letterId);
    ~LetterPage();
    LetterPage(const LetterPage&) = delete;
    LetterPage& operator=(const LetterPage&) = delete;

private:
    Sprite* paper_ = nullptr;
    Sprite* lines_[3] = {};
};

// The names of the special items the party holds, in their order (at most
// 16): the scenario's names of the items whose state is held.
std::vector<std::string> HeldValuableNames();
