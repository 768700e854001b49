/*
 * Checks how pictures are requested and handed out: at once, through completions pumped by frame
 * number, as frames cut from sheets and as cached animations, with placeholders where a file is
 * missing or can't be decoded. The fixture writes a manifest into a temporary resource root, and
 * the tests then work on the caches of the current engine context. Files and decoder must be in
 * place before a picture is first requested, because the cache keeps its result until the entry is
 * removed. Some tests pump completions by hand with their own frame counter, while others let the
 * director's frames drive them.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/director/Director.h"
#include "engine/headless/HeadlessApp.h"
#include "engine/res/Animation.h"
#include "engine/res/AnimationCache.h"
#include "engine/res/FileUtils.h"
#include "engine/res/Placeholder.h"
#include "engine/res/SpriteFrameCache.h"
#include "engine/res/TextureCache.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A resource root of its own with a small manifest, in a fresh engine context.
class Resources : public enginetest::EngineFixture {
 protected:
  void SetUp() override {
    // The process id and the test name make the folder unique, so tests run in parallel processes
    // don't delete each other's files.
    root_ = fs::temp_directory_path() / ("tr_pictures_" + std::to_string(::getpid()) +
                                         "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that died before TearDown may have left a folder of the same name, and its files would
    // change which pictures exist.
    fs::remove_all(root_);
    fs::create_directories(root_);
    write("placeholders.json", R"({"default": {"size": [80, 80], "style": "icon"},
        "rules": [{"match": "wide_*.png", "size": [120, 30], "style": "button", "caption": "{1}"}]})");
    FileUtils::get().setResourceRoot(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  // The stream is a temporary, so it is flushed and closed at the end of its statement and the
  // file is complete when the next line of a test reads it. Parent folders are made first because
  // ofstream doesn't create them.
  void write(const std::string& name, const std::string& text) {
    fs::create_directories((root_ / name).parent_path());
    std::ofstream(root_ / name, std::ios::binary) << text;
  }
  fs::path root_;
};

TEST_F(Resources, SyncRequestsNeverFailAndShareOneTexture) {
  auto& cache = TextureCache::get();
  auto a = cache.addImage("wide_go.png");
  ASSERT_NE(a, nullptr);
  // Compares pointers, not contents: the second request must give back the very same texture.
  EXPECT_EQ(a, cache.addImage("wide_go.png"));
  EXPECT_TRUE(a->isPlaceholder());
  // "wide_go.png" matches the rule "wide_*.png" and gets 120 x 30, while "other.png" below matches
  // no rule and falls back to the default 80 x 80.
  EXPECT_EQ(a->size(), Size(120, 30));
  EXPECT_EQ(cache.addImage("other.png")->size(), Size(80, 80));
  // Sizes come at once; pixels only when asked for.
  EXPECT_FALSE(a->isPainted());
  // Asking for image() is what paints the placeholder, so this call has to stay between the two
  // isPainted() checks.
  EXPECT_EQ(a->image().width, 120);
  EXPECT_TRUE(a->isPainted());
}

TEST_F(Resources, TheLoadHookSeesEachPictureOnceAsItLoadsBeforeItsRequesterDoes) {
  auto& cache = TextureCache::get();
  std::vector<std::string> loaded;
  cache.setLoadHook([&](const Ptr<Texture>& t) { loaded.push_back(t->name()); });
  cache.addImage("wide_go.png");
  // Served from the cache, so the hook must not run again; a second "wide_go.png" in the list
  // would show that it did.
  cache.addImage("wide_go.png");
  size_t seenBeforeCompletion = 0;
  // Notes how many pictures the hook has seen when the completion runs. The value 2 means the hook
  // already had "other.png" by then; 1 would mean the requester came first.
  cache.addImageAsync("other.png", [&](Ptr<Texture>) { seenBeforeCompletion = loaded.size(); });
  app().step(2);
  EXPECT_EQ(loaded, (std::vector<std::string>{"wide_go.png", "other.png"}));
  EXPECT_EQ(seenBeforeCompletion, 2u);
  // The hook refers to the local vector, which dies before the fixture's engine context does, so
  // it is taken out here.
  cache.setLoadHook(nullptr);
}

TEST_F(Resources, AsyncCompletesOncePerRequestInOrderInALaterFrame) {
  auto& cache = TextureCache::get();
  // The file exists but holds no picture, and no decoder is set here; its request must still
  // complete, with a texture that isn't null.
  write("real.png", "not really a png");
  std::vector<std::string> done;
  uint64_t frame = 0;
  std::vector<uint64_t> frames;
  auto request = [&](const std::string& name) {
    // The name is copied because the parameter is gone when the completion runs. The frame counter
    // is held by reference, so what gets recorded is the frame of completion, not of the request.
    cache.addImageAsync(name, [&, name](Ptr<Texture> t) {
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(t->name(), name);
      done.push_back(name);
      frames.push_back(frame);
    });
  };
  request("missing_a.png");
  request("real.png");
  request("missing_a.png");  // the same picture twice: two completions
  request("wide_x.png");
  EXPECT_TRUE(done.empty()) << "completed during the request";
  frame = 1;
  cache.pumpCompletions(frame);
  EXPECT_EQ(done, (std::vector<std::string>{"missing_a.png", "real.png", "missing_a.png", "wide_x.png"}));
  // The round brackets matter: they build four elements of value 1, one per completion, whereas
  // braces would build the two elements 4 and 1.
  EXPECT_EQ(frames, (std::vector<uint64_t>(4, 1)));
  // Pumps frames 2, 3 and 4 with nothing left to deliver, so a request left in the queue would
  // show up as a fifth entry.
  for (frame = 2; frame < 5; ++frame) cache.pumpCompletions(frame);
  EXPECT_EQ(done.size(), 4u) << "a request completed twice";
  EXPECT_EQ(cache.pendingCount(), 0u);
}

TEST_F(Resources, AsyncRequestMadeInsideACompletionWaitsForTheNextFrame) {
  auto& cache = TextureCache::get();
  std::vector<std::pair<std::string, uint64_t>> done;
  uint64_t frame = 0;
  cache.addImageAsync("a.png", [&](Ptr<Texture>) {
    done.emplace_back("a", frame);
    // Requested while frame 1 is being pumped. It is recorded with frame 2, so the pump doesn't go
    // on to requests that were added while it runs.
    cache.addImageAsync("b.png", [&](Ptr<Texture>) { done.emplace_back("b", frame); });
  });
  for (frame = 1; frame <= 3; ++frame) cache.pumpCompletions(frame);
  EXPECT_EQ(done, (std::vector<std::pair<std::string, uint64_t>>{{"a", 1}, {"b", 2}}));
}

TEST_F(Resources, AsyncLatencyAndBudgetKeepRequestOrder) {
  auto& cache = TextureCache::get();
  cache.setAsyncLatencyFrames(2);
  cache.setAsyncBudget(2);
  std::vector<std::pair<int, uint64_t>> done;
  uint64_t frame = 0;
  for (int i = 0; i < 5; ++i)
    cache.addImageAsync("p" + std::to_string(i) + ".png", [&, i](Ptr<Texture>) { done.emplace_back(i, frame); });
  for (frame = 1; frame <= 6; ++frame) cache.pumpCompletions(frame);
  // All five are requested at frame 0. With a latency of 2, frame 1 delivers nothing; with a
  // budget of 2, frame 2 delivers 0 and 1, frame 3 delivers 2 and 3, and frame 4 the remaining 4.
  // Frames 5 and 6 add nothing.
  EXPECT_EQ(done, (std::vector<std::pair<int, uint64_t>>{{0, 2}, {1, 2}, {2, 3}, {3, 3}, {4, 4}}));
}

// Ignores the path and gives a 7 x 5 picture, a size the manifest never gives, so the size alone
// tells a decoded picture from a placeholder. A test that keeps its own pointer can switch succeed
// after handing the decoder to the cache.
struct FakeDecoder : ImageDecoder {
  bool succeed = true;
  std::optional<Image> decode(const fs::path&) override {
    if (!succeed) return std::nullopt;
    return Image(7, 5, {1, 2, 3, 255});
  }
};

TEST_F(Resources, ExistingFilesByDecoderState) {
  write("pic.png", "x");
  auto& cache = TextureCache::get();
  // No decoder: placeholder of the manifest's size.
  EXPECT_EQ(cache.addImage("pic.png")->kind(), Texture::Kind::Unsupported);
  EXPECT_EQ(cache.addImage("pic.png")->size(), Size(80, 80));

  auto dec = std::make_shared<FakeDecoder>();
  // The entry cached without a decoder would otherwise be returned again, and the new decoder
  // would not be asked.
  cache.removeAllTextures();
  cache.setImageDecoder(dec);
  auto t = cache.addImage("pic.png");
  EXPECT_EQ(t->kind(), Texture::Kind::Picture);
  EXPECT_FALSE(t->isPlaceholder());
  EXPECT_EQ(t->size(), Size(7, 5));

  dec->succeed = false;
  // Drops just this key so that the next request decodes again, now with a failure. The result is
  // Broken but still has the manifest's size.
  cache.removeTextureForKey("pic.png");
  auto b = cache.addImage("pic.png");
  EXPECT_EQ(b->kind(), Texture::Kind::Broken);
  EXPECT_EQ(b->size(), Size(80, 80));
  // With no file on disk the kind is Placeholder, not Broken, although the decoder is still set to
  // fail.
  EXPECT_EQ(cache.addImage("nothing.png")->kind(), Texture::Kind::Placeholder);
}

TEST_F(Resources, AsyncCompletesOnceForDecodedMissingAndBrokenFiles) {
  write("good.png", "x");
  write("bad.png", "x");
  // Fails by file name, so one batch can hold a broken, a decoded and a missing picture under the
  // same decoder.
  struct PickyDecoder : ImageDecoder {
    std::optional<Image> decode(const fs::path& file) override {
      if (file.filename() == "bad.png") return std::nullopt;
      return Image(7, 5, {1, 2, 3, 255});
    }
  };
  auto& cache = TextureCache::get();
  cache.setImageDecoder(std::make_shared<PickyDecoder>());
  std::vector<std::pair<std::string, Texture::Kind>> done;
  for (const char* name : {"bad.png", "good.png", "gone.png", "bad.png"})
    cache.addImageAsync(name, [&done, n = std::string(name)](Ptr<Texture> t) {
      ASSERT_NE(t, nullptr);
      done.emplace_back(n, t->kind());
    });
  for (uint64_t frame = 1; frame <= 4; ++frame) cache.pumpCompletions(frame);
  // The second "bad.png" gets a completion of its own at its place in the queue, and a failed
  // decode doesn't hold up the requests after it.
  EXPECT_EQ(done, (std::vector<std::pair<std::string, Texture::Kind>>{{"bad.png", Texture::Kind::Broken},
                                                                      {"good.png", Texture::Kind::Picture},
                                                                      {"gone.png", Texture::Kind::Placeholder},
                                                                      {"bad.png", Texture::Kind::Broken}}));
}

TEST_F(Resources, RemovingEntriesNeverTakesAPictureFromItsHolder) {
  auto& cache = TextureCache::get();
  auto held = cache.addImage("held.png");
  // The returned pointer is dropped at once, which leaves the cache as the only holder and makes
  // this entry unused.
  cache.addImage("loose.png");
  cache.removeUnusedTextures();
  EXPECT_EQ(cache.getTextureForKey("loose.png"), nullptr);
  EXPECT_EQ(cache.getTextureForKey("held.png"), held);
  cache.removeAllTextures();
  EXPECT_EQ(held->size(), Size(80, 80));
  // The old texture is still held here, so its address can't be reused and different pointers do
  // mean different objects.
  EXPECT_NE(cache.addImage("held.png"), held) << "a removed entry is made again";
}

TEST_F(Resources, SheetFramesAndTheirFallbackToPictures) {
  write("anim.sheet.json", R"({"texture": "anim.png",
      "frames": {"anim_1.png": {"rect": [0, 0, 40, 40]}, "anim_2.png": {"rect": [40, 0, 60, 40]}}})");
  write("anim.png", "x");
  // Fixes the picture at 80 x 80, which is what the sheet's second rectangle overruns.
  struct SquareDecoder : ImageDecoder {
    std::optional<Image> decode(const fs::path&) override { return Image(80, 80, {9, 9, 9, 255}); }
  };
  TextureCache::get().setImageDecoder(std::make_shared<SquareDecoder>());
  auto& frames = SpriteFrameCache::get();
  // The call names a .plist, yet the frames come from "anim.sheet.json" written above. The result
  // is the number of frames added.
  EXPECT_EQ(frames.addSpriteFramesWithFile("anim.plist", "anim.png"), 2u);
  ASSERT_TRUE(frames.hasFrame("anim_2.png"));
  auto f = frames.getSpriteFrame("anim_2.png");
  EXPECT_EQ(f->pictureName(), "anim.png");
  // The sheet asks for x from 40 to 100, but the picture ends at 80, so the width drops from 60 to
  // 40.
  EXPECT_EQ(f->rect(), Rect(40, 0, 40, 40)) << "a rectangle is clamped to its picture";

  // A missing sheet adds nothing; its frames become pictures of their own name.
  EXPECT_EQ(frames.addSpriteFramesWithFile("gone.plist", "gone.png"), 0u);
  EXPECT_FALSE(frames.hasFrame("gone_3.png"));
  auto g = frames.getSpriteFrame("gone_3.png");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->pictureName(), "gone_3.png");
  EXPECT_TRUE(g->isPlaceholder());
  // The style is not the manifest's default, "icon": a picture standing in for a sheet frame is
  // marked as a frame.
  EXPECT_EQ(g->texture()->placeholderSpec()->style, "frame");

  frames.removeSpriteFramesFromFile("anim.plist");
  EXPECT_FALSE(frames.hasFrame("anim_1.png"));
}

TEST_F(Resources, SheetWhosePictureIsMissingKeepsEachFramesSize) {
  write("walk.sheet.json", R"({"texture": "walk.png",
      "frames": {"walk_1.png": {"rect": [0, 0, 120, 200]}, "walk_2.png": {"rect": [120, 0, 120, 200]},
                 "walk_3.png": {}}})");
  auto& frames = SpriteFrameCache::get();
  // "walk_3.png" counts as well, although its entry gives no rectangle.
  ASSERT_EQ(frames.addSpriteFramesWithFile("walk.plist", "walk.png"), 3u);
  auto a = frames.getSpriteFrame("walk_1.png"), b = frames.getSpriteFrame("walk_2.png");
  EXPECT_TRUE(a->isPlaceholder());
  EXPECT_EQ(a->size(), Size(120, 200));
  // The second rectangle starts at x = 120, past the right edge of an 80 x 80 placeholder, so
  // clamping it as for a decoded picture would leave nothing.
  EXPECT_EQ(b->size(), Size(120, 200)) << "not cut away by a stand-in smaller than the sheet";
  EXPECT_EQ(b->texture()->placeholderSpec()->frameNumber, 2);
  EXPECT_NE(a->texture()->image().hash(), b->texture()->image().hash()) << "the frames visibly step";
  EXPECT_EQ(frames.getSpriteFrame("walk_3.png")->size(), Size(80, 80)) << "no rectangle: the manifest's size";
}

TEST_F(Resources, CachedAnimationIsSharedAndMissingOnesStillShowAFrame) {
  auto& cache = AnimationCache::get();
  auto a = Animation::create({SpriteFrame::fromPicture("w_1.png"), SpriteFrame::fromPicture("w_2.png")}, 0.1, 3);
  // Two frames of 0.1 each, taken 3 times, make 0.6.
  EXPECT_DOUBLE_EQ(a->getDuration(), 0.6);
  cache.addAnimation(a, "walk");
  cache.getAnimation("walk")->setDelayPerUnit(0.2);
  EXPECT_DOUBLE_EQ(a->getDelayPerUnit(), 0.2) << "the cached object itself is changed";

  auto m = cache.getAnimation("nothing");
  ASSERT_EQ(m->getFrames().size(), 1u);
  EXPECT_TRUE(m->getFrames()[0]->isPlaceholder());
  EXPECT_EQ(m, cache.getAnimation("nothing"));
}

// Contexts made one after the other (often at the same addresses) each get their own
// cache hooked into their own director.
TEST(AsyncInTheFrameLoop, CompletesUnderEveryNewDirector) {
  // Each round destroys its app, and the context with it, before the next is made. A completion
  // hook left tied to an earlier director would leave done at 0 in a later round.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    enginetest::TestApp app;
    Director& d = Director::get();
    int done = 0;
    TextureCache::get().addImageAsync("pic.png", [&done](Ptr<Texture>) { ++done; });
    for (int i = 0; i < 3; ++i) d.runFrame();
    EXPECT_EQ(done, 1);
  }
}

TEST(AsyncInTheFrameLoop, CompletesInTheCompletionPhaseOfTheNextFrame) {
  enginetest::TestApp app;
  Director& d = Director::get();
  std::vector<std::pair<std::string, uint64_t>> done;
  auto request = [&](std::string name) {
    TextureCache::get().addImageAsync(name, [&, name](Ptr<Texture> t) {
      EXPECT_EQ(d.currentPhase(), FramePhase::Completions);
      EXPECT_TRUE(t->isPlaceholder());
      done.emplace_back(name, d.frameIndex());
    });
  };
  // A request made by a hook that runs before the cache's own in the completion phase
  // waits for a later frame too.
  d.addPhaseHook(FramePhase::Completions, [&](Nanos) {
    // Frame 2 is the last one run by step(2) below, so this request waits until frame 3, the first
    // of the next step.
    if (d.frameIndex() == 2) request("early.png");
  });
  request("before.png");
  EXPECT_TRUE(done.empty());
  app.step(2);
  // Made inside frame 3's update phase: due in frame 4, not in frame 3.
  uint64_t hook = d.addPhaseHook(FramePhase::Updates, [&](Nanos) {
    if (d.frameIndex() == 3) request("during.png");
  });
  app.step(3);
  // The frame 3 request has been made by now, and removing the hook by its id ends its use of the
  // test's locals.
  d.removePhaseHook(hook);
  // "before.png" is asked for before any frame and completes in frame 1, "early.png" goes from
  // frame 2 to 3 and "during.png" from 3 to 4: one frame later each time.
  EXPECT_EQ(done, (std::vector<std::pair<std::string, uint64_t>>{
                      {"before.png", 1}, {"early.png", 3}, {"during.png", 4}}));
}

}  // namespace
