// Sample movies: a small AVI for every movie the game plays, its frames
// uncompressed or, for the many portraits, run-length coded over a palette.
//
// Each shows a scene that moves: the opening the night with the title
// coming down, the prologues and endings a landscape with a caption, the
// portraits the character's face, at the size the ending shows them. The movies with a sound track (a tone, 16-bit PCM) lie in
// GRAPHIC/MOVE_m, the folder the game tries first; the others lie only in
// GRAPHIC/MOVE, where the picture-only player finds them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One movie to encode. Pixels are 0xRRGGBB, rows top to bottom.
struct AviMovie {
    int width = 0;
    int height = 0;
    int framesPerSecond = 10;
    // 16: RGB555 DIB frames; 24: BGR DIB frames; 8: frames run-length coded
    // (BI_RLE8) over a palette of the movie's colours, at most 256.
    int bitsPerPixel = 16;
    std::vector<std::vector<uint32_t>> frames;
    int audioRate = 0;      // 0: no sound track
    int audioChannels = 1;
    std::vector<int16_t> audio;  // interleaved 16-bit samples
};

// A RIFF AVI: hdrl (avih, a 'vids' strl and, with sound, an 'auds' strl),
// movi with one picture chunk (and one sound chunk) per frame, idx1. Every
// frame is whole: a player may start at any of them. Throws
// std::length_error for an 8-bit movie of more than 256 colours.
std::vector<uint8_t> EncodeAvi(const AviMovie& movie);

// The fate and encyclopedia portraits' size: the ending slides them in from
// 200 pixels beyond the screen's edge onto the band below y 480, down to the
// band's foot at y 704.
inline constexpr int kPortraitMovieWidth = 200;
inline constexpr int kPortraitMovieHeight = 224;

// Where a generated movie lies and what it holds.
struct MovieFile {
    std::string name;    // as the game names it: "pro_0.avi"
    std::string folder;  // "GRAPHIC/MOVE" or "GRAPHIC/MOVE_m"
    int width = 0;
    int height = 0;
    int frameCount = 0;
    int framesPerSecond = 0;
    int bitsPerPixel = 16;
    bool sound = false;
};

// Every movie the game plays, endc000.avi to endc399.avi included.
std::vector<MovieFile> GameMovieFiles();

struct ArtContext;
AviMovie DrawMovie(const MovieFile& file, const ArtContext& context);

// Writes every movie under `root` (GRAPHIC/MOVE_m is created).
bool WriteMovieSet(const std::string& root, std::string* error);
