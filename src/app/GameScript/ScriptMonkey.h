#pragma once
// Seeded random play: touches, drags, two-finger pinches, waits and the player's verbs,
// aimed mostly at what the running screen shows, with the game's invariants checked
// after every event. The monkey draws from a generator of its own, so the game's seeded
// stream, and with it every other seeded run, stays as it is.
#include <cstdint>
#include <string>
#include <vector>

#include "GameScript/ScriptVerbs.h"

class LBlockNode;

// The longest the game may keep touch off in play: the walk over the longest road of
// 17 cells at the walker's pace with its pass show and the scene change after it take
// well under this; a longer stretch is a deadlock.
constexpr double kMonkeyTouchOffSeconds = 120;
// A scene transition or a loading screen that lasts longer than this is stuck.
constexpr double kMonkeyScreenStuckSeconds = 120;

// The first invariant of the running game that does not hold, or empty when all hold:
// the grid and RoadBlockTable agree cell by cell (the terrain's own blocks aside; two
// blocks share a cell only as complementary halves), the bag's used count equals the
// entries taken and not given back, and the HUD's found count stays within the bag's
// entries and the level's total, its pictures showing both counts.
// Blocks in `tutorialOwn` were dropped by the tutorial itself and need no listing.
std::string monkeyFieldBreach(const std::vector<const LBlockNode*>& tutorialOwn = {});

// Why the save cannot be read back as it was just written, or empty when it can: the
// store is flushed and its file read by a second store, which must load it whole.
std::string monkeyStoreBreach();

// Plays `events` random events from `seed`; fails with the seed, the event number, the
// event and the invariant that broke at the first breach.
VerbOutcome runMonkey(ScriptSession& s, long long events, uint64_t seed);
