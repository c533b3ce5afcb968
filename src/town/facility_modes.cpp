/*
 * Storage for the current facility mode, 0 until a facility starter writes it.
 */
#include "town/facility_modes.h"

int gFacilityMode = 0;
