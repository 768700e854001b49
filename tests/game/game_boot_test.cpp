// Start-up and the entry into play, driven through the real boot on the headless
// engine: the first-run defaults in the save file, the search folders, the costume
// loaded, the start screen and its start button, the loading screen and the play scene
// that the entry builds on a fresh registry.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <engine/anim/ArmatureDataManager.h>
#include <engine/base/Clock.h>
#include <engine/base/Random.h>
#include <engine/director/Director.h>
#include <engine/headless/HeadlessApp.h>
#include <engine/input/Menu.h>
#include <engine/res/AnimationCache.h>
#include <engine/res/FileUtils.h>
#include <engine/scene/Scene.h>
#include <engine/scene/Sprite.h>
#include <engine/store/KeyValueStore.h>

#include "support/BootedGame.h"
#include "GameBoot.h"
#include "GameUtils/DirectorUtils.h"
#include "GameUtils/GameConfig.h"
#include "GameUtils/GameEngineSettings.h"
#include "GameUtils/GameGlobals.h"
#include "GameData/TextureCacheData.h"
#include "GameUtils/LayerManager.h"
#include "Layers/GameChoose.h"
#include "Layers/LoadingLayer.h"
#include "scenes/GameScene.h"

namespace fs = std::filesystem;

namespace {

// An empty folder for a save file or a resource tree, removed at the end of the test. The process
// id and a running number keep the names apart.
class TempDir {
 public:
  TempDir() {
    path_ = fs::temp_directory_path() / ("tr_boot_" + std::to_string(::getpid()) + "_" + std::to_string(counter()++));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() {
    // Errors while clearing up are taken into the code and dropped, since a destructor must not
    // throw.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  static int& counter() {
    static int n = 0;
    return n;
  }
  fs::path path_;
};

using Game = BootedGame;

// The name under which the armature data of a costume is registered, used to ask whether it is
// loaded.
std::string costumeData(int type) { return std::string(DirectorUtils::playerCacheName(type)) + ".ExportJson"; }

// The save file as a later run of the game reads it.
std::unique_ptr<engine::KeyValueStore> savedStore(const fs::path& dir) {
  engine::KeyValueStoreOptions options;
  options.format = gameEngineSettings().saveFormat;
  return engine::KeyValueStore::makeFile(dir, options);
}

// Creates the parent folders as well. The content is no picture, so such a file serves only for
// finding names.
void touch(const std::string& file) {
  fs::create_directories(fs::path(file).parent_path());
  std::ofstream(file) << "x";
}

}  // namespace

// The boot runs in an inner block so that the game is gone before its save file is read.
TEST(GameBoot, AnEmptyStoreGetsExactlyTheFirstRunDefaultsWrittenToTheSaveFile) {
  TempDir dir;
  {
    Game game(dir.path());
    ASSERT_TRUE(game.boot());
    EXPECT_TRUE(engine::ArmatureDataManager::get().isLoaded(costumeData(1)));
    EXPECT_EQ(game.running()->getName(), "start");
  }
  // What the file holds is what the boot flushed: nothing else was written since.
  auto saved = savedStore(dir.path());
  EXPECT_EQ(saved->entries().size(), 4u);
  EXPECT_TRUE(saved->getBool("isFirstJoin"));
  EXPECT_EQ(saved->getInt("maxScene"), 1);
  EXPECT_EQ(saved->getInt("maxLevel"), 1);
  EXPECT_EQ(saved->getInt("gamePlayerType"), 1);
  // The current scene and level are not among the defaults; they are stored later, when a level is
  // started.
  EXPECT_FALSE(saved->contains("curScene"));
  EXPECT_FALSE(saved->contains("curLevel"));
}

// The stored data leaves out "maxLevel" on purpose: a default written by mistake would appear as a
// fourth entry.
TEST(GameBoot, ALaterRunWritesNoDefault) {
  TempDir dir;
  {
    auto store = savedStore(dir.path());
    store->setBool("isFirstJoin", true);
    store->setInt("maxScene", 4);
    // Costume 3 differs from the first-run default of 1, so the costume loaded after the boot
    // shows which value was used.
    store->setInt("gamePlayerType", 3);
    ASSERT_TRUE(store->flush().ok());
  }
  {
    Game game(dir.path());
    ASSERT_TRUE(game.boot());
    EXPECT_EQ(engine::KeyValueStore::get().entries().size(), 3u);
    EXPECT_EQ(engine::KeyValueStore::get().getInt("maxScene"), 4);
    EXPECT_FALSE(engine::KeyValueStore::get().contains("maxLevel"));
    EXPECT_TRUE(engine::ArmatureDataManager::get().isLoaded(costumeData(3)));
  }
  auto saved = savedStore(dir.path());
  EXPECT_EQ(saved->entries().size(), 3u);
  EXPECT_FALSE(saved->contains("maxLevel"));
}

TEST(GameBoot, AMissingOrUnknownCostumeCountsAsCostumeOne) {
  // Here 0 stands for storing no costume at all; the other values are stored as they are. All of
  // them must end in costume 1.
  for (int stored : {0, 9, 100, -2}) {
    Game game;
    auto& store = engine::KeyValueStore::get();
    store.setBool("isFirstJoin", true);
    if (stored != 0) store.setInt("gamePlayerType", stored);
    ASSERT_TRUE(game.boot());
    EXPECT_TRUE(engine::ArmatureDataManager::get().isLoaded(costumeData(1))) << stored;
    EXPECT_FALSE(engine::ArmatureDataManager::get().isLoaded(costumeData(100))) << stored;
  }
}

TEST(GameBoot, TheLanguageFolderIsTheLastSearchFolder) {
  for (bool chinese : {false, true}) {
    Game game;
    if (chinese) engine::KeyValueStore::get().setBool("curLanguageIsCh", true);
    ASSERT_TRUE(game.boot());
    const auto& folders = engine::FileUtils::get().searchPaths();
    // The language folder takes the last of the 65 places, right behind the fonts at index 63. The
    // other language's folder must be missing from the list altogether.
    ASSERT_EQ(folders.size(), 65u);
    EXPECT_EQ(folders[0], "src/");
    EXPECT_EQ(folders[1], "res/");
    EXPECT_EQ(folders[63], "res/fonts");
    EXPECT_EQ(folders.back(), chinese ? "res/chs_lang" : "res/en_lang");
    const char* other = chinese ? "res/en_lang" : "res/chs_lang";
    EXPECT_EQ(std::count(folders.begin(), folders.end(), other), 0);
    EXPECT_FALSE(engine::FileUtils::get().isPopupNotify());
  }
}

// Folders are searched in order and the first hit counts, so a language picture is found only if
// no earlier folder has one of the same name.
TEST(GameBoot, APictureInAnEarlierFolderWinsOverTheLanguageFolder) {
  TempDir root;
  touch((root.path() / "res/both.png").string());
  touch((root.path() / "res/en_lang/both.png").string());
  touch((root.path() / "res/en_lang/only_here.png").string());
  Game game({}, root.path());
  // Only the search folders set by the boot matter here, so its result is not asked for.
  game.boot();
  EXPECT_EQ(engine::FileUtils::get().fullPathFor("both.png"), root.path() / "res/both.png");
  EXPECT_EQ(engine::FileUtils::get().fullPathFor("only_here.png"), root.path() / "res/en_lang/only_here.png");
}

TEST(GameBoot, TheDesignWidthIsFixedAndTheGridKeepsSixteenColumns) {
  Game game;
  ASSERT_TRUE(game.boot());
  EXPECT_EQ(engine::Director::get().getDesignSize().width, 1334);
  EXPECT_EQ(GRIDWIDTHCOUNT, 16);
  EXPECT_EQ(GRIDPOINT_X, 27);
  EXPECT_EQ(gameConfiguration().DEBUG, 2);
  EXPECT_EQ(gameConfiguration().fitPolicy, "FIXED_WIDTH");
}

// Starts from stored progress 2-4 to show that the start button takes the furthest level and not
// the first one.
TEST(GameBoot, TheStartButtonStoresTheFurthestLevelAndLeadsIntoPlay) {
  Game game;
  auto& store = engine::KeyValueStore::get();
  store.setBool("isFirstJoin", true);
  store.setInt("maxScene", 2);
  store.setInt("maxLevel", 4);
  store.setInt("gamePlayerType", 2);
  ASSERT_TRUE(game.boot());
  auto choose = std::dynamic_pointer_cast<GameChoose>(game.running()->getChildByName("start"));
  ASSERT_NE(choose, nullptr);
  // The position is used directly as the touch point, which holds as long as the button's parents
  // are not moved or scaled.
  const engine::Vec2 button = choose->button_start->getPosition();
  game.app->touchDown(button);
  game.app->step(1);
  game.app->touchUp(button);
  game.app->step(1);
  EXPECT_EQ(store.getInt("curScene"), 2);
  EXPECT_EQ(store.getInt("curLevel"), 4);
  EXPECT_TRUE(engine::ArmatureDataManager::get().isLoaded(costumeData(2)));
  ASSERT_NE(game.running()->getChildByName("loading"), nullptr);

  // A second press while the loading screen works lays no second one.
  game.app->touchDown(button);
  game.app->touchUp(button);
  // The touches go to a hidden menu; the direct call reaches the handler itself, so both ways to a
  // second loading screen are tried.
  choose->Confirm();
  int loadings = 0;
  for (const auto& child : game.running()->getChildren()) loadings += child->getName() == "loading";
  EXPECT_EQ(loadings, 1);

  // During a fade the play scene is not yet fully in place, so the wait asks for both the end of
  // the transition and the scene's name.
  ASSERT_TRUE(game.app->runUntil([&] {
    return !engine::Director::get().isInTransition() && game.running()->getName() == "play";
  }, 10));
  EXPECT_EQ(registry().gameMainControlScene, 2);
  EXPECT_EQ(registry().gameMainControlLevel, 4);
}

// Scene 1 has its own list and scene 5 borrows one, so the count is checked for both ways of
// choosing the pictures.
TEST(GameBoot, TheLoadingScreenEntersPlayOnlyOnceEveryPictureHasCompleted) {
  for (int scene : {1, 5}) {
    Game game;
    engine::KeyValueStore::get().setInt("curScene", scene);
    ASSERT_TRUE(game.boot());
    openTheLogoEndLayer();
    auto loading = std::dynamic_pointer_cast<LoadingLayer>(game.running()->getChildByName("loading"));
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->getLocalZOrder(), 0);
    // Nothing is requested in the frame the screen is laid.
    EXPECT_EQ(loading->_mainpic, 0);
    game.app->step(1);
    // Scene 5 loads the pictures of scene 3's lists.
    EXPECT_EQ(loading->_mainpic, getTextureCachePictureCount(scene == 5 ? 3 : scene)) << scene;
    // With a single picture the loop below could not tell "after the last" from "after the first".
    ASSERT_GT(loading->_mainpic, 1);
    // The limit of 600 frames keeps a lost completion from hanging the test; the comparison after
    // the loop then fails.
    for (int i = 0; i < 600 && loading->_picnum < loading->_mainpic; ++i) {
      EXPECT_EQ(registry().gameScene, nullptr) << scene << " after " << loading->_picnum;
      game.app->step(1);
    }
    EXPECT_EQ(loading->_picnum, loading->_mainpic);
    ASSERT_NE(registry().gameScene, nullptr);
    EXPECT_EQ(registry().gameMainControlScene, scene);
  }
}

