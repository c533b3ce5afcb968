#include "events/event_queries.h"

int IsCharaReservedByEvent(int) { return 0; }
int IsTownPriceRaised(int) { return 0; }
int IsTrainingQuestChara(int) { return 0; }
int IsTrainingQuestRecruitStage() { return 0; }
