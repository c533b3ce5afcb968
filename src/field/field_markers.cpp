/*
 * Keeps field markers in four vectors, one per list, and draws each as a two-layer figure. Adding
 * a marker creates its body and overlay sprites, and removing or clearing one destroys them, so a
 * marker's sprites never outlive it. Each frame UpdateFieldMarkers maps a marker's cell through
 * the current field kind's view origin, adds the body kind's offset and sets the pose and depth. A
 * scroll calls StartFieldMarkerGlides once, then StepFieldMarkerGlides until it answers 1.
 */
#include "field/field_markers.h"

#include <vector>

#include "field/dungeon_view.h"
#include "field/field_state.h"
#include "field/field_view.h"
#include "field/overland_view.h"
#include "field/town_view.h"
#include "field/view_grid.h"
#include "gamedata/chara_pictures.h"
#include "platform/sprite.h"

namespace {

constexpr uint8_t kMarkerKind = 2;
// Body depths for a marker on a row below the party and for one on any other row; the overlay
// always takes one more.
constexpr int kFrontDepth = 5000, kBehindDepth = 5002;

std::vector<FieldMarker> gLists[MARKER_LIST_COUNT];

// A key already in the list keeps its cell, pose and pose style, and only its character changes,
// so moving a marker needs a Remove first. The first new marker in a list also answers 1, the same
// as an update.
int Add(int list, int key, int x, int y, int pose, CharaRecord* chara, int poseStyle) {
    for (FieldMarker& m : gLists[list])
        if (m.key == key) {
            m.chara = chara;
            return 1;
        }
    FieldMarker m{};
    m.kind = kMarkerKind;
    m.key = key;
    CreateSprite(&m.body);
    CreateSprite(&m.overlay);
    m.pose = pose;
    m.x = x;
    m.y = y;
    m.chara = chara;
    m.poseStyle = static_cast<uint8_t>(poseStyle);
    gLists[list].push_back(m);
    return static_cast<int>(gLists[list].size());
}

void DestroyMarker(FieldMarker* m) {
    DestroySprite(&m->body);
    DestroySprite(&m->overlay);
}

// Only the first match goes; the loop returns at once because the erase invalidates the iterator.
void Remove(int list, int key) {
    auto& markers = gLists[list];
    for (auto it = markers.begin(); it != markers.end(); ++it)
        if (it->key == key) {
            DestroyMarker(&*it);
            markers.erase(it);
            return;
        }
}

void Hide(FieldMarker& m) { HidePoseSprites(m.body, m.overlay); }

template <typename F>
void ForEachMarker(F fn) {
    for (auto& list : gLists)
        for (FieldMarker& m : list) fn(m);
}

}  // namespace

int AddFieldMarker(int key, int x, int y, int pose, CharaRecord* chara) {
    return Add(MARKER_LIST_FIELD, key, x, y, pose, chara, 0);
}
int AddGiftMarker(int key, int x, int y, int pose, CharaRecord* chara) {
    return Add(MARKER_LIST_GIFT, key, x, y, pose, chara, 0);
}
int AddScriptMarker(int key, int x, int y, int pose, CharaRecord* chara, int poseStyle) {
    return Add(MARKER_LIST_SCRIPT, key, x, y, pose, chara, poseStyle);
}
void RemoveFieldMarker(int key) { Remove(MARKER_LIST_FIELD, key); }
void RemoveFieldMarkerB(int key) { Remove(MARKER_LIST_SCRIPT, key); }
void ClearGiftMarkers() { ClearFieldMarkerList(MARKER_LIST_GIFT); }

void ClearFieldMarkerList(int list) {
    if (list < 0 || list >= MARKER_LIST_COUNT) return;
    // The sprites are destroyed before clear() so that no handle is lost; an out-of-range list is
    // ignored.
    for (FieldMarker& m : gLists[list]) DestroyMarker(&m);
    gLists[list].clear();
}

void ClearAllFieldMarkers() {
    for (int list = 0; list < MARKER_LIST_COUNT; ++list) ClearFieldMarkerList(list);
}

int FieldMarkerCount(int list) {
    return list >= 0 && list < MARKER_LIST_COUNT ? static_cast<int>(gLists[list].size()) : 0;
}

const FieldMarker* FindFieldMarker(int list, int key) {
    if (list < 0 || list >= MARKER_LIST_COUNT) return nullptr;
    for (const FieldMarker& m : gLists[list])
        if (m.key == key) return &m;
    return nullptr;
}

void FieldFigureOffset(int fieldKind, int bodyKind, int* dx, int* dy) {
    static const int kPlainOffsets[3][2] = {{0, -14}, {-17, -44}, {-41, -88}};
    static const int kDungeonOffsets[3][2] = {{17, 24}, {0, -6}, {-24, -50}};
    // A body kind outside 0-2 counts as 0. For example, body kind 1 gives (-17, -44) on the
    // overland map and (0, -6) in a dungeon.
    const int body = bodyKind >= 0 && bodyKind <= 2 ? bodyKind : 0;
    const int(*offsets)[2] = fieldKind == FIELD_DUNGEON ? kDungeonOffsets : kPlainOffsets;
    *dx = offsets[body][0];
    *dy = offsets[body][1];
}

