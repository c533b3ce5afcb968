// Command rows: up to ten buttons drawn from a MenuKeySet, a MenuLayout and
// labels. A slot whose key is in the set gets its button picture and label;
// an absent slot gets an empty sprite, so a row always holds ten handles.
//
// Buttons carry key-hint pictures (2899 + slot) while keys are enabled,
// else the plain picture 2898. Labels stand at (x + 46, y + 6) in font 0
// unless a variant says otherwise. Every label newly put on a button is
// logged as shown text ("menu").
#pragma once

#include "ui/menu_widgets.h"

// First button set (gMenuWidgets.buttons).
void ShowCommandButtons(const char* keys, const MenuLayout* layout, MenuLabels labels);
// forceHints 1 shows key-hint pictures whatever the control option.
void ShowCommandButtonsCore(const char* keys, const MenuLayout* layout, MenuLabels labels, int forceHints);
// Every slot at `depth`, each label on a plain dark board so that it reads
// over a busy picture (the facility rooms). The board is part of its
// button: it goes when the button, or its label, is taken down, and the
// set's redraws keep it.
void ShowCommandButtonsOnBoards(const char* keys, const MenuLayout* layout, MenuLabels labels, int depth);
void ShowCommandButtonsRows(const char* keys, const MenuLayout* layout, MenuLabelRows rows);
// Labels of slots 0-8 at (x + dx, y + dy), slot 9 at (x + 46, y + 6); with
// the party key hints.
void ShowCommandButtonsAt(const char* keys, const MenuLayout* layout, MenuLabelRows rows, int dx, int dy);
// Labels of slots 1-8 at x + 38; slots 0 and 9 at x + 46, or x + 38 too when
// tightEnds is 1.
void ShowCommandButtonsTight(const char* keys, const MenuLayout* layout, MenuLabels labels, int tightEnds);
// Slots 0-8 at `depth`, slot 9 at 1000.
void ShowCommandButtonsDepth(const char* keys, const MenuLayout* layout, MenuLabelRows rows, int depth);
void ShowCommandButtonsDepthPtr(const char* keys, const MenuLayout* layout, MenuLabels labels, int depth);
// Depth 1000, font 8: above other windows.
void ShowCommandButtonsModal(const char* keys, const MenuLayout* layout, MenuLabels labels);
// Slots whose key is also in greyKeys show their label without a picture.
void ShowCommandButtonsGrey(const char* keys, const char* greyKeys, const MenuLayout* layout, MenuLabels labels);
void ShowCommandButtonsGreyHints(const char* keys, const char* greyKeys, const MenuLayout* layout,
                                 MenuLabelRows rows);
// Redraws the existing first set in place: allowed slots get picture and
// label, the others lose both. Creates nothing.
void RefreshCommandButtons(const char* keys, const MenuLayout* layout, MenuLabels labels);
// Destroys the first set and the party key hints.
void DestroyCommandButtons();

// Single buttons of the first set (depth 5000).
void RedrawCommandButton(int n, const MenuLayout* layout, MenuLabels labels);
void RedrawCommandButtonAt(int n, const MenuLayout* layout, MenuLabels labels, int dx, int dy);
// The selected look: picture 2909, label in font 6.
void MarkCommandButton(int n, const MenuLayout* layout, MenuLabelRows labelRows);
// Removes the picture and, unless keepText, the label.
void ClearCommandButton(int n, int keepText);

// A member row: the grey row with the party key hints, and for slots 1-5 the
// wages owed to that party member as "%6dＧ" at (x + 198, y + 6).
void ShowMemberButtons(const char* keys, const char* greyKeys, const MenuLayout* layout, MenuLabelRows labelRows);
void DestroyMemberButtons();

// Second button set (gMenuWidgets.altButtons): always the plain picture; a
// selected slot (0-9; -1 none) gets the marker 2909 with its label in font 6.
void ShowAltCommandButtons(const char* keys, const MenuLayout* layout, MenuLabels labels, int selected);
// Labels of slots 0-8 and the marker's at (x + dx, y + dy), slot 9 at (46, 6).
void ShowAltCommandButtonsSel(const char* keys, const MenuLayout* layout, MenuLabelRows rows, int selected, int dx,
                              int dy);
void ShowAltCommandButtonsGrey(const char* keys, const char* greyKeys, const MenuLayout* layout, MenuLabelRows rows,
                               int selected);
void ShowAltCommandButtonsPtr(const char* keys, const char* greyKeys, const MenuLayout* layout, MenuLabels labels,
                              int selected);
// The second set with its labels, and the marker's, on boards (as above).
void ShowAltCommandButtonsOnBoards(const char* keys, const MenuLayout* layout, MenuLabels labels, int selected);
// Each allowed slot again at depth 5000 with its label; pictures unchanged.
void RelabelAltCommandButtons(const char* keys, const MenuLayout* layout, MenuLabels labels);
void ShowCommandButton(int n, const MenuLayout* layout, MenuLabels labels);
void HideCommandButton(int n);
// Takes off, with their boards, the buttons of the second set (drawn with
// these labels) that the window's picture would cut or cover: a board shows
// whole or not at all.
void HideAltCommandButtonsUnder(const Sprite* window, const MenuLayout* layout, MenuLabels labels);
// Destroys the second set and its marker.
void DestroyAltCommandButtons();

// Rows on a new heap array of ten handles, owned by the caller.
// CreateButtonArray: depth 1000, font 8.
void CreateButtonArray(Sprite*** out, const char* keys, const MenuLayout* layout, MenuLabels labels);
// Labels at (x + dx, y + dy) in font 0; slots 0-8 at `depth`, slot 9 at 1000.
void CreateButtonArrayEx(Sprite*** out, const char* keys, const MenuLayout* layout, MenuLabels labels, int depth,
                         int dx, int dy);
// Destroys the handles and the array and nulls the caller's variable.
void DestroyButtonArray(Sprite*** array);
