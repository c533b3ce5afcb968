/*
 * Runs the events of the cell the party has just stepped onto and senses the cells around it. Each
 * Run…Event first checks its field kind and the cell under the party and returns STEP_NOTHING when
 * it does not apply. Otherwise it plays a sound, has a picked member speak, changes HP, conditions
 * or cells, and autosaves. Pits, links and warps clear the current floor's groups and routes
 * before moving the party. Traps and chests may start a meeting through the party-cell meetings
 * and pass its StepResult on, returning STEP_GAME_LOST as soon as the game-over flag is set.
 */
#include "field/step_events.h"

#include "events/story_sage.h"
#include "field/dungeon_moves.h"
#include "field/enemy_groups.h"
#include "field/field_lines.h"
#include "field/field_route.h"
#include "field/field_state.h"
#include "field/field_task.h"
#include "field/field_view.h"
#include "field/overland_moves.h"
#include "field/treasure.h"
#include "field/party_cell_meetings.h"
#include "field/wandering_groups.h"
#include "gamedata/conditions.h"
#include "gamedata/game_record.h"
#include "gamedata/item_lists.h"
#include "gamedata/party.h"
#include "meta/save_slots.h"
#include "platform/game_rand.h"
#include "platform/sound_manager.h"
#include "platform/task.h"
#include "worldgen/dungeon_floor.h"
#include "worldgen/dungeon_records.h"
#include "worldgen/place_records.h"
#include "worldgen/town_maps.h"
#include "worldgen/world_generator.h"
#include "worldgen/world_map.h"

