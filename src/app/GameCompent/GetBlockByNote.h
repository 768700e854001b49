#pragma once
// The note pillars of the cemetery levels, laid behind the field. Each pillar is a note;
// four taps play a melody. A melody that is one of the level's five and that the stored
// energy covers costs that energy and puts a block of the material "guodong" straight
// into the hand, with the steering overlay open around it; nothing passes through the
// bag. The pillars answer only while the level is in play, so nothing reaches the HUD
// before the level start and no block is sold once the road is found.
//
// Node names, for whoever drives the pillars by touch: the runes "pillar1" to "pillar<n>".
#include <array>
#include <map>
#include <optional>
#include <string>

#include <engine/base/Types.h>
#include <engine/scene/Layer.h>

namespace engine {
class Sprite;
}

class GetBlockByNote : public engine::Layer {
 public:
  // One melody of a level and the block it sells.
  struct Melody {
    std::array<int, 4> notes;  // pillar numbers in playing order
    int cost = 0;              // energy
    int shape = 0;             // BlockTypeEnum
    std::optional<bool> flip;  // the parallelogram shown mirrored top to bottom
  };
  static constexpr int kMelodyLength = 4;
  // The energy each visit of the cemetery's first level starts with.
  static constexpr int kFirstLevelEnergy = 20;

  // The pillars of the stored cemetery level, with their touch.
  static engine::Ptr<GetBlockByNote> create();
  // Marks the cemetery as entered and, in its first level, sets the energy to 20.
  GetBlockByNote();

  // The melodies of a cemetery level (1 to 3) in row order; the first level's for any
  // other number.
  static const std::array<Melody, 5>& melodiesOf(int level);

  int pillarNum = 0;
  // The rune (the tappable face) of each pillar, by pillar number from 1.
  std::map<int, engine::Ptr<engine::Sprite>> pillars_table;
  std::array<Melody, 5> touchdata{};
  // The note sound of each pillar.
  std::map<int, std::string> effecttable;
  // The rune picture suffix of each pillar.
  std::map<int, std::string> pictable;
  // The pillars played in the current melody, in playing order.
  std::array<int, kMelodyLength> storage{};
  int touchNum = 0;
  // False while the pillars are locked after a fourth note.
  bool istouch = true;
  // Idle timer ticks since the last note.
  int time1 = 0;

  bool isIdleTimerRunning() const;

 protected:
  void addTouch();
  void initLayer();

 private:
  bool onTouchBegan(engine::Vec2 location);
  // The fourth note's verdict; true when it claims the touch.
  bool verdict();
  void myupdate();
  void showRunes(bool lit);
  void energyAction();
  void audioSpread(engine::Vec2 at);
  // The purchase: the gathering particles under a shield, then the block in hand.
  void getAction(const Melody& melody);
  void createBlock(const Melody& melody);

  int level_ = 1;
};