// Looks at the same two animations before and after play, since several things are cleared on the
// way and these must not be.
TEST(GameBoot, TheSharedAnimationsAreCachedAndOutliveEveryEntryIntoPlay) {
  Game game;
  ASSERT_TRUE(game.boot());
  struct Cached {
    const char* name;
    size_t frames;
    const char* first;
  };
  const Cached cached[] = {{"guangqiu1_animate", 10, "guangqiu1_1.png"},
                           {"girl_change_type_animate", 24, "girl_change_type_1.png"}};
  // The delay is compared only after start-up, because playing an animation writes a pace onto the
  // shared object and later values depend on who played it last.
  auto check = [&](const char* when) {
    for (const Cached& c : cached) {
      ASSERT_TRUE(engine::AnimationCache::get().hasAnimation(c.name)) << c.name << " " << when;
      auto animation = engine::AnimationCache::get().getAnimation(c.name);
      ASSERT_EQ(animation->getFrames().size(), c.frames) << c.name << " " << when;
      EXPECT_EQ(animation->getFrames().front()->name(), c.first) << c.name << " " << when;
      // Start-up sets no pace: every user sets its own when it plays one (the walker's
      // companion ball plays the light ball at 1/20 s as soon as play is entered).
      if (std::string(when) == "after start-up") {
        EXPECT_EQ(animation->getDelayPerUnit(), 0) << c.name;
      }
    }
  };
  check("after start-up");
  // The entry into play makes the registry anew and leaving play empties the texture
  // cache; what start-up cached stays for the whole run.
  ASSERT_TRUE(game.enterPlay(1, 1));
  ASSERT_TRUE(game.enterPlay(2, 1));
  // Replacing the play scene with an empty one is what leaves play; the two frames let the change
  // take effect.
  engine::Director::get().replaceScene(engine::Scene::create());
  game.app->step(2);
  check("after two entries into play and leaving it");
}