namespace {

constexpr int kPitSound = 76;
constexpr int kLinkSound = 81;
constexpr int kFoundSound = 74;
// Indexed by trap kind minus one, so kinds 1 to 5 use entries 0 to 4.
constexpr int kTrapSounds[5] = {78, 78, 77, 79, 80};
// Kinds who never take the condition of a poison or paralysis trap.
constexpr int kConditionProofTypes[3] = {245, 380, 382};

void Sound(int id) { StartSound(id, nullptr, -1); }

bool InDungeon() { return gFieldState.fieldKind == FIELD_DUNGEON; }
int D() { return gFieldState.dungeonIndex; }
int F() { return gFieldState.floor; }

int DungeonLevel() {
    const DungeonRecord* dungeon = GetDungeonRecord(D());
    return dungeon ? static_cast<int>(dungeon->level) : 0;
}

CharaRecord* MemberAt(int slot) {
    CharaRecord* rec = nullptr;
    // Null for an empty slot; every caller skips it.
    return TryGetPartyChara(slot, &rec) != kPartySlotEmpty ? rec : nullptr;
}

// Takes up to `amount` HP, never below 1; the HP lost.
int Hurt(CharaRecord* rec, int amount) {
    int change = 0;
    ChangeHp(rec, -amount, &change, 0);
    return change;
}

// Clears the floor being left of its enemy groups and routes, so none of them remain on the floor
// the party moves to.
void LeaveCellForAnotherFloor() {
    ClearFieldEnemyGroups();
    ClearFieldRoutes();
    UpdateFieldViewOrigin();
    WaitFrames(1);
}

void FallingDamage() {
    for (int slot = 0; slot < kPartySlotCount; ++slot) {
        CharaRecord* rec = MemberAt(slot);
        if (!rec) continue;
        // Rand() % 5 gives 0 to 4, so a member may lose nothing, and then no damage line is shown.
        const int lost = Hurt(rec, Rand() % 5);
        if (lost > 0) ShowDamageLine(rec, lost);
    }
}

bool ConditionProof(const CharaRecord* rec) {
    for (int type : kConditionProofTypes)
        if (rec->templ.type == type) return true;
    return false;
}

// The shown overlay of a dungeon cell becomes what its second layer draws.
void ShowCell(int x, int y) {
    if (DungeonCell* cell = GetDungeonCellRecord(D(), F(), x, y)) cell->overlay = cell->objectTile;
}

bool CellShown(int x, int y) {
    const DungeonCell* cell = GetDungeonCellRecord(D(), F(), x, y);
    // A cell with no record counts as shown, so it is never announced as a new chest.
    return !cell || cell->overlay == cell->objectTile;
}

// A negative speaker means nobody qualified, and no line is spoken.
void SayByInsight(void (*line)(int)) {
    const int speaker = PickInsightfulSpeaker();
    if (speaker >= 0) line(speaker);
}

// The group warning for an orthogonal neighbour that groups may enter.
void WarnOfGroup(int x, int y, int direction) {
    // direction is -1 for diagonal cells, so only the four orthogonal neighbours can warn of a
    // group.
    if (direction < 0 || IsCellBlockedForGroups(x, y)) return;
    int index = 0;
    if (!FindGroupAt(x, y, &index)) return;
    const int speaker = PickInsightfulSpeaker();
    if (speaker >= 0) SaySomethingNear(speaker, direction);
}

void SenseOverlandCell(int x, int y, int direction, bool success) {
    int index = 0;
    // Hidden entrances and towns are revealed without the insight roll; only the group warning
    // below depends on success.
    if (FindDungeonEntranceAt(x, y, &index)) {
        const DungeonRecord* dungeon = GetDungeonRecord(index);
        if (dungeon && dungeon->hidden) {
            RevealDungeonEntrance(index);
            Sound(kFoundSound);
            const int speaker = PickInsightfulSpeaker();
            if (speaker >= 0) SayFoundSite(speaker, FoundSiteKindOfDungeon(dungeon->kind));
        }
    }
    if (FindTownAt(x, y, &index)) {
        const TownRecord* town = GetTownRecord(index);
        if (town && town->hidden) {
            RevealTown(index);
            Sound(kFoundSound);
            const int speaker = PickInsightfulSpeaker();
            if (speaker >= 0) SayFoundSite(speaker, 0);
        }
    }
    if (success) WarnOfGroup(x, y, direction);
}

void SayLinkKind(int kind) {
    int able[kPartySlotCount];
    const int count = ListAbleMembers(able);
    if (count <= 0) return;
    // One able member, picked at random, names the link; an empty list of able members means
    // nothing is said.
    const int slot = able[Rand() % count];
    switch (kind) {
    case LINK_LABYRINTH: SayWarpToTake(slot); break;
    case LINK_TO_PARTNER_BELOW: SayWarpOnward(slot); break;
    case LINK_TO_PARTNER_ABOVE:
    case LINK_BACK_TO_LABYRINTH: SayWarpBack(slot); break;
    case LINK_LABYRINTH_OTHER: SayWarpToAvoid(slot); break;
    default: break;
    }
}

void SenseDungeonCell(int x, int y, int direction, bool success) {
    const int d = D(), f = F();
    // Chests need no roll. CellShown keeps a chest that was already revealed from being announced
    // again on later steps.
    if ((IsDungeonCellTreasure64(d, f, x, y) || IsDungeonCellTreasure80(d, f, x, y) ||
         IsDungeonCellTreasure96(d, f, x, y)) &&
        !CellShown(x, y)) {
        ShowCell(x, y);
        Sound(kFoundSound);
        SayByInsight(SayFoundChest);
    }
    // Links are named on orthogonal cells without a roll, each time they are sensed, because
    // nothing here marks them as told.
    if (direction >= 0 && IsDungeonCellLink(d, f, x, y)) SayLinkKind(LinkCellKind(x, y));
    if (!success) return;
    if (IsDungeonCellWarpUnseen(d, f, x, y)) {
        RevealDungeonWarp(x, y);
        ShowCell(x, y);
        Sound(kFoundSound);
        SayByInsight(SayFoundTrap);
    }
    // The break means one cell gives at most one trap sound and one line, even when several kinds
    // test unseen.
    for (int kind = 1; kind <= 5; ++kind) {
        if (!IsDungeonCellTrapUnseen(kind, d, f, x, y)) continue;
        RevealDungeonTraps(x, y);
        ShowCell(x, y);
        Sound(kFoundSound);
        SayByInsight(SayFoundTrap);
        break;
    }
    if (IsDungeonCellPitUnseen(d, f, x, y)) {
        RevealDungeonPit(x, y);
        ShowCell(x, y);
        Sound(kFoundSound);
        SayByInsight(SayFoundPit);
    }
    if (IsDungeonCellSolid6(d, f, x, y)) {
        CloseFloorGate(x, y);
        ShowCell(x, y);
        Sound(kFoundSound);
    }
    WarnOfGroup(x, y, direction);
}

void SenseTownCell(int x, int y) {
    const int t = gFieldState.townIndex;
    if (IsTownCellItem(t, x, y)) {
        // Town cells are sensed without an insight roll.
        SetTownCellItemFound(t, x, y);
        Sound(kFoundSound);
        SayByInsight(SayFoundChest);
    }
    if (IsTownCellDungeonEntrance(t, x, y)) {
        SetTownCellDungeonEntranceUsed(t, x, y);
        Sound(kFoundSound);
        SayByInsight(SayLabyrinthEntrance);
    }
}

}  // namespace

