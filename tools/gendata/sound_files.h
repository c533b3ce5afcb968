// The game's sample sounds, synthesised: a short tune for every music id and
// a little effect for every effect id, each in the character of what it
// accompanies (fanfares, chimes, blows, clicks, a gentle title tune ...).
//
// Music is 44,100 Hz, effects 22,050 Hz, all mono 16-bit PCM in a plain
// RIFF / "fmt " / "data" file. Every music track is a whole number of bars
// whose note tails wrap round to its start, so it loops without a seam.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The sample rate a sound id is written at.
int SoundSampleRate(int soundId);
// The samples of one sound id (0-94), always the same for the same id.
std::vector<int16_t> SynthesizeSound(int soundId);
// A mono 16-bit PCM WAV file of the samples.
std::vector<uint8_t> EncodeWav16(const std::vector<int16_t>& samples, int sampleRate);

// Writes all 95 files at their game paths under `root` (its SOUND folder must
// exist). False with a message in *error when a file cannot be written.
bool WriteSoundFiles(const std::string& root, std::string* error);