TEST(GameBoot, TheGamesDrawsFollowTheClockSeedingOfTheStart) {
  // The headless app seeds the generator with its own seed, not the clock, so only the
  // start's seeding makes these equal.
  Game game;
  // If the app's seed happened to equal the clock's second, the test would pass without the
  // start's seeding, so this is ruled out first.
  ASSERT_NE(static_cast<uint64_t>(engine::Clock::wallSeconds()), game.app->config().seed);
  ASSERT_TRUE(game.boot());
  // A separate stream with the clock's second as its seed gives the first number the game should
  // draw. The two match only if the boot leaves the generator at its start after seeding.
  engine::RandomStream expected(static_cast<uint64_t>(engine::Clock::wallSeconds()));
  EXPECT_EQ(engine::Random::random(), expected.uniform());
}

// Builds the app by hand because the screen size has to differ from the one of the other tests.
TEST(GameBoot, OnAFourByThreeScreenTheDesignWidthStaysAndTheGridKeepsSixteenColumns) {
  engine::headless::HeadlessConfig config;
  config.design = {1024, 768};
  config.resourceRoot = TR_SOURCE_ROOT;
  config.settings = gameEngineSettings();
  auto app = std::make_unique<engine::headless::HeadlessApp>(config);
  ASSERT_TRUE(bootGame());
  app->step(1);
  const engine::Size design = engine::Director::get().getDesignSize();
  EXPECT_EQ(design.width, 1334);
  // The width is fixed and the height follows the screen's shape: 1334 * 768 / 1024 = 1000.5,
  // hence the tolerance of 1.
  EXPECT_NEAR(design.height, 1000, 1);
  EXPECT_EQ(GRIDWIDTHCOUNT, 16);
  // The registry holds pointers to scene objects, so it is emptied while the engine still exists,
  // and only then does the app go.
  resetGameRegistry();
  app.reset();
  // The grid values are global and would keep the 4:3 size for the tests that follow, so the usual
  // 1334 by 750 is set again.
  initGameConfig({1334, 750});
}