void RunSurfaceCellHook() {
    const bool overland = gFieldState.fieldKind == FIELD_OVERLAND;
    // The centre is always the overland position, even when the field kind is not overland.
    const int cx = gFieldState.overlandX, cy = gFieldState.overlandY;
    for (int y = cy - 2; y <= cy + 2; ++y) {
        for (int x = cx - 2; x <= cx + 2; ++x) {
            if (!gWorldMap.OnMap(x, y)) continue;
            // On the overland map, the 3 by 3 block around the party is skipped, so only the outer
            // ring of the 5 by 5 block is cleared; in any other field kind, the whole block is
            // checked.
            if (overland && x >= cx - 1 && x <= cx + 1 && y >= cy - 1 && y <= cy + 1) continue;
            const WorldCell& cell = gWorldMap.Cell(x, y);
            if (cell.tile == 126 || cell.tile == 127 || cell.overlay == 37) ClearWorldCellAndRetile(x, y);
        }
    }
}

int RunPitEvent() {
    if (!InDungeon()) return STEP_NOTHING;
    const int x = gFieldState.dungeonX, y = gFieldState.dungeonY;
    // Seen and unseen pits both drop the party. An unseen one is revealed first and is told as a
    // fall rather than a climb.
    const bool unseen = IsDungeonCellPitUnseen(D(), F(), x, y) != 0;
    if (!unseen && !IsDungeonCellPit(D(), F(), x, y)) return STEP_NOTHING;
    if (unseen) RevealDungeonPit(x, y);
    Sound(kPitSound);
    LeaveCellForAnotherFloor();
    FallThroughPit();
    UpdateFieldViewOrigin();
    // Rope helps only with a seen pit: the climb is spoken with rope and the falling damage is
    // skipped. An unseen pit always hurts.
    const bool rope = !unseen && BagHoldsItemRecord(kRopeItemNumber);
    if (unseen) {
        const int speaker = PickSturdySpeaker();
        if (speaker >= 0) SayFellInPit(speaker);
    } else {
        const int speaker = PickSturdyTalker();
        if (speaker >= 0) SayWentDownHole(speaker, rope ? 1 : 0);
    }
    // The autosave comes before the falling damage is applied.
    AutoSave();
    if (!rope) FallingDamage();
    return STEP_OVER;
}

int RunStairsEvent() {
    if (!InDungeon()) return STEP_NOTHING;
    const int x = gFieldState.dungeonX, y = gFieldState.dungeonY;
    // A link is checked before warps. It moves the party with a sound but without any line.
    if (IsDungeonCellLink(D(), F(), x, y)) {
        Sound(kLinkSound);
        LeaveCellForAnotherFloor();
        FollowLinkCell();
        UpdateFieldViewOrigin();
        AutoSave();
        return STEP_OVER;
    }
    const bool unseen = IsDungeonCellWarpUnseen(D(), F(), x, y) != 0;
    if (!unseen && !IsDungeonCellWarpSeen(D(), F(), x, y)) return STEP_NOTHING;
    if (unseen) RevealDungeonWarp(x, y);
    const int speaker = PickSturdySpeaker();
    if (speaker >= 0) SayWarpPoint(speaker);
    Sound(kLinkSound);
    LeaveCellForAnotherFloor();
    WarpAtRandom();
    UpdateFieldViewOrigin();
    AutoSave();
    return STEP_OVER;
}

