// The per-frame hover poll of a menu: which slot the player points at, by a
// held key or by the mouse, with the hover visuals drawn as a side effect
// (hover cursor, page arrows, party key-hint cursor, member frame, formation
// marker). Called once per frame from the menu's own task, before
// DecodeMenuChoice.
//
// Keys are read while the control option enables them; in INPUT_KEYS_MOUSE
// a held key wins over the mouse. A poll answers a slot 0-9, MENU_PAGE_NEXT,
// MENU_PAGE_PREV or MENU_NONE.
#pragma once

#include <cstdint>

#include "ui/menu_keys.h"
#include "ui/menu_widgets.h"

// The common poll: pointer labels, label offset (46, 6), default arrows.
MenuSlotCode PollMenuHover(const char* keys, const MenuLayout* layout, MenuLabels labels, const MenuHitRects* rects,
                           int clickOnly);
// Labels on the hover cursor at (x + labelX, y + labelY) for slots 1-8, and
// for slots 0 and 9 too when offsetEnds is 1 (else at (x + 46, y + 6)).
// arrows null: the default arrow positions.
MenuSlotCode PollMenuHoverPtr(const char* keys, const MenuLayout* layout, MenuLabels labels, const MenuHitRects* rects,
                              int labelX, int labelY, const PageArrowPositions* arrows, int offsetEnds, int clickOnly);
// 19-byte label rows, labels at (x + 46, y + 6) for every slot.
MenuSlotCode PollMenuHoverSimple(const char* keys, const MenuLayout* layout, MenuLabelRows rows,
                                 const MenuHitRects* rects, int clickOnly);
// 19-byte rows over the tall party bar: slots 1-5 are also the party panels,
// and a hovered one lights its member frame and party key-hint cursor.
MenuSlotCode PollMenuHoverRows(const char* keys, const MenuLayout* layout, MenuLabelRows rows,
                               const MenuHitRects* rects, int clickOnly);
MenuSlotCode PollMenuHoverRowsAt(const char* keys, const MenuLayout* layout, MenuLabelRows rows,
                                 const MenuHitRects* rects, int dx, int dy, int clickOnly);
// The same over the normal party bar.
MenuSlotCode PollMenuHoverMembers(const char* keys, const MenuLayout* layout, MenuLabelRows rows,
                                  const MenuHitRects* rects, int clickOnly);
// The tactics screen: members 1-5 are also found on the formation grid by the
// occupancy bytes of its 256 cells (bit 1 << (n - 1) for member n).
MenuSlotCode PollMenuHoverGrid(const char* keys, const MenuLayout* layout, MenuLabelRows rows, int dx, int dy,
                               const uint8_t* occupancy, int clickOnly);
// The mouse over the party panels only (MENU_NONE in INPUT_KEYS).
MenuSlotCode PollPartyPanelHover(const char* keys, int panelType);
// PollPartyPanelHover over the tall bar with the member frame of the hover.
MenuSlotCode PollPartyPanelChoice(const char* keys);

// The hover without visuals. panelType is a PartyPanelType.
MenuSlotCode PollMenuHoverCore(const char* keys, const MenuLayout* layout, MenuLabels labels, int labelX,
                               int panelType, const MenuHitRects* rects, const PageArrowPositions* arrows,
                               int clickOnly);
MenuSlotCode PollMenuHoverRowsCore(const char* keys, const MenuLayout* layout, MenuLabelRows rows, int labelX,
                                   int panelType, const MenuHitRects* rects, const PageArrowPositions* arrows,
                                   int clickOnly);

// Hover visuals.
// The hover cursor on slot n (depth 999): the key-hint picture 2921 + n
// when keys are enabled or forceHint is 1, except in INPUT_KEYS_MOUSE with
// clickOnly 1; else 2920. Nothing for a slot without a position.
void ShowHoverCursor(int n, const MenuLayout* layout, int forceHint, int clickOnly);
void ShowHoverCursorDefault(int n, const MenuLayout* layout, int clickOnly);
// The label on the hover cursor in font 1 at (x, y); n is the hovered slot
// (0-9). An empty label clears the cursor's text.
void DrawHoverLabel(int n, int x, int y, const char* label);
void DrawHoverLabelAt(int x, int y, const char* label);
// The lit arrow for MENU_PAGE_NEXT or MENU_PAGE_PREV as the hover cursor;
// the arrow sprite under it loses its picture.
void ShowPageArrowHover(int code, const PageArrowPositions* arrows);
// Party slot n (1-5) key-hint cursor, while keys are enabled.
void ShowPartyKeyHintCursor(int n);
// The formation marker on member n's first cell (row-major), 96 px above
// the battle grid's place for it.
void ShowGridMemberMarker(int n, const uint8_t* occupancy);
// Removes every hover mark and restores the arrow pictures.
void ClearMenuHover();
// Every sixth call puts the arrows back to their unlit cells.
void BlinkPageArrows();
void ApplyPageArrowImages();

// The list cursor on slot n (depth 5000): 2910 + n while keys are enabled,
// else 2909.
void ShowListCursor(int n, const MenuLayout* layout);
// The same with the slot's label in font 6 at (x + 46, y + 6).
void ShowListCursorLabel(int n, const MenuLayout* layout, MenuLabels labels);
void HideListCursor();
