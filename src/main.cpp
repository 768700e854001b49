// Tangram Road on the desktop: parses the command line, sets up the engine's file
// lookup, save file and design resolution, opens the window and runs the frame loop.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <engine/base/Clock.h>
#include <engine/base/Random.h>
#include <engine/director/Director.h>
#include <engine/res/FileUtils.h>
#include <engine/res/Texture.h>
#include <engine/scene/DrawContext.h>
#include <engine/scene/Scene.h>
#include <engine/sdl/DesktopOptions.h>
#include <engine/sdl/DesktopRunner.h>
#include <engine/store/KeyValueStore.h>

namespace fs = std::filesystem;

namespace {

// An installed copy keeps res/ next to the executable; a build tree uses the sources.
fs::path resourceRoot() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    fs::path dir = exe.parent_path();
    if (fs::is_directory(dir / "res", ec)) return dir;
  }
  return fs::path(TR_SOURCE_ROOT);
}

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

// Until the game's boot scene exists, the window shows an empty scene over a backdrop.
engine::Ptr<engine::Scene> firstScene(engine::Size design) {
  auto scene = engine::Scene::create();
  scene->addChild(std::make_shared<Backdrop>(design), -1);
  return scene;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string program = "tangram-road";
  std::vector<std::string> args(argv + 1, argv + argc);
  engine::sdl::ParsedOptions parsed = engine::sdl::parseDesktopOptions(args);
  if (!parsed.ok()) {
    std::fprintf(stderr, "%s: %s\n%s", program.c_str(), parsed.error.c_str(),
                 engine::sdl::desktopUsage(program).c_str());
    return 2;
  }
  const engine::sdl::DesktopOptions& options = parsed.options;
  if (options.help) {
    std::fputs(engine::sdl::desktopUsage(program).c_str(), stdout);
    return 0;
  }

  // Before anything is printed: a closed stderr pipe must not end the run.
  engine::sdl::installDesktopSignals();
  engine::FileUtils::get().setResourceRoot(resourceRoot());
  engine::FileUtils::get().addSearchPath("res/");
  engine::sdl::RunSaveFolder saveFolder(options);
  engine::KeyValueStore::openFile(saveFolder.path());
  if (options.seed) {
    // One number makes the whole run repeat: the platform's draws and the game's own
    // seeding from the wall clock.
    engine::Random::seed(*options.seed);
    engine::Clock::setFixedWallSeconds(static_cast<int64_t>(*options.seed));
  }

  engine::sdl::DesktopRunner runner(options);
  if (!runner.open()) return 1;
  engine::Director::get().runWithScene(firstScene(runner.designSize()));
  return runner.run();
}
