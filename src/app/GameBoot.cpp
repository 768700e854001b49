#include "GameBoot.h"

#include <exception>
#include <system_error>

#include <engine/base/Clock.h>
#include <engine/base/Log.h>
#include <engine/base/Random.h>
#include <engine/director/Director.h>
#include <engine/res/FileUtils.h>
#include <engine/store/KeyValueStore.h>

#include "GameData/SceneryLayouts.h"
#include "GameUtils/GameConfig.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/LayerManager.h"
#include "MyApp.h"

namespace fs = std::filesystem;

fs::path gameResourceRootFor(const fs::path& programFolder, const fs::path& buildTreeRoot) {
  std::error_code ec;
  // Beside the program (a copied folder), then where an install puts them (bin/ and
  // share/ under one prefix), then the source tree the program was built from.
  if (!programFolder.empty())
    for (const fs::path& root : {programFolder, programFolder.parent_path() / "share" / "tangram-road"})
      if (fs::is_directory(root / "res", ec)) return root;
  return buildTreeRoot;
}

fs::path gameResourceRoot(const fs::path& buildTreeRoot) {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return gameResourceRootFor(ec ? fs::path() : exe.parent_path(), buildTreeRoot);
}

void prepareGameServices(const fs::path& resourceRoot, const GameBootOptions& options) {
  engine::FileUtils::get().setResourceRoot(resourceRoot);
  engine::KeyValueStore::openFile(options.saveDir.value_or(fs::path()));
  if (options.seed) {
    // One number makes the whole run repeat: the platform's draws and the game's own
    // seeding from the wall clock.
    engine::Random::seed(*options.seed);
    engine::Clock::setFixedWallSeconds(static_cast<int64_t>(*options.seed));
  }
}

const GameConfiguration& gameConfiguration() {
  static const GameConfiguration config;
  return config;
}

std::vector<std::string> gameSearchFolders(bool languageIsChinese) {
  std::vector<std::string> folders = {
      "src/",
      "res/",
      "res/blockAnimal",
      "res/blockAnimal/GuideAction",
      "res/blockPic",
      "res/blockPic/yabao",
      "res/blockPic/yusan",
      "res/blockAnimal/changeTypeEffect",
      "res/blockPic/squarePic",
      "res/blockPic/squarePic/pangxie_lift",
      "res/blockPic/squarePic/pangxie_move",
      "res/passEffect",
      "res/blockPic/squarePic/echinus_all",
      "res/blockPic/squarePic/echinus_idle",
      "res/blockPic/squarePic/echinus_left",
      "res/blockPic/squarePic/echinus_vertical",
      "res/blockPic/dropEffects",
      "res/blockPic/squarePic/octopusStretching",
      "res/blockPic/smallTrianglePic",
      "res/blockPic/parallelogramPic",
      "res/blockPic/bigTrianglePic",
      "res/blockPic/tishi",
      "res/blockPic/shandong",
      "src/app/GameBlock",
      "src/app/GameUtils",
      "src/app/Layers",
      "src/app/GameData",
      "src/app/GameCompent",
      "src/app/scenes",
      "src/engine",
      "res/layouts",
      "res/GameUI",
      "res/FirstLayer",
      "res/music",
      "res/lron_compent",
      "res/ScAction",
      "res/blockPic/floorclay",
      "res/GameUI/UI",
      "res/guide",
      "res/guangqiu",
      "res/video",
      "res/chooselayer",
      "res/Clues",
      "res/Clues/change",
      "res/ScAction/Balloon",
      "res/ScAction/bird",
      "res/ScAction/dianliu",
      "res/tomeset",
      "res/tomeset/Atlas",
      "res/tomeset/drama_introduce",
      "res/tomeset/materail_introduce",
      "res/tomeset/drama_introduce/drama",
      "res/tomeset/drama_introduce/christmas-wangling",
      "res/LoadingScene",
      "res/bagAction",
      "res/undead",
      "res/undead/djxg",
      "res/undead/wlsounds",
      "res/GameUI/PowerUI",
      "res/ScAction/Chiris",
      "res/Christmas",
      "res/levels",
      "res/Clues/Special",
      "res/fonts",
  };
  // Last, so that a picture of the same name in any other folder wins.
  folders.push_back(languageIsChinese ? "res/chs_lang" : "res/en_lang");
  return folders;
}

namespace {

// The game's part of start-up after the platform is configured: the registry (which
// reads the current scene, level and spirit count), the host's call-back into play,
// then the app object and its start.
void startGame() {
  resetGameRegistry();
  registerEntryGlobals();
  engine::Ptr<MyApp> app = MyApp::create();
  app->run();
}

}  // namespace

bool bootGame() {
  engine::FileUtils& files = engine::FileUtils::get();
  files.setPopupNotify(false);
  const bool chinese = engine::KeyValueStore::get().getBool("curLanguageIsCh", false);
  for (const std::string& folder : gameSearchFolders(chinese)) files.addSearchPath(folder);
  // The landscape's screens are read from the scenery lists found on those folders.
  installSceneryLayouts();

  const GameConfiguration& config = gameConfiguration();
  engine::Director::get().setDesignResolution(config.designWidth, config.designHeight,
                                              engine::FitPolicy::FixedWidth);
  initGameConfig(engine::Director::get().getDesignSize());

  std::string message;
  const bool ok = engine::runGuarded([&] {
    try {
      startGame();
    } catch (const std::exception& e) {
      message = e.what();
      throw;
    }
  });
  if (!ok) engine::Log::error(message.empty() ? "start-up stopped on an error" : message);
  return ok;
}
