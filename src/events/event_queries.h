// What the menus and the price lists ask of the running events: whether an
// event keeps a character for itself, whether it raises a town's prices,
// and which character the story quest that trains a swordsman holds.
//
// Stand-in: the event scripts and the story quests are not built yet, and
// until they are no event reserves anybody, raises a price or trains
// anybody. The event code replaces the bodies with its own rules.
#pragma once

// 1 when a running event keeps that roster character for itself; the member
// filters of the list screens then strike its digit.
int IsCharaReservedByEvent(int rosterIndex);
// 1 while a running event step raises the prices of that town.
int IsTownPriceRaised(int town);
// 1 when the running training quest's character is that roster index and
// the quest is not finished.
int IsTrainingQuestChara(int rosterIndex);
// 1 when the training quest is at a stage (1, 3, 5 or 7) at which its
// character may be offered for recruiting.
int IsTrainingQuestRecruitStage();
