// The light that falls on the hero when the goddess grants a blessing: a
// shine where the hero stands, a shower of sparkles over the field, a glow,
// and the screen fading to white. Played on the goddess's stage, inside a
// task.
#pragma once

// The pictures (four frames each): the shine and the glow stand on the
// hero, the sparkles anywhere over the field.
inline constexpr int kBlessingShineCell = 3420;
inline constexpr int kBlessingSparkleCell = 3424;
inline constexpr int kBlessingGlowCell = 3428;
inline constexpr int kBlessingSparkleCount = 32;
// Frames each picture stays.
inline constexpr int kBlessingShineFrames = 35;
inline constexpr int kBlessingSparkleFrames = 32;
inline constexpr int kBlessingGlowFrames = 32;

// After the shine (35 frames) a chime, then 32 sparkles: the first at once,
// each further one on a frame whose draw of rand() % 3 is 0, at x =
// rand() % 864, y = rand() % 320 + 150 (drawn in that order), every fourth
// from the first with a chime of its own, each staying 32 frames. When the
// last is gone the hero glows for 32 frames and the screen fades to white,
// 32 levels two a frame; a confirm or menu key finishes the fade at once.
// The screen stays white: FadeBackFromWhite gives the picture back.
void RunBlessingLight();
// The fade from white to the picture composed now, the same 32 levels two a
// frame (a key finishes it at once); then the screen is shown plainly.
// Without a fade standing it does nothing.
void FadeBackFromWhite();
