#pragma once
// The engine context: the one object that owns every engine service (the director
// with its scheduler, touches and actions; the file lookup; the texture, sprite frame,
// animation, armature data, layout and placeholder caches; the store; audio; the host
// log and the host's state). The drivers make one (HeadlessApp in tests, DesktopRunner
// on the desktop) and destroy it at the end; nothing else makes services.
//
// Code reaches the services through the context (Context::current().textures()) or
// through the classes' own get() (TextureCache::get()), which forwards to the current
// context. Using a service with no context is a programming error: it is reported on
// stderr, naming the service, and the process stops.
//
// Contexts nest: a context made while another is current becomes current, and the
// other is current again when it is destroyed. They share no state.
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace engine {

class Director;
class FileUtils;
class TextureCache;
class SpriteFrameCache;
class AnimationCache;
class ArmatureDataManager;
class PlaceholderManifest;
class KeyValueStore;
class Audio;
namespace host {
class HostLog;
}

// What the engine must be told about the application it runs. The game fills it in
// at start-up; the engine has no defaults for these.
struct EngineSettings {
  // Name of the save folder under the user's data folder.
  std::string applicationName;
  // The "format" member of the save file; a file naming another format is refused.
  std::string saveFormat;
  // The desktop window's title.
  std::string windowTitle;
  // The desktop window's icon: a picture file relative to the resource root.
  std::string windowIcon;
  // Width in pixels of one unit of the host water's x scale (its height unit is
  // 5/7 of it: 1.4 units of y scale per width unit).
  float waterUnit = 0;
  // The game function the host calls by name when the pre-level video ends.
  std::string videoEndGlobal;
};

class Context {
 public:
  explicit Context(EngineSettings settings = {});
  // Destroys the director first (its scenes exit while every service still exists),
  // then the other services, last made first.
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  // The current context, or nullptr.
  static Context* currentIfAny();
  // The current context; with none, reports that `service` was used without one and
  // aborts.
  static Context& current(const char* service = "the engine");

  const EngineSettings& settings() const { return settings_; }

  Director& director() { return *director_; }
  // The director, or nullptr while the context is being destroyed.
  Director* directorIfAny() { return director_.get(); }
  FileUtils& files() { return *files_; }
  TextureCache& textures() { return *textures_; }
  SpriteFrameCache& spriteFrames() { return *spriteFrames_; }
  AnimationCache& animations() { return *animations_; }
  ArmatureDataManager& armatures() { return *armatures_; }
  PlaceholderManifest& placeholders() { return *placeholders_; }
  KeyValueStore& store() { return *store_; }
  Audio& audio() { return *audio_; }
  host::HostLog& hostLog() { return *hostLog_; }

  // Replaces the store (KeyValueStore::openFile / useMemory); the old one is dropped
  // without a flush.
  KeyValueStore& setStore(std::unique_ptr<KeyValueStore> store);

  // State private to one engine module (the layout cache, the host's state, the
  // armature registry): made on first use, one per context, destroyed with it.
  template <class T>
  T& moduleState() {
    for (auto& m : modules_)
      if (m.first == std::type_index(typeid(T))) return *static_cast<T*>(m.second.get());
    auto p = std::make_shared<T>();
    T& ref = *p;
    modules_.emplace_back(std::type_index(typeid(T)), std::move(p));
    return ref;
  }

 private:
  EngineSettings settings_;
  Context* previous_ = nullptr;

  std::unique_ptr<FileUtils> files_;
  std::unique_ptr<PlaceholderManifest> placeholders_;
  std::unique_ptr<KeyValueStore> store_;
  std::unique_ptr<host::HostLog> hostLog_;
  std::unique_ptr<Audio> audio_;
  std::unique_ptr<TextureCache> textures_;
  std::unique_ptr<SpriteFrameCache> spriteFrames_;
  std::unique_ptr<AnimationCache> animations_;
  std::unique_ptr<ArmatureDataManager> armatures_;
  std::vector<std::pair<std::type_index, std::shared_ptr<void>>> modules_;
  std::unique_ptr<Director> director_;
};

}  // namespace engine
