#pragma once
// The play scene: one per entry into play, carrying every level and scene change until
// the player leaves play. It builds the play layers and the game-wide objects in a fixed
// order and publishes them in the registry, holds the level's lists that the strips, the
// field, the bag, the walker, the HUD and the rules read and fill, runs the background
// scroll between levels, owns the bag button (the undo button from scene 1000 on), keeps
// the clue counters of the level in play, and clears a level's play data before the next
// level is built.
#include <map>
#include <vector>

#include <engine/base/Types.h>
#include <engine/scene/Scene.h>

#include "GameData/LevelRecord.h"
#include "GameUtils/List.h"
#include "Layers/GameBGLayer.h"
#include "scenes/GameSceneLists.h"

namespace engine {
class Layer;
class Sprite;
class ParticleSystem;
}  // namespace engine

class GameScene : public engine::Scene, public GameSceneLists, public GameBGLayerHost {
 public:
  // The play scene of the registry's current scene, published as the registry's
  // gameScene before anything is built on it; leaving it stops the rules tick and the
  // scroll and empties the texture cache.
  static engine::Ptr<GameScene> create();
  GameScene();

  // ---- fields set when the scene is made ----
  // The sound switch ("musicState", default on).
  bool musicState = true;
  // The next level lies in a new scene and the music must cross-fade.
  bool _isChageMusc = false;
  bool isPerFectJudge = false;                 // the perfect-pass judgement is done
  List<engine::Ptr<engine::Node>> specialShengZhangTable;  // sprites grown by reactions
  List<GridInfoMap> SpecialBeControl;             // effect cells of the cemetery switches
  List<JiguanInfo> SpecialControl;                // cemetery switch records
  List<ChirsJiguanInfo> ChirsControl;             // Christmas gift-switch records

  // ---- fields set by the build ----
  // The landscape container: the strips, the walker and the wind, scaled by the zoom.
  engine::Ptr<engine::Layer> AllLayerControl;
  engine::Ptr<engine::Layer> bagButtonLayer;
  engine::Ptr<engine::Sprite> buttonbag;
  engine::Ptr<engine::Layer> weatherLayer;
  engine::Ptr<engine::ParticleSystem> _emitter;  // rain
  engine::Ptr<engine::ParticleSystem> snow;
  // The idle-hint marker on its own layer, and whether it is marking a touchable now.
  engine::Ptr<engine::Node> FindLayer;
  engine::Ptr<engine::Node> _FindSprite;
  bool _FindSpriteVisible = false;
  engine::Ptr<engine::ParticleSystem> xishou;  // the absorb particle of a found block
  engine::Ptr<engine::Sprite> _fengsprite;     // the wind of scene 1

  // ---- fields of the level in play ----
  // Clue index (from 1) -> blocks of that clue found since the clue last completed.
  std::map<int, int> _CluesIndexTable;
  // The clue indexes completed in this level, in the order completed.
  List<int> curCluesSpriteTableIndex;
  // The walker waits while this is set (the walker and the pass effect write it).
  bool GuangqiuAction = false;

  // ---- operations ----
  // Arranges the first start 0.05 s after the scene begins to run.
  void firstStartLayer();
  // Starts the walker's running animation.
  void startGame();
  // Starts the per-frame background scroll unless it runs.
  void openAllSchedule() override;
  // Stops the background scroll when it runs.
  void pauseAll() override;
  // Starts the rules tick unless it runs.
  void StopAndStartGame();
  // Rewinds the walker's route, then clears the level's play data.
  void resetGamePlayerData() override;
  // Clears the level's play data: the blocks list, the grid, the undo stacks, the device
  // records and the rules' crush list.
  void clearGameData();
  // Renews the clue counters for the level now starting (the stored "curScene" and
  // "curLevel"): one counter at 0 per clue of an ordinary level, none in scenes 500
  // and 1000; the list of completed clues starts empty in every scene.
  void refreshTheCluesTableNumIndex() override;
  // Counts a found block (its touchable key "Touch%d_%d_%d") towards its clue.
  void JudgeTheClues(const std::string& TouchName);

  // The bag button's press and release at a point of the scene (its listener's work).
  bool bagButtonBegan(engine::Vec2 at);
  void bagButtonMoved(engine::Vec2 at);
  void bagButtonEnded(engine::Vec2 at);

  // ---- what the strips ask of the play scene ----
  GameSceneLists& sceneLists() override { return *this; }
  engine::Node& playSceneNode() override { return *this; }
  void showBagButton() override;
  // The HUD row of the scene: the energy row in the cemetery, the Christmas row in scene
  // 500, the found-blocks row elsewhere.
  void initHudRow(int scene) override;
  // The lower-right corner of the HUD row's spirit icon.
  std::optional<engine::Vec2> spiritIconCorner() const override;
  void stopWalker() override;
  void TishiManager(int scene, int level) override;
  void startTutorial() override;

  void onExit() override;

 private:
  void initGameScene();
  void initWithLayer();
  void createBagButton();
  void createWeather();
  void createFindLayer();
  void createWind();
  // One strip per record of the current scene's strip table, in table order, on the
  // landscape container at the record's z order; the walking strip builds the level's
  // field on its segment.
  void createBackgroundStrips();
  // One frame of the background scroll: every strip steps once, and the walking strip
  // starts the level when its segment comes in.
  void scrollStrips(double dt);
  bool bagButtonHit(engine::Vec2 at) const;
  void setBagButtonSelected(bool selected);
};

// The number of clues of a running level number (1 to 29), 0 outside.
int getLevelCluesCount(int levelnum);
