#include "GameBoot.h"

#include <system_error>

#include <engine/base/Clock.h>
#include <engine/base/Random.h>
#include <engine/director/Director.h>
#include <engine/res/FileUtils.h>
#include <engine/res/Texture.h>
#include <engine/scene/DrawContext.h>
#include <engine/scene/Scene.h>
#include <engine/store/KeyValueStore.h>

#include "GameUtils/GameConfig.h"
#include "GameUtils/GameGlobals.h"

namespace fs = std::filesystem;

namespace {

// The painter's backdrop at design size: a gradient with a coordinate grid.
class Backdrop : public engine::Node {
 public:
  explicit Backdrop(engine::Size design) {
    engine::PlaceholderSpec spec;
    spec.name = "backdrop";
    spec.size = design;
    spec.style = "backdrop";
    spec.caption = "Tangram Road";
    spec.grid = 200;
    texture_ = engine::Texture::placeholder(spec);
    setContentSize(design);
  }
  void draw(engine::DrawContext& ctx, const engine::Affine& world, uint8_t opacity) const override {
    engine::TextureQuad q;
    q.texture = texture_.get();
    q.size = getContentSize();
    q.source = engine::Rect(0, 0, q.size.width, q.size.height);
    q.world = world;
    q.tint = engine::Color4B{255, 255, 255, opacity};
    ctx.drawQuad(q);
  }

 private:
  engine::Ptr<engine::Texture> texture_;
};

// The game has no front screen of its own: the first scene is an empty one over the
// backdrop, named so that a script can tell it from the screens of the game.
engine::Ptr<engine::Scene> firstScene(engine::Size design) {
  auto scene = engine::Scene::create();
  scene->setName("placeholder");
  scene->addChild(std::make_shared<Backdrop>(design), -1);
  return scene;
}

}  // namespace

fs::path gameResourceRoot(const fs::path& buildTreeRoot) {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    fs::path dir = exe.parent_path();
    if (fs::is_directory(dir / "res", ec)) return dir;
  }
  return buildTreeRoot;
}

void prepareGameServices(const fs::path& resourceRoot, const GameBootOptions& options) {
  engine::FileUtils::get().setResourceRoot(resourceRoot);
  engine::FileUtils::get().addSearchPath("res/");
  engine::KeyValueStore::openFile(options.saveDir.value_or(fs::path()));
  if (options.seed) {
    // One number makes the whole run repeat: the platform's draws and the game's own
    // seeding from the wall clock.
    engine::Random::seed(*options.seed);
    engine::Clock::setFixedWallSeconds(static_cast<int64_t>(*options.seed));
  }
}

void bootGame(engine::Size design) {
  initGameConfig(design);
  resetGameRegistry();
  engine::Director::get().runWithScene(firstScene(design));
}
