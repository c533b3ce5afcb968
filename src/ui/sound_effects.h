// Fixed sound-effect calls: game code names the effect, not the sound
// number. SoundId n is the effect file SE(n - 18) for n 19-94; effects are
// one-shots (no handle kept, key -1).
#pragma once

// SE72 (sound 90): the click of a menu choice.
void PlaySe72();
// SE68 (sound 86): a level gained.
void PlaySe68();
