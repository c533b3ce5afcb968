// The log of what the player was shown: every text that a message window, a
// prompt or a menu row puts on the screen is appended as one UTF-8 line with
// the frame it appeared in. End-to-end tests read it instead of pixels.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Opens the log for writing, keeping what it holds; false when it cannot be
// written. Without an open log, LogShownText does nothing.
bool OpenTextLog(const std::string& path);
// Empties the open log: called once the game holds its single-instance lock,
// so that a copy refused the lock leaves another copy's log alone.
void StartTextLog();
void CloseTextLog();
bool IsTextLogOpen();
// True once a line could not be written (said on standard error once): the
// log is incomplete, and the run must not end as a success.
bool TextLogFailed();

// The frame being run now (1 for the first), kept by the frame loop.
void SetCurrentFrame(uint32_t frame);
uint32_t CurrentFrame();

// Appends "<frame> <source>: <text>" with the Shift-JIS text converted to
// UTF-8; CR LF and lone line breaks inside it become " / ", so one shown
// text is always one line. `source` names what showed it ("message",
// "prompt", "menu" ...).
void LogShownText(std::string_view source, std::string_view cp932Text);
