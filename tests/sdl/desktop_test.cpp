// Runs the game executable the way scripts and CI do, and checks what it leaves behind.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <algorithm>
#include <array>
#include <iterator>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/sdl/SdlImage.h"
#include "ShellRun.h"

namespace fs = std::filesystem;

namespace {

// The environment is given per run: CTest's dummy drivers are not assumed here, so the
// test means the same when run by hand.
GameRun runGame(const std::string& env, const std::string& args) {
#ifndef TR_GAME_EXE
  (void)env;
  (void)args;
  // Without the executable the result keeps its defaults, exit code -1 and no output. The Desktop
  // tests do not get this far, since SetUp skips them.
  return {};
#else
  // The env text is pasted in as arguments of the env command, so it may hold options such as "-u
  // DISPLAY" as well as assignments. Callers quote paths in args themselves. Folding stderr into
  // stdout lets a test search one string for both.
  std::string cmd = "env " + env + " '" + std::string(TR_GAME_EXE) + "' " + args + " 2>&1";
  return runShell(cmd);
#endif
}

// A started game with its stderr on a pipe (or, with closedStderr, on a pipe nobody
// reads), for tests that signal it while it runs.
struct Child {
  // Stays -1 when the pipe or the fork failed, which the tests check before they signal or wait:
  // kill() with -1 would address every process the user may signal.
  pid_t pid = -1;
  int err = -1;  // read end of stderr, -1 when closed
};

// Starts the game without waiting for it. The caller takes over the process and the read end of
// the pipe: it has to reap the pid with waitpid and, unless closedStderr was asked for, close err.
Child spawnGame(const std::vector<std::string>& args, bool closedStderr) {
  Child c;
#ifdef TR_GAME_EXE
  int fds[2];
  if (pipe(fds) != 0) return c;
  // The read end is closed before the fork, so neither process holds it and the child's writes
  // meet a broken pipe from the very first one.
  if (closedStderr) {
    close(fds[0]);
    fds[0] = -1;
  }
  c.pid = fork();
  if (c.pid == 0) {
    // Both output streams share the one pipe, so a wait for a text finds it whichever stream it
    // was printed to.
    dup2(fds[1], 2);
    dup2(fds[1], 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Ignored signals stay ignored across exec. Restoring the defaults keeps a test runner started
    // with SIGHUP or SIGPIPE ignored from hiding how the game itself deals with them.
    signal(SIGPIPE, SIG_DFL);
    signal(SIGHUP, SIG_DFL);
    std::vector<char*> argv{const_cast<char*>(TR_GAME_EXE)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    // execv finds the end of the argument list by this null pointer.
    argv.push_back(nullptr);
    execv(TR_GAME_EXE, argv.data());
    // Reached only when execv failed. _exit leaves at once, without running the test program's
    // exit handlers or flushing its copied stdio buffers a second time.
    _exit(127);
  }
  // The parent has to drop its copy of the write end. While it stays open, read() cannot report
  // the end of the stream and the drain loops below would hang after the child is gone.
  close(fds[1]);
  c.err = fds[0];
#else
  (void)args;
  (void)closedStderr;
#endif
  return c;
}

// Reads the child's output until it holds text; false when the child ended first.
bool waitForOutput(int fd, const std::string& text, std::string& out) {
  // Output piles up in out across reads, so a text split between two chunks is still found, and a
  // failing test can print all that came. There is no time limit: a child that stays silent but
  // alive keeps this waiting.
  char buf[4096];
  while (out.find(text) == std::string::npos) {
    ssize_t n = read(fd, buf, sizeof buf);
    // Zero is the end of the stream; a read error is treated the same way.
    if (n <= 0) return false;
    out.append(buf, static_cast<size_t>(n));
  }
  return true;
}

class Desktop : public ::testing::Test {
 protected:
  // Each test works in a folder of its own, named after the process and the test, so tests run in
  // parallel do not see each other's saves.
  void SetUp() override {
#ifndef TR_GAME_EXE
    GTEST_SKIP() << "the game executable is not built";
#endif
    dir_ = fs::temp_directory_path() /
           ("tr-desktop-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A folder left by an earlier run that had the same process id would otherwise pass its files
    // off as this run's.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    // dir_ is still empty when SetUp skipped, and then there is nothing to remove. The error code
    // keeps a failed clean-up from throwing.
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  // Headless drivers, a private save folder and no sound.
  std::string headlessEnv() const { return "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy"; }
  // Only dir_ exists beforehand; the save folder inside it is left for the game to make.
  std::string saveArg() const { return "--save-dir '" + (dir_ / "save").string() + "'"; }
  fs::path dir_;
};

TEST_F(Desktop, OffscreenFramesWriteADesignWidthScreenshot) {
  struct Case {
    const char* aspect;
    int height;
  };
  // The width is fixed and the height follows the aspect: 1334 * 3 / 4 is 1000.5, expected as
  // 1000. Without an option the height is 750.
  for (Case c : {Case{"", 750}, Case{"--aspect 4:3", 1000}}) {
    fs::path shot = dir_ / "out.png";
    // Both cases write to the same path, so the first picture must go or the second case could
    // pass on it.
    fs::remove(shot);
    GameRun r = runGame(headlessEnv(), std::string("--offscreen --frames 30 --screenshot '") +
                                       shot.string() + "' " + saveArg() + " " + c.aspect);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_TRUE(fs::exists(shot)) << r.output;
    engine::sdl::SdlImageDecoder decoder;
    auto img = decoder.decode(shot);
    ASSERT_TRUE(img) << "the screenshot is not a readable PNG";
    EXPECT_EQ(img->width, 1334);
    EXPECT_EQ(img->height, c.height) << c.aspect;
    EXPECT_FALSE(fs::exists(dir_ / "out.png.tmp"));
  }
}

TEST_F(Desktop, TheSameRunGivesTheSameScreenshotBytes) {
  // Both shots use the same seed, frame count and save folder, so the second run starts from
  // whatever the first one saved and must still draw the same picture.
  auto shoot = [&](const char* name) {
    fs::path shot = dir_ / name;
    GameRun r = runGame(headlessEnv(), "--offscreen --frames 5 --seed 7 --screenshot '" +
                                       shot.string() + "' " + saveArg());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::ifstream in(shot, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  };
  std::string a = shoot("a.png"), b = shoot("b.png");
  // Two missing files would read as equal empty strings, so the comparison below needs this check.
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(a, b);
}

TEST_F(Desktop, BadCommandLinesPrintUsageAndFail) {
  // In turn an unknown option, a missing value, a value that is no number, an aspect without its
  // second part and a stray word. As the save option is appended, the bare "--frames" is followed
  // by "--save-dir", which must not pass as a frame count.
  for (const char* args : {"--bogus", "--frames", "--frames zero", "--aspect 16", "extra"}) {
    GameRun r = runGame(headlessEnv(), std::string(args) + " " + saveArg());
    EXPECT_NE(r.exitCode, 0) << args;
    EXPECT_NE(r.output.find("usage: tangram-road"), std::string::npos) << args << r.output;
  }
  GameRun help = runGame(headlessEnv(), "--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.output.find("--screenshot"), std::string::npos);
}

TEST_F(Desktop, VersionIsOneLineAndTheWindowGetsItsIcon) {
  GameRun v = runGame(headlessEnv(), "--version");
  EXPECT_EQ(v.exitCode, 0);
  // Compared whole, with stderr included, so any extra line printed on the way fails the test.
  EXPECT_EQ(v.output, std::string("tangram-road ") + TR_VERSION + "\n");
  GameRun r = runGame(headlessEnv(), "--offscreen --frames 2 " + saveArg());
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("no window icon"), std::string::npos) << r.output;
}

TEST_F(Desktop, WithoutADisplayItSaysSoInsteadOfRunningInvisibly) {
  for (const char* driver : {"dummy", "offscreen"}) {
    // No --offscreen here: these drivers show nothing, so the game has to refuse. The frame limit
    // keeps a run that starts anyway from going on forever.
    GameRun r = runGame(std::string("SDL_VIDEODRIVER=") + driver + " SDL_AUDIODRIVER=dummy",
                    "--frames 3 " + saveArg());
    EXPECT_NE(r.exitCode, 0) << driver;
    EXPECT_NE(r.output.find("no display available; use --offscreen or run under xvfb-run"),
              std::string::npos)
        << driver << ": " << r.output;
  }
  // Nothing named at all: the same answer, without SDL's own complaints first.
  GameRun r = runGame("-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy",
                      "--frames 3 " + saveArg());
  EXPECT_NE(r.exitCode, 0);
  EXPECT_EQ(r.output, "no display available; use --offscreen or run under xvfb-run\n");
}

TEST_F(Desktop, ACleanQuitFlushesTheStore) {
  GameRun r = runGame(headlessEnv(), "--offscreen --frames 2 " + saveArg());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(fs::exists(dir_ / "save" / "progress.json")) << r.output;
}

TEST_F(Desktop, ASaveErrorIsPrintedOnce) {
  // A plain file in the parent's place makes creating the folder fail, and does so even for a user
  // whom permissions would not stop.
  std::ofstream(dir_ / "blocked") << "a file where the save folder should be";
  GameRun r = runGame(headlessEnv(), "--offscreen --frames 2 --save-dir '" +
                                         (dir_ / "blocked" / "save").string() + "'");
  // A failed save is reported but does not change the exit code.
  EXPECT_EQ(r.exitCode, 0) << r.output;
  size_t count = 0;
  for (size_t at = r.output.find("Could not save"); at != std::string::npos;
       at = r.output.find("Could not save", at + 1))
    ++count;
  EXPECT_EQ(count, 1u) << r.output;
}

TEST_F(Desktop, HangUpAndTerminateBothEndTheGameWithItsFlush) {
  for (int sig : {SIGHUP, SIGTERM}) {
    SCOPED_TRACE(sig);
    // A folder per signal, so the second round cannot pass on the file saved by the first.
    fs::path save = dir_ / ("save-" + std::to_string(sig));
    Child c = spawnGame({"--offscreen", "--save-dir", save.string()}, false);
    ASSERT_GT(c.pid, 0);
    std::string out;
    // Sent straight after the fork, the signal would meet the default action and kill the child,
    // so the test waits until the game reports its video line. No frame limit is given; the signal
    // is what ends the run.
    ASSERT_TRUE(waitForOutput(c.err, "Tangram Road: video", out)) << out;
    kill(c.pid, sig);
    char buf[4096];
    // Reading on to the end of the stream keeps the game from blocking on a full pipe while it
    // shuts down, and returns once the write end is closed.
    while (read(c.err, buf, sizeof buf) > 0) {
    }
    close(c.err);
    int status = 0;
    waitpid(c.pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status)) << "ended by the signal itself";
    EXPECT_TRUE(fs::exists(save / "progress.json"));
  }
}

TEST_F(Desktop, AClosedOutputPipeDoesNotEndTheRun) {
  fs::path save = dir_ / "save";
  // With SIGPIPE at its default, a game that does nothing about it would be killed by its first
  // print; the status below tells that apart from a normal exit.
  Child c = spawnGame({"--offscreen", "--frames", "5", "--save-dir", save.string()}, true);
  ASSERT_GT(c.pid, 0);
  int status = 0;
  waitpid(c.pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << (WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status)) : "");
  EXPECT_TRUE(fs::exists(save / "progress.json"));
}

// Two copies of the game on one save folder that neither has made yet: the second says
// so once and writes nothing, however long it outlives the first's start.
TEST_F(Desktop, ASecondCopyOnTheSameSaveFolderSaysSoOnceAndNeverWrites) {
  fs::path save = dir_ / "save";
  Child first = spawnGame({"--offscreen", "--save-dir", save.string()}, false);
  ASSERT_GT(first.pid, 0);
  std::string out;
  ASSERT_TRUE(waitForOutput(first.err, "Tangram Road: video", out)) << out;
  // The first copy writes its first-run defaults as it starts; that file is all the
  // folder may hold, unchanged, after the second copy has run.
  auto listing = [&] {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(save)) names.push_back(e.path().filename().string());
    // Directory order is unspecified, so the names are sorted before two listings are compared.
    std::sort(names.begin(), names.end());
    return names;
  };
  auto content = [&] {
    std::ifstream in(save / "progress.json", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  // Polls for up to 500 * 10 ms, about five seconds, because the video line may come before the
  // file is there.
  for (int i = 0; i < 500 && !fs::exists(save / "progress.json"); ++i) usleep(10000);
  ASSERT_TRUE(fs::exists(save / "progress.json"));
  const std::vector<std::string> before = listing();
  const std::string saved = content();

  // This run is waited for, while the first copy is still alive and has the folder in use. Being
  // second is not an error, so it must still exit with 0.
  GameRun second = runGame(headlessEnv(), "--offscreen --frames 30 " + saveArg());
  EXPECT_EQ(second.exitCode, 0) << second.output;
  size_t count = 0;
  for (size_t at = second.output.find("Another instance"); at != std::string::npos;
       at = second.output.find("Another instance", at + 1))
    ++count;
  EXPECT_EQ(count, 1u) << second.output;
  EXPECT_EQ(listing(), before) << "the second copy wrote into the save folder";
  EXPECT_EQ(content(), saved) << "the second copy changed the save file";

  // Only now is the first copy ended, so it was running for the whole life of the second. It must
  // still leave normally, with its save in place.
  kill(first.pid, SIGTERM);
  char buf[4096];
  while (read(first.err, buf, sizeof buf) > 0) {
  }
  close(first.err);
  int status = 0;
  waitpid(first.pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(fs::exists(save / "progress.json")) << "the first copy saves as ever";
}

TEST_F(Desktop, AnOffscreenRunWithoutASaveFolderLeavesThePlayersSaveAlone) {
  fs::path home = dir_ / "home";
  fs::create_directories(home);
  // HOME and XDG_DATA_HOME both point into the test folder, so a save written to either usual
  // place would show up there and not in the real home.
  GameRun r = runGame(headlessEnv() + " HOME='" + home.string() + "' XDG_DATA_HOME='" +
                          (home / "data").string() + "'",
                      "--offscreen --frames 2");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // Neither data folder was created by the test, so finding one would mean the run had written a
  // save without being given a folder.
  EXPECT_FALSE(fs::exists(home / "data" / "tangram-road")) << r.output;
  EXPECT_FALSE(fs::exists(home / ".local")) << r.output;
}

}  // namespace
