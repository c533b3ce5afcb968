// What the rest of the game asks of the running events: which towns an
// event marks or makes dear, which members it keeps in the party, keeps ill
// or holds back, whether a facility is closed or a town is in uproar, and
// the handed-out items the side events take back.
//
// The step in force is the one whose script ran last (a slot's previous
// cursor). Side slots count while they run an event (and are not
// reserved); scenario slots while their line runs. The combined queries
// ask the scenario slots first.
#pragma once

// Facility numbers of the facility-closed queries.
enum EventFacility : int {
    EVENT_FACILITY_INN = 0,
    EVENT_FACILITY_SHOP = 1,
    EVENT_FACILITY_MAGIC_HOUSE = 2,
    EVENT_FACILITY_TAVERN = 3,
    EVENT_FACILITY_TEMPLE = 4,
    EVENT_FACILITY_CASTLE = 5,
    EVENT_FACILITY_HOUSE = 6,
};

// The town id (area code) mask bit i (2 << i) selects: 1, 3, 6, 8, 11, 13,
// 16, 17.
int EventMaskTownId(int bit);

int IsTownMarkedBySideEvent(int town);
int IsTownPriceRaisedBySideEvent(int town);
int IsCharaHeldBySideEvent(int rosterIndex);
int IsTownEventActiveBySideEvent();
int IsFacilityClosedBySideEvent(int facility);
int IsAilmentHeldBySideEvent(int rosterIndex);
int IsCharaReservedBySideEvent(int rosterIndex);

int IsTownMarkedByScenarioEvent(int town);
int IsTownPriceRaisedByScenarioEvent(int town);
int IsCharaHeldByScenarioEvent(int rosterIndex);
int IsTownEventActiveByScenarioEvent();
int IsFacilityClosedByScenarioEvent(int facility);
int IsAilmentHeldByScenarioEvent(int rosterIndex);
int IsCharaReservedByScenarioEvent(int rosterIndex);

// The combined queries (IsTownMarkedByEvent, IsTownEventActive and
// IsCastleClosedByEvent are declared for the field in field_triggers.h).
int IsTownPriceRaised(int town);
int IsCharaHeldByEvent(int rosterIndex);
int IsAilmentHeldByEvent(int rosterIndex);
int IsCharaReservedByEvent(int rosterIndex);
int IsFacilityClosedByEvent(int facility);

// Every running side slot whose guests, kept ailments or reserved members
// hold the character is abandoned (request 1).
void AbandonSideEventsHoldingGuest(int rosterIndex);
void AbandonSideEventsHoldingAilment(int rosterIndex);
void AbandonSideEventsReserving(int rosterIndex);

// 1 when the training quest (story quest 1) runs, is not finished, and its
// character is that roster index.
int IsTrainingQuestChara(int rosterIndex);
// 1 when the training quest is at a stage (1, 3, 5 or 7) at which its
// character may be offered for recruiting.
int IsTrainingQuestRecruitStage();