TEST(GameBoot, ThePlaySceneFadesInThroughBlackInOneAndAHalfSeconds) {
  Game game;
  ASSERT_TRUE(game.boot());
  openGameScene();
  const double began = engine::Director::get().time();
  game.app->step(1);
  ASSERT_TRUE(engine::Director::get().isInTransition());
  while (engine::Director::get().isInTransition() && engine::Director::get().time() - began < 3) game.app->step(1);
  const double lasted = engine::Director::get().time() - began;
  // The lower bound allows for rounding in the summed time; the upper one adds two and a half
  // frames, about 1.54 s, for the steps at either end of the fade.
  EXPECT_GE(lasted, 1.5 - 1e-6);
  EXPECT_LT(lasted, 1.5 + 2.5 / 60);
  EXPECT_EQ(game.running(), registry().gameScene.get());
}

// Goes from the weakest choice to the strongest: each step adds one more folder, which must then
// win over those already there.
TEST(GameResourceRoot, BesideTheProgramThenTheInstallPrefixThenTheSourceTree) {
  const fs::path base = fs::temp_directory_path() / ("tr-root-" + std::to_string(::getpid()));
  fs::remove_all(base);
  const fs::path source = base / "src-tree";
  const fs::path bin = base / "prefix" / "bin";
  fs::create_directories(bin);
  fs::create_directories(source / "res");
  EXPECT_EQ(gameResourceRootFor(bin, source), source) << "nothing installed: the sources";
  // An empty program path has to fall through to the source tree and must not be read as the
  // current folder.
  EXPECT_EQ(gameResourceRootFor(fs::path(), source), source) << "no program folder known";

  // The installed resources are found from the program's folder: from "prefix/bin" the search goes
  // up one level and into "share".
  fs::create_directories(base / "prefix" / "share" / "tangram-road" / "res");
  EXPECT_EQ(gameResourceRootFor(bin, source), base / "prefix" / "share" / "tangram-road");

  fs::create_directories(bin / "res");
  EXPECT_EQ(gameResourceRootFor(bin, source), bin) << "a copied folder wins over the install";
  fs::remove_all(base);
}

TEST(GameResourceRoot, TheWindowIconIsAFileOfTheGamesResources) {
  // The icon's path is relative to the resource root, so it is joined to the source tree before
  // the file is looked for.
  const std::string icon = gameEngineSettings().windowIcon;
  ASSERT_FALSE(icon.empty());
  EXPECT_TRUE(engine::FileUtils::isSafeName(icon)) << icon;
  EXPECT_TRUE(fs::is_regular_file(fs::path(TR_SOURCE_ROOT) / icon)) << icon;
}
