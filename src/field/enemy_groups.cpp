#include "field/enemy_groups.h"

std::vector<EnemyGroup> gEnemyGroups;
int32_t gCurrentEnemyGroup = 0;
