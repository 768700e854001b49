/*
 * Checks the parts of a desktop run that can be tested without opening a window. Command lines go
 * through parseDesktopOptions, which hands back either usable options or an error text, and such
 * options then decide which save folder a run gets. The rest is arithmetic: the design height for
 * an aspect, the generated blip sound, the letterbox between output pixels and design points, and
 * the clock that turns frame times into fixed steps. Most checks run over small tables whose
 * labels or values are printed on failure.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/sdl/Blip.h"
#include "engine/sdl/DesktopApp.h"
#include "engine/sdl/DesktopOptions.h"

using engine::sdl::parseDesktopOptions;

namespace {

struct Refused {
  std::vector<std::string> args;
  const char* why;
};

TEST(DesktopOptions, AcceptsEveryFlagInBothForms) {
  // A value may be the next argument or follow an equals sign. The list mixes both forms with
  // plain switches, so a flag that took one argument too many would upset those after it.
  auto r = parseDesktopOptions({"--offscreen", "--frames", "30", "--screenshot=out.png",
                                "--save-dir", "/tmp/x", "--aspect", "4:3", "--mute",
                                "--seed=42"});
  ASSERT_TRUE(r.ok()) << r.error;
  const auto& o = r.options;
  EXPECT_TRUE(o.offscreen);
  EXPECT_TRUE(o.mute);
  EXPECT_FALSE(o.help);
  EXPECT_EQ(o.frames, 30);
  EXPECT_EQ(o.screenshot->string(), "out.png");
  EXPECT_EQ(o.saveDir->string(), "/tmp/x");
  EXPECT_EQ(o.aspectW, 4);
  EXPECT_EQ(o.aspectH, 3);
  EXPECT_EQ(o.seed, 42u);
}

TEST(DesktopOptions, VersionIsASwitch) {
  auto r = parseDesktopOptions({"--version"});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_TRUE(r.options.version);
  EXPECT_FALSE(parseDesktopOptions({}).options.version);
}

TEST(DesktopOptions, EmptyCommandLineIsTheDefaultWindow) {
  auto r = parseDesktopOptions({});
  ASSERT_TRUE(r.ok());
  EXPECT_FALSE(r.options.offscreen);
  // Frames is unset rather than zero when not asked for, while an aspect of 0 stands for none
  // given.
  EXPECT_FALSE(r.options.frames);
  EXPECT_EQ(r.options.aspectW, 0);
}

TEST(DesktopOptions, RefusesBadFlagsAndValues) {
  // The near misses matter most: 12x starts with a good number, the long run of digits overflows,
  // and 100:1 is well formed but refused for its shape.
  const Refused cases[] = {
      {{"--bogus"}, "unknown flag"},
      {{"offscreen"}, "not a flag"},
      {{"--frames"}, "missing value"},
      {{"--frames", "0"}, "zero frames"},
      {{"--frames", "-3"}, "negative"},
      {{"--frames", "12x"}, "trailing garbage"},
      {{"--frames", "99999999999999999999999"}, "overflow"},
      {{"--aspect", "16x9"}, "no colon"},
      {{"--aspect", "0:9"}, "zero side"},
      {{"--aspect", "16:"}, "empty side"},
      {{"--aspect", "100:1"}, "absurdly flat"},
      {{"--seed", "abc"}, "not a number"},
      {{"--screenshot"}, "missing file"},
      {{"--screenshot="}, "empty file"},
      {{"--save-dir"}, "missing folder"},
      {{"--mute=yes"}, "switch with a value"},
      {{"--version=2"}, "version with a value"},
  };
  for (const auto& c : cases) {
    auto r = parseDesktopOptions(c.args);
    EXPECT_FALSE(r.ok()) << c.why;
  }
}

TEST(DesktopOptions, ANegativeSeedIsToldItMustNotBe) {
  for (const char* v : {"-5", "abc"}) {
    auto r = parseDesktopOptions({"--seed", v});
    EXPECT_EQ(r.error, std::string("--seed needs a non-negative whole number, not '") + v + "'");
  }
}

TEST(DesktopOptions, OnlyAnOffscreenRunWithoutASaveFolderGetsATemporaryOne) {
  engine::sdl::DesktopOptions o;
  // An empty path tells the caller that no folder was chosen for this run.
  EXPECT_TRUE(engine::sdl::RunSaveFolder(o, "options-test").path().empty()) << "a player's run: the real folder";
  o.saveDir = "/some/where";
  o.offscreen = true;
  // A folder named by the user wins even offscreen, and is not marked temporary.
  EXPECT_EQ(engine::sdl::RunSaveFolder(o, "options-test").path(), "/some/where");
  EXPECT_FALSE(engine::sdl::RunSaveFolder(o, "options-test").isTemporary());
  o.saveDir.reset();
  std::filesystem::path made;
  {
    engine::sdl::RunSaveFolder f(o, "options-test");
    // The path is copied out because the folder goes when f leaves this scope, and the check after
    // it needs the name.
    made = f.path();
    EXPECT_TRUE(f.isTemporary());
    EXPECT_TRUE(std::filesystem::is_directory(made));
    EXPECT_EQ(made.parent_path(), std::filesystem::temp_directory_path());
    // Finding the prefix at position 0 is a starts-with test; the rest of the name is left open.
    EXPECT_EQ(made.filename().string().rfind("options-test-", 0), 0u) << made;
  }
  EXPECT_FALSE(std::filesystem::exists(made)) << "removed with the run";
}

TEST(DesktopOptions, UsageNamesEveryFlag) {
  std::string u = engine::sdl::desktopUsage("tangram-road");
  EXPECT_EQ(u.rfind("usage: tangram-road", 0), 0u);
  for (const char* f : {"--help", "--version", "--offscreen", "--frames", "--screenshot", "--save-dir",
                        "--aspect", "--mute", "--seed"})
    EXPECT_NE(u.find(f), std::string::npos) << f;
}

TEST(DesktopOptions, DesignHeightFollowsTheAspectAtFixedWidth) {
  // The fraction is dropped: 1334 * 9 / 16 is 750.375, and 4:3 gives 1000.5, which becomes 1000
  // and not 1001. No aspect at all falls back to 750.
  EXPECT_EQ(engine::sdl::designHeightFor(1334, 16, 9), 750);
  EXPECT_EQ(engine::sdl::designHeightFor(1334, 4, 3), 1000);
  EXPECT_EQ(engine::sdl::designHeightFor(1334, 0, 0), 750);
}

TEST(Blip, PitchIsStableAndInRangeAndTheWavIsWellFormed) {
  for (const char* name : {"a.mp3", "bell1.mp3", "tishi.mp3", ""}) {
    int hz = engine::sdl::blipFrequency(name);
    EXPECT_GE(hz, engine::sdl::kBlipMinHz) << name;
    EXPECT_LE(hz, engine::sdl::kBlipMaxHz) << name;
    EXPECT_EQ(hz, engine::sdl::blipFrequency(name));
  }
  EXPECT_NE(engine::sdl::blipFrequency("bell1.mp3"), engine::sdl::blipFrequency("bell2.mp3"));

  auto wav = engine::sdl::makeBlipWav("x.mp3", 22050);
  // This must stop the test on failure, since the lines below read the header and subtract 44 from
  // an unsigned size.
  ASSERT_GT(wav.size(), 44u);
  EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
  EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 12), "WAVE");
  // 0.12 s of 16-bit mono samples follow the 44-byte header.
  EXPECT_EQ(wav.size() - 44, static_cast<size_t>(2 * 2646));
  // Quiet: no sample beyond a fifth of full scale; and not silent.
  int peak = 0;
  for (size_t i = 44; i + 1 < wav.size(); i += 2) {
    // Samples are stored low byte first. The cast restores the sign: bytes FF FF join to 65535 and
    // become -1.
    int s = static_cast<int16_t>(wav[i] | (wav[i + 1] << 8));
    peak = std::max(peak, std::abs(s));
  }
  EXPECT_GT(peak, 1000);
  EXPECT_LT(peak, 32767 / 5);
}

}  // namespace

namespace {

TEST(Letterbox, FitsCentresAndMapsBackToDesignPoints) {
  using engine::sdl::Letterbox;
  struct Case {
    int w, h;
    float scale, offX, offY;
  };
  const engine::Size design(1334, 750);
  const Case cases[] = {
      {1334, 750, 1, 0, 0},     // exact
      {2668, 1500, 2, 0, 0},    // high DPI or a large window
      {1334, 1000, 1, 0, 125},  // taller: bars above and below
      {1600, 750, 1, 133, 0},   // wider: bars left and right
  };
  for (const Case& c : cases) {
    // The smaller of the two ratios wins and the spare room is halved: 1334 x 1000 keeps scale 1
    // and leaves (1000 - 750) / 2 = 125 above and below.
    Letterbox b = Letterbox::fit(c.w, c.h, design);
    EXPECT_FLOAT_EQ(b.scale, c.scale) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(b.offX, c.offX) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(b.offY, c.offY) << c.w << "x" << c.h;
    // The output's corners of the design area are the design's corners, y flipped.
    engine::Vec2 bl = b.toDesign(b.offX, b.offY + 750 * b.scale);
    engine::Vec2 tr = b.toDesign(b.offX + 1334 * b.scale, b.offY);
    EXPECT_NEAR(bl.x, 0, 1e-3);
    EXPECT_NEAR(bl.y, 0, 1e-3);
    EXPECT_NEAR(tr.x, 1334, 1e-3);
    EXPECT_NEAR(tr.y, 750, 1e-3);
  }
  // A click in a bar lands outside the design area, never clamped onto its edge.
  Letterbox tall = Letterbox::fit(1334, 1000, design);
  // Row 10 lies 115 pixels above the picture's top edge at 125, which maps to a y of about 865.
  EXPECT_GT(tall.toDesign(600, 10).y, 750);
}

}  // namespace

namespace {

// Total steps over one second of frames at a display rate, and the most in one frame.
struct Outcome {
  int total = 0, most = 0, renderedWithoutStep = 0;
};
Outcome runFor(int displayHz, int frames) {
  engine::sdl::FixedStepClock clock;
  Outcome o;
  // Whole nanoseconds lose a fraction, as 60 Hz gives 16666666, so totals may drift slightly and
  // are compared with a tolerance.
  int64_t frameNs = 1'000'000'000 / displayHz;
  for (int i = 0; i < frames; ++i) {
    // No time has passed at the first frame, though the clock still answers it with a step.
    int s = clock.advance(i == 0 ? 0 : frameNs);
    o.total += s;
    o.most = std::max(o.most, s);
    o.renderedWithoutStep += s == 0;
  }
  return o;
}

TEST(FixedStepClock, SimulatesSixtyStepsASecondWhateverTheDisplayRate) {
  struct Case {
    int hz;
    int mostPerFrame;
  };
  for (Case c : {Case{60, 1}, Case{144, 1}, Case{240, 1}, Case{30, 2}, Case{24, 3}}) {
    // The extra frame is the first one, which adds no time.
    Outcome o = runFor(c.hz, c.hz * 10 + 1);  // ten seconds of frames
    EXPECT_NEAR(o.total, 600, 2) << c.hz << " Hz";
    // At 24 Hz a frame lasts 2.5 steps, so frames alternate between two and three; at 30 Hz it
    // lasts two.
    EXPECT_EQ(o.most, c.mostPerFrame) << c.hz << " Hz";
  }
  // One second at 144 Hz has 145 frames for about 61 steps, so many frames must go without.
  EXPECT_GT(runFor(144, 145).renderedWithoutStep, 0) << "a fast display idles between steps";
}

TEST(FixedStepClock, AStallCatchesUpAtMostFiveStepsAndDropsTheRest) {
  engine::sdl::FixedStepClock clock;
  EXPECT_EQ(clock.advance(0), 1);  // the first frame steps at once
  // Two seconds are worth 120 steps, of which five run.
  EXPECT_EQ(clock.advance(2'000'000'000), 5);
  // The backlog is gone: the next normal frame is one step again.
  EXPECT_EQ(clock.advance(16'666'667), 1);
  EXPECT_EQ(clock.advance(-5), 0) << "a clock going backwards adds nothing";
}

}  // namespace
