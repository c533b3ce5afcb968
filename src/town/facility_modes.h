// The facility being visited: every facility screen reads its mode from
// gFacilityMode, which the facility starters write before anything else.
// The field writes it too, for the castle an event keeps shut, so that the
// door-shut notice knows which castle it stands for.
#pragma once

enum FacilityMode : int {
    FAC_TEMPLE = 4100,
    FAC_CASTLE = 4200,        // the ruler is present
    FAC_CASTLE_EMPTY = 4201,  // the ruler is away
    FAC_CASTLE_FAIRY = 4203,  // the castle of the fairy land (the town of type 5)
    FAC_SHOP = 4300,          // and 4301, the store that also buys
    FAC_MAGIC_HOUSE = 4400,
    FAC_INN = 4500,           // and 4501, the inn with the fortune teller
    FAC_TAVERN = 4600,
    FAC_HOUSE = 4700,
};

extern int gFacilityMode;
