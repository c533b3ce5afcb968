// A save that failed while the game goes on is said on the screen: the
// caption box "セーブできませんでした。" stands over whatever shows, below
// only the pointer, for three seconds. Nothing waits for the player: the
// auto-save runs inside exit functions, battles and scenes, where a wait is
// not allowed or would hold the game up. A further failure while the box
// stands starts its time again.
#pragma once

inline constexpr const char* kSaveFailedText = "セーブできませんでした。";
inline constexpr int kSaveFailedNoticeFrames = 180;

void ShowSaveFailedNotice();
// 1 while the box stands.
int IsSaveFailedNoticeShown();
