// The tavern's bar counter (drinks for the house, the mood, drunkenness,
// brawls, the bill) and the talk of its patrons (rumours of running side
// events, sightings of adventurers, story hints, tips).
#pragma once

#include <cstdint>
#include <string>

void TavernBar();
void TavernTalk();
// Pays the bill, lets the time of the drinks pass and ends the visit.
void PayTavernBill();

// Drink 1-3 in a town of that level: 10, (level + 2) x 10, (level + 4) x
// 20; doubled while the town's prices are raised.
uint32_t DrinkPrice(int townLevel, int drink, bool raised);
// Adds a serving of the drink to the tab; 0 for the special drink once
// the town's monthly stock of three is gone.
int OrderDrink(int drink);
// The mood after one serving of the drink, from m (-2 to 3): the rise drawn
// before the fall, both with the old m.
int RollMood(int m, int drink);
// The time one serving costs.
uint32_t DrinkTime(int drinks);
// A member of party slots 0-4 hit in a brawl keeps 7/8 of its HP, at least 1.
void BrawlInjuries(int mood);
// The drinkers become drunk by chance (tries by the drink, at most one per
// member, never those an event holds or templates 245, 380, 382).
void PartyGetsDrunk(int drink, int townLevel);
// The morale and affinity of drinking together.
void DrinkTogether(int drink);
// A rumour of the slot's side event: a line 5-7 (logged) when the tavern's
// chance for the slot wins, else a line 0-4.
std::string SideEventRumour(int slot);
// One of the sixteen tips adventurers share, in the tavern and when met on
// the road (n is taken modulo 16).
const char* AdventurerTip(int n);
// A line of lore about the story quest under way (quests 1-5 while the
// quest is open); empty when there is none to tell.
std::string StageLore();
