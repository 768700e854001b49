#pragma once
// The commands of a play script, one function each, on the session they act on. Each
// does what a player or the executable would do, through the same calls; a command
// that cannot be done in the game's present state fails the run and says why.
#include <filesystem>
#include <string>

#include <engine/base/Types.h>
#include <nlohmann/json.hpp>

#include "GameScript/ScriptParser.h"
#include "GameScript/ScriptState.h"

namespace engine::headless {
class HeadlessApp;
}

struct ScriptSession {
  explicit ScriptSession(engine::headless::HeadlessApp& headless) : app(headless) {}

  engine::headless::HeadlessApp& app;
  ScriptBlockIds ids;
  bool booted = false;
  engine::Size design{1334, 750};
  int expectsHeld = 0;

  // Frame by frame at the fixed step, numbering new blocks after each frame.
  void step(long long frames);
  nlohmann::ordered_json state() const;
};

// exitCode 0: done. 1: the game did not do or show what the script asks (a failed
// expect, a verb that cannot be done now, a settle that timed out). 2: the script itself
// is wrong (a path naming nothing, a command out of place, a file that cannot be written).
struct VerbOutcome {
  int exitCode = 0;
  std::string why;
  static VerbOutcome done() { return {}; }
  static VerbOutcome failed(std::string why) { return {1, std::move(why)}; }
  static VerbOutcome wrong(std::string why) { return {2, std::move(why)}; }
};

using ScriptVerb = VerbOutcome (*)(ScriptSession&, const ScriptCommand&);
// The function of a verb as the parser names it; null for none.
ScriptVerb findScriptVerb(const std::string& verb);

// The touch gestures of scripted play, one frame a step: a one-finger drag, and a pinch
// of two fingers on a level line through the centre, both moving in one event as a
// touch screen reports them.
void dragGesture(ScriptSession& s, engine::Vec2 from, engine::Vec2 to, int steps);
void pinchGesture(ScriptSession& s, engine::Vec2 centre, float from, float to, int steps);

VerbOutcome verbStore(ScriptSession& s, const ScriptCommand& c);
VerbOutcome verbBoot(ScriptSession& s, const ScriptCommand& c);
VerbOutcome verbLevel(ScriptSession& s, const ScriptCommand& c);
VerbOutcome verbWait(ScriptSession& s, const ScriptCommand& c);
VerbOutcome verbFrames(ScriptSession& s, const ScriptCommand& c);
VerbOutcome verbSettle(ScriptSession& s, const ScriptCommand& c);
VerbOutcome verbTap(ScriptSession& s, const ScriptCommand& c);
VerbOutcome verbDrag(ScriptSession& s, const ScriptCommand& c);
VerbOutcome verbPinch(ScriptSession& s, const ScriptCommand& c);
VerbOutcome verbMap(ScriptSession& s, const ScriptCommand& c);
VerbOutcome verbBagTake(ScriptSession& s, const ScriptCommand& c);
VerbOutcome verbSteer(ScriptSession& s, const ScriptCommand& c);
VerbOutcome verbTurn(ScriptSession& s, const ScriptCommand& c);
VerbOutcome verbConfirm(ScriptSession& s, const ScriptCommand& c);
VerbOutcome verbCancel(ScriptSession& s, const ScriptCommand& c);
VerbOutcome verbUndo(ScriptSession& s, const ScriptCommand& c);
VerbOutcome verbReset(ScriptSession& s, const ScriptCommand& c);
VerbOutcome verbGive(ScriptSession& s, const ScriptCommand& c);
// A block bought at a note pillar of the cemetery (material "guodong", Block_Special_Mass)
// put straight into the hand.
VerbOutcome verbBuy(ScriptSession& s, const ScriptCommand& c);
// Seeded random play with the game's invariants checked after every event.
VerbOutcome verbMonkey(ScriptSession& s, const ScriptCommand& c);
VerbOutcome verbExpect(ScriptSession& s, const ScriptCommand& c);
VerbOutcome verbDump(ScriptSession& s, const ScriptCommand& c);
VerbOutcome verbScreenshot(ScriptSession& s, const ScriptCommand& c);

// Writes a state document to a file (indented); false when the file cannot be written.
bool writeScriptState(const nlohmann::ordered_json& state, const std::filesystem::path& file);
