#include "gamedata/roster_item_hooks.h"

RosterItemHooks gRosterItemHooks;
