// The town's facilities over the camp's small world: the party stands in
// town 0 (level 2 unless a test says otherwise), with the calendar at the
// start of a day. Helpers run a blocking rule inside a task and confirm its
// windows with Enter.
#pragma once

#include <functional>

#include "camp/camp_fixture.h"
#include "gamedata/item_lists.h"
#include "platform/task.h"
#include "worldgen/place_records.h"

class TownTest : public CampTest {
protected:
    void SetUp() override {
        CampTest::SetUp();
        gFieldState.fieldKind = FIELD_TOWN;
        gFieldState.townIndex = 0;
        Town()->level = 2;
        Town()->placeNumber = 1;
        gGame.dayLength = 800;
        gGame.daysPerMonth = 20;
        gGame.clock = 0;
        const int floors[1] = {1};
        AllocItemWorldLists(1, floors);
    }

    static TownRecord* Town() { return GetTownRecord(0); }

    // An item.dat record with a price and a return byte, and an instance.
    int32_t NewItem(int number, int price, int sale, int scroll = 0) {
        ItemRecord& r = ItemDef(number, "薬草");
        r.price = price;
        r.sale = static_cast<uint8_t>(sale);
        r.scroll = static_cast<uint8_t>(scroll);
        return CreateItemInstance(scroll ? ITEM_KIND_SCROLL : ITEM_KIND_ITEM, number,
                                  scroll ? ITEM_STATE_SCROLL : ITEM_STATE_ITEM, 0);
    }

    // Runs fn in a task, pressing Enter now and then until it has returned.
    bool RunInTask(std::function<void()> fn, int limit = 3000) {
        struct Box {
            std::function<void()> fn;
            int done = 0;
        } box{std::move(fn)};
        if (!SpawnTask([](void* b) { static_cast<Box*>(b)->fn(); }, &box,
                       [](void* b) { static_cast<Box*>(b)->done = 1; }, &box))
            return false;
        for (int i = 0; i < limit && !box.done; ++i) {
            if (i % 4 == 3)
                Release({kVkEnter});
            else
                Idle();
            RunTaskRound();
            TakeSounds();
        }
        return box.done != 0;
    }

    static int Count(int32_t (*begin)()) { return begin(); }
};
