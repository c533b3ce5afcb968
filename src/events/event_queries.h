// What the menus and the price lists ask of the running events: whether an
// event keeps a character for itself, whether it raises a town's prices,
// and which character the story quest that trains a swordsman holds.
//
// Stand-in for the first two: the event scripts are not built yet, and until
// they are no event reserves anybody or raises a price. The event code
// replaces the bodies with its own rules. The training quest's answers come
// from the story quest record.
#pragma once

// 1 when a running event keeps that roster character for itself; the member
// filters of the list screens then strike its digit.
int IsCharaReservedByEvent(int rosterIndex);
// 1 while a running event step raises the prices of that town.
int IsTownPriceRaised(int town);
// 1 when the training quest (story quest 1) runs, is not finished, and its
// character is that roster index.
int IsTrainingQuestChara(int rosterIndex);
// 1 when the training quest is at a stage (1, 3, 5 or 7) at which its
// character waits to be recruited again.
int IsTrainingQuestRecruitStage();
