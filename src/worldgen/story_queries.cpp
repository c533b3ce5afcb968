// The story queries over the generated worlds (declared with the story
// flags): they read the per-world block and the dungeon records kept here.
#include "field/field_state.h"
#include "gamedata/story_flags.h"
#include "worldgen/kingdoms.h"
#include "worldgen/place_records.h"

namespace {

// The per-world marker '9': the world whose special area sets story flag 57.
constexpr int kMarkedAreaFlag = '9';

}  // namespace

int IsInMarkedArea() {
    for (int w = 0; w < kWorldCount; ++w)
        if (PerWorld(w).storyFlagToSet == kMarkedAreaFlag) return CurrentPlacesWorld() == w ? 1 : 0;
    return 0;
}

int IsDungeonCountPlus3(int a) { return TotalDungeonCount() == a + 3 ? 1 : 0; }

const char* GetDungeonNameCountMinus3() {
    // A copy that always ends in a NUL, also for a name that fills its field.
    static char name[kPlaceNameSize + 1];
    const std::string_view text = DungeonName(TotalDungeonCount() - 3);
    text.copy(name, text.size());
    name[text.size()] = '\0';
    return name;
}
