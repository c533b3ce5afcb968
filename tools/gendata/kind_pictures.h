// Which kind each picture (appearance number) shows. A character is drawn
// from its appearance: its menu faces, its figures and its portrait. So
// that a character's name, kind, faces and figure tell of one creature,
// every picture belongs to one kind: the pictures character creation gives
// a kind of several looks (its variants, by sex) are that kind's, and every
// other kind gets a number of its own. There are fewer numbers than kinds
// and variants together, so a few monsters that look alike share one
// picture (a soldier ant and an ant).
#pragma once

#include <cstdint>
#include <vector>

#include "gamedata/chara.h"

// Sets the appearance of every template: the kinds with variants keep their
// first picture, the changed forms theirs, and the others their own number
// or, where another kind's picture stands there, a free one (a person one
// with a portrait and a man-sized figure). Throws when the numbers run out.
void AssignKindPictures(std::vector<CharaTemplate>& templates);

// The kind an appearance shows and the sex it shows it with (a Gender:
// GENDER_RANDOM where the picture serves both): the kind whose variant it
// is (the sex by the variant), else the first kind whose template shows it
// (type -1 when none does).
struct PictureKind {
    int type = -1;
    uint8_t sex = GENDER_UNSET;
};
PictureKind KindOfPicture(int appearance, const std::vector<CharaTemplate>& templates);

// Every appearance a kind can show, each with the sex it shows (as above):
// the variants creation gives the kind, else its template's picture.
struct KindPicture {
    int appearance;
    uint8_t sex;
};
std::vector<KindPicture> PicturesOfKind(const CharaTemplate& kind);
