// Picture files through SDL_image: decoding, the worker thread behind prefetch, and
// PNG writing that never leaves half a file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/sdl/SdlImage.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Writes four PNGs into a folder named after the process id, so runs in separate processes keep
// apart, and holds the source pictures in memory to compare against.
class Pictures : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tr-image-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    // Widths 30 to 33 and blues 0, 60, 120 and 180 make the pictures differ, so an answer for the
    // wrong file fails. Alpha varies too, which would expose a premultiplied result. At x = 32 the
    // red, 256, wraps to 0.
    for (int i = 0; i < 4; ++i) {
      Image img(30 + i, 20);
      for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30 + i; ++x)
          img.set(x, y, Color4B{uint8_t(x * 8), uint8_t(y * 12), uint8_t(i * 60), uint8_t(255 - x)});
      originals_.push_back(img);
      ASSERT_TRUE(sdl::writePng(img, file(i)));
    }
    std::ofstream(dir_ / "junk.png") << "not a picture at all";
  }
  void TearDown() override {
    // The error_code overload keeps a failed removal from throwing out of the teardown.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path file(int i) const { return dir_ / ("p" + std::to_string(i) + ".png"); }
  fs::path dir_;
  std::vector<Image> originals_;
};

TEST_F(Pictures, PngsRoundTripExactlyWithOrWithoutPrefetch) {
  sdl::SdlImageDecoder d;
  d.prefetch(file(0));
  d.prefetch(file(2));
  d.prefetch(file(0));  // asked twice: decoded once, still answered
  for (int i : {0, 1, 2, 3}) {
    auto img = d.decode(file(i));
    ASSERT_TRUE(img) << i;
    EXPECT_EQ(img->width, originals_[i].width);
    EXPECT_EQ(img->hash(), originals_[i].hash()) << i << ": straight RGBA survives the round trip";
  }
  // A second decode of a prefetched file decodes afresh.
  auto again = d.decode(file(0));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->hash(), originals_[0].hash());
}

TEST_F(Pictures, MissingAndUndecodableFilesGiveNothing) {
  sdl::SdlImageDecoder d;
  for (const char* name : {"missing.png", "junk.png"}) {
    d.prefetch(dir_ / name);
    // The first decode follows a prefetch and the second has none of its own, so a failure must
    // come out the same by both routes.
    EXPECT_FALSE(d.decode(dir_ / name)) << name << " (prefetched)";
    EXPECT_FALSE(d.decode(dir_ / name)) << name;
  }
}

TEST_F(Pictures, ADecoderWithWorkStillQueuedClosesCleanly) {
  auto d = std::make_unique<sdl::SdlImageDecoder>();
  // The 80 paths all differ, so no request repeats an earlier one, and none of the twenty folders
  // exists.
  for (int round = 0; round < 20; ++round)
    for (int i = 0; i < 4; ++i) d->prefetch(dir_ / ("r" + std::to_string(round)) / file(i).filename());
  d.reset();  // must neither hang nor crash
  SUCCEED();
}

TEST_F(Pictures, WritingReplacesAFileWholeAndRefusesAnEmptyPicture) {
  fs::path target = dir_ / "sub" / "shot.png";
  EXPECT_TRUE(sdl::writePng(originals_[1], target)) << "missing folders are made";
  // This picture is one pixel wider than the first, so the hash below tells a replaced file from
  // one left alone.
  EXPECT_TRUE(sdl::writePng(originals_[2], target));
  auto img = sdl::SdlImageDecoder::decodeNow(target);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->hash(), originals_[2].hash());
  EXPECT_FALSE(fs::exists(dir_ / "sub" / "shot.png.tmp"));
  EXPECT_FALSE(sdl::writePng(Image(), dir_ / "empty.png")) << "an empty picture is refused";
  EXPECT_FALSE(fs::exists(dir_ / "empty.png"));
}

}  // namespace
