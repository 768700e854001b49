#pragma once
// One background strip of the play scene's landscape: a horizontal run of one-screen
// segments, each a layout named after the strip, the scene and the segment number
// ("WalkinglayerB3-5"). Two segments are live at a time, side by side; each frame the
// first moves left by the strip's speed and the second follows 1334 px to its right.
// When the first has left the screen it is dropped and the next segment of the
// sequence is appended on the right, running on into the next scene's segments after
// the last of this one.
//
// The walking strip "WalkinglayerB" also carries the levels: level L lies on its
// segments 2L and 2L + 1; loading 2L + 1 builds the level's field inside it, and
// appending 2L + 2 starts the level. Every loaded segment of every strip is scanned
// for the scenery nodes its layout marked with a user-data text.
#include <memory>
#include <optional>
#include <string>

#include <engine/base/Types.h>
#include <engine/scene/Layer.h>

#include "GameData/SceneLevelData.h"
#include "GameUtils/List.h"

struct GameSceneLists;
namespace engine {
class Sprite;
}

// What a strip needs of the play scene it scrolls in. The play scene implements it; the
// strip keeps it weakly, so a strip outliving its scene acts on nothing.
class GameBGLayerHost {
 public:
  virtual ~GameBGLayerHost() = default;

  virtual GameSceneLists& sceneLists() = 0;
  // The node the level start lays its full-screen notes on (the play scene).
  virtual engine::Node& playSceneNode() = 0;

  // ---- the level start's calls into the other objects of the play scene, in the
  // order the start makes them ----
  // Empties the level's clue counters and sets them up for the level.
  virtual void refreshTheCluesTableNumIndex() = 0;
  // Shows the bag button.
  virtual void showBagButton() = 0;
  // Rebuilds the HUD row of the scene's kind.
  virtual void initHudRow(int scene) = 0;
  // The lower-right corner of the HUD's spirit icon, in play-scene coordinates; nothing
  // while there is no HUD.
  virtual std::optional<engine::Vec2> spiritIconCorner() const = 0;
  // Stops the background scroll timer.
  virtual void pauseAll() = 0;
  // Lets the walker stand idle.
  virtual void stopWalker() = 0;
  // The level hint of level 1-4.
  virtual void TishiManager(int scene, int level) = 0;
  // Starts the tutorial of level 1-1 or 1-2.
  virtual void startTutorial() = 0;

  // ---- the hand-over after a pass ----
  // Starts the background scroll unless it runs.
  virtual void openAllSchedule() = 0;
  // Rewinds the walker's route and clears the passed level's play data.
  virtual void resetGamePlayerData() = 0;
};

class GameBGLayer : public engine::Layer {
 public:
  // The prefix of the strip that carries the levels.
  static constexpr const char* kWalkingStrip = "WalkinglayerB";

  // A strip of the record, showing the first two segments of the current level of the
  // current scene (the registry's gameMainControlScene and gameMainControlLevel).
  static engine::Ptr<GameBGLayer> create(const SceneLevelInfo& record, std::weak_ptr<GameBGLayerHost> host);

  // ---- fields ----
  // The live segments, left to right, from index 0.
  List<engine::Ptr<engine::Node>> gameBGTabel;
  std::string sceneName;
  // Segments of the scene whose segments the strip is appending now.
  int totalSceneCount = 0;
  // Number of the last segment appended, from 1 within its scene.
  int curTotalSceneCount = 0;
  // The scene whose segments the strip is appending now.
  int _maxScene = 1;
  bool isAnimate = false;
  int speed = 1;
  int _frame = 25;
  // Where the first segment was laid at creation.
  engine::Vec2 _lastpoint;
  // The music cross-fade timer of a scene change, 0 while none runs.
  engine::TimerId musicChangeID = 0;

  bool isWalkingStrip() const { return sceneName == kWalkingStrip; }

  // Copies the record's fields onto the strip.
  void createBackground(const SceneLevelInfo& record);
  // Loads segment n (1 or 2) of the two first segments for level `level` of `scene`,
  // lays it, appends it, builds the level on it when due and files its marked nodes.
  engine::Ptr<engine::Node> initLayerWithLayout(int scene, int level, int n);
  // Loads segment `segment` of `scene` while scrolling and appends it (not positioned),
  // builds the level on it when due and files its marked nodes.
  engine::Ptr<engine::Node> addBgLayerWithLayout(int scene, int segment);
  // One scroll step: the frame time is not used, the step is a fixed distance.
  void updateMove(double dt);
  // Takes the scenery of a dropped segment out of the play scene's lists.
  void removeLayerData(const engine::Ptr<engine::Node>& segment);
  // The level start, run when the walking strip appends an even segment from 4 on.
  void StopAndStartGame();
  // The hand-over after a pass; only the walking strip acts. It sets the fast scroll
  // going and walks the walker back to its start in 2 s, at whose end the walker is
  // rewound and the passed level cleared. The next level's field is built when the
  // passed level's segment has left, and the level starts one segment later.
  //
  // After a scene's last level a scene change comes first: a loading picture covers the
  // play scene while the next scene's pictures load, four loading pictures follow one
  // second apart, and the walk back starts 1.5 s after the cover has gone; at its end
  // the music cross-fades to the new scene's track.
  void removeAndAddData();
  // Plays the scene effect and fades the music out over 6 s, then starts the current
  // scene's track and fades it in; a second call while the fade runs only plays the
  // effect again. The fade ends on its own, or as soon as its play scene has gone.
  void changeTheMusicFadeInFadeOut();
  // The loading picture of a scene change while it is laid.
  engine::Ptr<engine::Sprite> _loadCover;

  // The distance the strip moves in one frame in the current play state.
  double scrollStep() const;
  // The x of the first live segment, kept exactly (the nodes hold floats).
  double firstSegmentX() const { return firstX_; }

  // The segment that follows segment `segment` of `scene`: its scene, number and the
  // segment count of that scene's strip of the same speed.
  struct SegmentRef {
    int scene = 1;
    int segment = 1;
    int count = 0;
  };
  SegmentRef nextSegment(int scene, int segment, int count) const;

 private:
  engine::Ptr<engine::Node> loadSegment(int scene, int segment, bool atCreation);
  void buildLevel(engine::Node& segment, int scene, bool atCreation);
  // Files the segment's marked nodes in the play scene's lists. The switch pictures
  // belong to the level built on the segment: only a play screen gives them.
  void scanSegment(engine::Node& segment, bool atCreation, bool playScreen);
  void dropFirstAndAppend();
  // The walker runs back to its start in 2 s, after `delay` seconds when one is given
  // (its run and the scroll starting then); at its end the cross-fade of a scene change
  // starts and the passed level is cleared.
  void walkBack(std::optional<double> delay = std::nullopt);
  void startSceneChange();
  // Every picture of the new scene has loaded: the cover's four pictures, then the walk.
  void coverSequence(int scene);
  // Rewinds the walker and clears the passed level once, at the end of the walk back or
  // before the next field is built, whichever comes first: the build fills the tables
  // the clearing empties.
  void clearPassedLevel();
  GameSceneLists* lists() const;

  std::weak_ptr<GameBGLayerHost> host_;
  double firstX_ = 0;
  bool clearPending_ = false;
};

// The scroll timer's work: one step of every strip, first to last. A strip that starts
// the level stops the timer, and the strips after it still step in this frame.
void updateBackgroundStrips(const List<engine::Ptr<GameBGLayer>>& bgTabel, double dt);
