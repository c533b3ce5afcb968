// The letter page: a letter on its paper, with the addressee line, the body
// and (unless the letter came back undelivered) the sender line. Shown over
// every other window by the kept-letters list, the letter dialog of the
// field and the events.
#pragma once

// Replaces a page already shown; nothing is shown for an unknown id.
// 1 when the page is up.
int ShowLetterPanel(int letterId);
void CloseLetterPanel();