int RunTrapEvent() {
    if (!InDungeon()) return STEP_NOTHING;
    const int x = gFieldState.dungeonX, y = gFieldState.dungeonY;
    int kind = 0;
    // kind becomes the lowest trap kind on the cell, seen or unseen. Kinds 1 and 2 strike one
    // random member, 3 calls the alarm group, and 4 and 5 strike every member.
    for (int k = 1; k <= 5 && kind == 0; ++k)
        if (IsDungeonCellTrapUnseen(k, D(), F(), x, y) || IsDungeonCellTrapSeen(k, D(), F(), x, y)) kind = k;
    if (kind == 0) return STEP_NOTHING;
    if (IsDungeonCellTrapUnseen(kind, D(), F(), x, y)) RevealDungeonTraps(x, y);
    const int speaker = PickSturdySpeaker();
    if (speaker >= 0) SayTrapSprung(speaker);
    Sound(kTrapSounds[kind - 1]);
    if (speaker >= 0) SayTrapKind(speaker, kind - 1);
    const int level = DungeonLevel();
    bool hurt = false;
    int result = STEP_NOTHING;
    const int count = CountPartyMembers();
    auto strike = [&](int slot, uint16_t condition) {
        CharaRecord* rec = MemberAt(slot);
        if (!rec) return;
        // Damage is 0 to 2*level+3. For example, a level 3 dungeon rolls Rand() % 10, which gives
        // 0 to 9.
        const int lost = Hurt(rec, Rand() % (2 * level + 4));
        if (lost <= 0) return;
        hurt = true;
        ShowDamageLine(rec, lost);
        // A member who lost no HP returns earlier, so that member also escapes the condition; the
        // proof kinds never take it.
        if (condition && !ConditionProof(rec)) {
            AddCondition(rec, condition, CalcDepthVsStrength(level + 1, rec->curStats[STAT_STRENGTH]));
            ShowConditionLine(rec, condition);
        }
    };
    bool battle = false;
    switch (kind) {
    case 1:
    case 2:
        // count > 0 keeps the modulo off an empty party. Only kind 2 adds paralysis.
        if (count > 0) strike(Rand() % count, kind == 2 ? COND_PARALYSIS : 0);
        break;
    case 3: {
        const DungeonRecord* last = GetDungeonRecord(TotalDungeonCount() - 1);
        // No alarm group comes on floor 0 of the last dungeon or on the first world's goal floor,
        // and the trap then falls through to the no-harm line.
        const bool quiet = (D() == TotalDungeonCount() - 1 && last && F() == 0) ||
                           IsFirstWorldGoalFloor(D(), F());
        if (!quiet) {
            int out = 0;
            if (FightAlarmGroup(&out)) {
                battle = true;
                // A set game-over flag overrides the meeting's own result.
                result = gGameOverFlag ? STEP_GAME_LOST : out;
            }
        }
        break;
    }
    default:
        // Only kind 5 adds poison.
        for (int slot = 0; slot < count; ++slot) strike(slot, kind == 5 ? COND_POISON : 0);
        break;
    }
    // A lost game returns before the autosave and the no-harm line.
    if (result == STEP_GAME_LOST) return result;
    // Spoken only when nobody lost HP and no meeting took place. For example, an alarm that made
    // no group, or strikes that all rolled 0.
    if (!hurt && !battle && speaker >= 0) SayNoHarm(speaker);
    AutoSave();
    return result;
}

// The chest that lets out the smoke and the party's own copies: the first
// chest with items opened on the top floor of a tower, once in a game, and
// never in the sage's other world, whose goal chest has its own scene.
bool IsPartyCopyChest() {
    if (!InDungeon() || gGame.partyCopyBattleDone != 0 || IsInOtherWorld()) return false;
    const DungeonRecord* dungeon = GetDungeonRecord(D());
    return dungeon && dungeon->kind == 4 && F() == dungeon->floorCount - 1;
}

