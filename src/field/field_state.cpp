#include "field/field_state.h"

FieldState gFieldState;
int32_t gCurrentWorld = 0;