// The absolute cell is made relative to the current kind's view origin and must fall inside that
// kind's window. On 0, *sx and *sy are left as they were. The figure offset is added last, after
// any cave lift.
int FieldMarkerScreenPosition(int x, int y, int bodyKind, int* sx, int* sy) {
    int px = 0, py = 0, dx = 0, dy = 0;
    FieldFigureOffset(static_cast<int>(gFieldState.fieldKind), bodyKind, &dx, &dy);
    switch (static_cast<int>(gFieldState.fieldKind)) {
    case FIELD_DUNGEON: {
        const int c = x - gDungeonOriginX, r = y - gDungeonOriginY;
        if (c < 0 || r < 0 || c >= kDungeonViewColumns || r >= kDungeonViewRows) return 0;
        DungeonViewCellPosition(c, r, &px, &py);
        // A dungeon whose entrance kind is a cave draws its cells kCaveLift higher, so the figure
        // rises with them.
        if (IsCaveEntranceKind(CurrentDungeonEntranceKind())) py -= kCaveLift;
        break;
    }
    case FIELD_TOWN: {
        const int c = x - gTownScrollX, r = y - gTownScrollY;
        if (c < 0 || r < 0 || c >= kTownViewColumns || r >= kTownViewRows) return 0;
        px = 8 + kTownCellSize * c;
        py = 32 + kTownCellSize * r;
        break;
    }
    default: {
        const int c = x - gOverlandOriginX, r = y - gOverlandOriginY;
        if (c < 0 || r < 0 || c >= kOverlandViewColumns || r >= kOverlandViewRows) return 0;
        OverlandViewCellPosition(c, r, &px, &py);
        break;
    }
    }
    *sx = px + dx;
    *sy = py + dy;
    return 1;
}

// Only a row strictly greater than the party's gets the front depth. A marker on the party's own
// row, for example y 7 with the party at 7, gets 5002.
int FieldMarkerDepth(int y) {
    int partyY = gFieldState.overlandY;
    if (gFieldState.fieldKind == FIELD_DUNGEON) partyY = gFieldState.dungeonY;
    if (gFieldState.fieldKind == FIELD_TOWN) partyY = gFieldState.townY;
    return y > partyY ? kFrontDepth : kBehindDepth;
}

void UpdateFieldMarkers() {
    ForEachMarker([](FieldMarker& m) {
        const int body = GetAppearanceBodyKind(m.chara);
        int sx = 0, sy = 0;
        int32_t image = 0;
        // The marker is hidden, not destroyed, when it has no character, its cell is outside the
        // window, or the character has no field image; a later frame can show it again.
        if (!m.chara || !FieldMarkerScreenPosition(m.x, m.y, body, &sx, &sy) || !GetCharaFieldImage(m.chara, &image, 1)) {
            Hide(m);
            return;
        }
        // Pose style 1 ignores the stored facing and uses the fixed pose; any other style animates
        // from the facing.
        if (m.poseStyle == 1) SetPoseSprites(m.body, AddPose12Offset(image), m.overlay, body);
        else SetPoseSpritesAnimated(m.body, AddPoseOffset(image, m.pose), m.overlay, body);
        const int depth = FieldMarkerDepth(m.y);
        for (Sprite* s : {m.body, m.overlay})
            if (s) s->SetPosition(sx, sy);
        SetDepthIfChanged(m.body, depth);
        SetDepthIfChanged(m.overlay, depth + 1);
    });
}

void HideFieldMarkers() {
    ForEachMarker([](FieldMarker& m) { Hide(m); });
}

// Positions are refreshed first, so each sprite is pushed from this frame's place and glides back
// to it. For example, a shift of (48, 0) moves a sprite at x 200 to 248, and it glides back to
// 200.
void StartFieldMarkerGlides(int shiftX, int shiftY, int step) {
    UpdateFieldMarkers();
    ForEachMarker([&](FieldMarker& m) {
        for (Sprite* s : {m.body, m.overlay}) {
            if (!s) continue;
            int x = 0, y = 0;
            s->GetPosition(&x, &y);
            s->SetPosition(x + shiftX, y + shiftY);
            s->SetGlide(x, y, step);
        }
    });
}

// Every sprite steps on every call, even after one reports it is still moving. The answer is 1
// only when all are done, and also when there are no markers.
int StepFieldMarkerGlides() {
    int done = 1;
    ForEachMarker([&](FieldMarker& m) {
        for (Sprite* s : {m.body, m.overlay})
            if (s && !s->StepGlide()) done = 0;
    });
    return done;
}