int RunChestEvent() {
    const bool dungeon = InDungeon();
    if (!dungeon && gFieldState.fieldKind != FIELD_TOWN) return STEP_NOTHING;
    const int x = dungeon ? gFieldState.dungeonX : gFieldState.townX;
    const int y = dungeon ? gFieldState.dungeonY : gFieldState.townY;
    const int kind = ClassifyTreasureHere();
    int result = STEP_NOTHING;
    switch (kind) {
    case TREASURE_ITEMS: {
        // The copies come first; the chest gives its items only to a party
        // that beat them, and stays shut after a retreat.
        if (IsPartyCopyChest()) {
            // The flag is set before the battle, so a retreat also spends the copy battle. The
            // chest stays shut then, and the next opening gives its items.
            gGame.partyCopyBattleDone = 1;
            int out = 0;
            const int won = RunScriptedFieldBattle(&out);
            if (gGameOverFlag || out == STEP_GAME_LOST) return STEP_GAME_LOST;
            if (!won) return out;
        }
        ChestSceneRequest scene{};
        // Waits frame by frame until the scene marks itself done.
        StartChestTreasureScene(&scene);
        while (!scene.done) WaitFrames(1);
        // A find given up for a full bag stays in the chest, and the chest
        // stays closed so that it can be opened again.
        if (dungeon ? BeginFloorTreasureList(D(), F()) > 0 : BeginTownTreasureList(gFieldState.townIndex) > 0)
            return STEP_NOTHING;
        // The goal of the sage's other world: the chest behind the goal floor's
        // locked door sends the party home.
        if (dungeon && IsOnOtherWorldGoalFloor(D(), F())) {
            const DungeonFloor* floor = GetDungeonFloor(D(), F());
            // Only the chest at the first door's recorded chest position sends the party home;
            // other chests on that floor open normally.
            if (floor && floor->doors[0].chestX == x && floor->doors[0].chestY == y) {
                OpenDungeonChest(x, y);
                return STEP_STORY_CHEST;
            }
        }
        break;
    }
    case TREASURE_GOLD: {
        const int gold = RollChestGold();
        if (gold > 0) AwardGold(gold);
        break;
    }
    case TREASURE_MONSTER:
        // The dungeon chest is cleared before the fight, so it is gone whatever the outcome; a
        // town cell is not changed here.
        if (dungeon) ClearDungeonChest(x, y);
        FightChestMonster(&result);
        if (gGameOverFlag) return STEP_GAME_LOST;
        AutoSave();
        return result;
    default: return STEP_NOTHING;
    }
    // Only item and gold chests reach here. A dungeon chest is marked opened, and a town cell's
    // item is marked taken.
    if (dungeon)
        OpenDungeonChest(x, y);
    else
        SetTownCellItemTaken(gFieldState.townIndex, x, y);
    AutoSave();
    return result;
}

void SenseSurroundings() {
    int px = 0, py = 0, w = 0, h = 0;
    GetPartyPosition(&px, &py);
    GetFieldMapSize(&w, &h);
    // With no roll in towns, success stays false there, and SenseTownCell does not use it.
    const bool roll = gFieldState.fieldKind != FIELD_TOWN;
    for (int y = py - 1; y <= py + 1; ++y) {
        for (int x = px - 1; x <= px + 1; ++x) {
            if (x < 0 || y < 0 || x >= w || y >= h) continue;
            // Only the four orthogonal neighbours get a direction; the diagonals and the party's
            // own cell get -1.
            const int direction = x == px - 1 && y == py   ? STEP_WEST
                                  : x == px && y == py - 1 ? STEP_NORTH
                                  : x == px + 1 && y == py ? STEP_EAST
                                  : x == px && y == py + 1 ? STEP_SOUTH
                                                           : -1;
            // One roll per cell.
            bool success = false;
            // Any party equipment counted by CountPartyEquipEffect2 makes every roll succeed.
            // Otherwise Rand() % 500 gives 0 to 499: an insight sum of 100 succeeds on 101 of 500
            // rolls, and a sum of 499 or more always succeeds.
            if (roll) success = CountPartyEquipEffect2() > 0 || Rand() % 500 <= SumPartyInsight();
            switch (static_cast<int>(gFieldState.fieldKind)) {
            case FIELD_OVERLAND: SenseOverlandCell(x, y, direction, success); break;
            case FIELD_DUNGEON: SenseDungeonCell(x, y, direction, success); break;
            case FIELD_TOWN: SenseTownCell(x, y); break;
            default: break;
            }
        }
    }
}
