// The game executable in script mode: its exit codes and one-line errors, the files a
// run leaves (only those the script names, and the save in the folder given), --dump,
// and screenshots through the desktop back end's snapshot path.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ShellRun.h"

namespace fs = std::filesystem;

namespace {

// Each test runs the built game as a child process and judges it by its exit code, its merged
// output and the files it leaves. SetUp gives every test an empty folder, write puts scripts
// there, game runs the executable inside it, and files lists what is there afterwards. Only the
// last test starts the game by hand, as it needs a pipe without a reader. Without TR_GAME_EXE,
// SetUp skips the test before a folder is chosen, so dir_ stays empty.
class ScriptCli : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef TR_GAME_EXE
    GTEST_SKIP() << "the game executable is not built";
#endif
    dir_ = fs::temp_directory_path() / ("tr-script-cli-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // files() is compared as a whole, so leftovers under a reused process id would fail a test.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "tmp");
  }
  void TearDown() override {
    std::error_code ec;
    // TearDown also runs after a skip, when dir_ is empty. The error code overload keeps a failed
    // removal from throwing.
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }

  void write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name) << text;
  }
  // Runs in the test's folder with its own temporary folder, so that what a run leaves
  // behind can be seen.
  GameRun game(const std::string& args) {
    GameRun r;
#ifdef TR_GAME_EXE
    // The paths are quoted against spaces, while args is left bare so that the shell splits it
    // into options.
    std::string cmd = "cd '" + dir_.string() + "' && env TMPDIR='" + (dir_ / "tmp").string() + "' '" +
                      std::string(TR_GAME_EXE) + "' " + args + " 2>&1";
    r = runShell(cmd);
#else
    (void)args;
#endif
    return r;
  }
  std::vector<std::string> files() const {
    std::vector<std::string> out;
    // Folders are listed too, which is why "tmp" and "save" appear in the expected lists. The
    // iteration order is unspecified, hence the sort.
    for (const auto& e : fs::recursive_directory_iterator(dir_)) out.push_back(fs::relative(e.path(), dir_).string());
    std::sort(out.begin(), out.end());
    return out;
  }
  static int lines(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

  fs::path dir_;
};

}  // namespace

TEST_F(ScriptCli, ExitCodesWithOneClearLine) {
  write("ok.play", "boot\nexpect screen == \"start\"\n");
  write("fails.play", "boot\nwait 1\nexpect frame == 2\n");
  write("unknown.play", "boot\nwiggle\n");
  write("number.play", "boot\nwait 1x\n");
  write("path.play", "boot\nexpect level.colour == 1\n");
  write("verb.play", "boot\nbag take 0\n");
  // The length 10 is given because the text holds zero bytes. The literal is split after \x7f, or
  // the E would be read as another hex digit.
  write("binary.play", std::string("\x7f" "ELF\x02\x01\0\n\0\0", 10));
  write("long.play", "boot\ntap " + std::string(1'000'000, '1') + " 2\n");

  GameRun ok = game("--script ok.play");
  EXPECT_EQ(ok.exitCode, 0) << ok.output;

  GameRun fails = game("--script fails.play");
  EXPECT_EQ(fails.exitCode, 1);
  // The 3 is the script line that failed, and 61 is the frame reached after boot and one second's
  // wait.
  EXPECT_EQ(fails.output, "fails.play:3: expect failed: frame == 2; actual 61\n");

  struct Case {
    const char* args;
    int exitCode;
    const char* line;
  };
  // Code 2 goes with scripts or options that are refused, code 1 with a command that fails as it
  // runs, such as verb.play. Entries without a closing newline pin only the start of the message.
  const Case cases[] = {
      {"--script unknown.play", 2, "unknown.play:2: unknown command 'wiggle'\n"},
      {"--script number.play", 2, "number.play:2: bad number '1x' for the seconds\n"},
      {"--script path.play", 2, "path.play:2: expect: path 'level.colour' names nothing: level has no key 'colour'"},
      {"--script verb.play", 1, "verb.play:2: bag take: no play scene with a bag runs"},
      {"--script missing.play", 2, "missing.play: no such script file\n"},
      {"--script .", 2, ".: is a folder, not a script file\n"},
      {"--script /dev/zero", 2, "/dev/zero: is not a plain file\n"},
      {"--script binary.play", 2, "binary.play:1: unknown command '\\x7fELF\\x02\\x01\\x00'\n"},
      {"--script long.play", 2, "long.play:2: bad number '11111111111111111111"},
  };
  for (const Case& c : cases) {
    GameRun r = game(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args << ": " << r.output;
    // rfind from position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(r.output.rfind(c.line, 0), 0u) << r.output;
    EXPECT_EQ(lines(r.output), 1) << r.output;
    // This matters for long.play, whose million digits must be cut short in the message.
    EXPECT_LT(r.output.size(), 300u);
  }

  GameRun option = game("--script ok.play --mute");
  EXPECT_EQ(option.exitCode, 2);
  EXPECT_NE(option.output.find("'--mute' has no meaning with --script"), std::string::npos) << option.output;
}

TEST_F(ScriptCli, ARunWritesOnlyWhatItIsToldTo) {
  write("play.play", "store curLevel 2\nboot\nwait 0.5\ndump mid.json\nscreenshot shot.png\n");
  GameRun temp = game("--script play.play --dump end.json --seed 5");
  EXPECT_EQ(temp.exitCode, 0) << temp.output;
  // The temporary save folder is gone; only the named files are new.
  EXPECT_EQ(files(), (std::vector<std::string>{"end.json", "mid.json", "play.play", "shot.png", "tmp"}));
  std::ifstream png(dir_ / "shot.png", std::ios::binary);
  char magic[4] = {};
  png.read(magic, 4);
  // A PNG file starts with a non-text byte followed by these three letters, so the first byte is
  // skipped.
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
  std::ifstream end(dir_ / "end.json");
  std::stringstream text;
  text << end.rdbuf();
  EXPECT_NE(text.str().find("\"curLevel\": 2"), std::string::npos);

  fs::remove(dir_ / "end.json");
  fs::remove(dir_ / "mid.json");
  fs::remove(dir_ / "shot.png");
  write("plain.play", "store curLevel 2\nboot\nwait 0.5\n");
  GameRun kept = game("--script plain.play --save-dir save");
  EXPECT_EQ(kept.exitCode, 0) << kept.output;
  EXPECT_EQ(files(), (std::vector<std::string>{"plain.play", "play.play", "save", "save/progress.json", "tmp"}));
}

TEST_F(ScriptCli, HelpNamesScriptMode) {
  GameRun help = game("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.output.find("--script FILE [--save-dir DIR] [--seed N] [--dump FILE]"), std::string::npos)
      << help.output;
}

// With its output on a pipe nobody reads (a CI step piped into head), a run still
// writes its save and ends with its own exit code.
TEST_F(ScriptCli, AClosedOutputPipeKeepsTheSaveAndTheExitCode) {
#ifdef TR_GAME_EXE
  write("fails.play", "store curLevel 2\nboot\nwait 0.2\nexpect frame == 2\n");
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // With the read end closed before the fork, neither process holds a reader and any write to the
  // pipe fails.
  close(fds[0]);
  const std::string saveDir = (dir_ / "save").string();
  const std::string script = (dir_ / "fails.play").string();
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(fds[1], 1);
    dup2(fds[1], 2);
    // An ignored signal stays ignored across execv, so the default is restored to let SIGPIPE end
    // a game that does not handle it.
    signal(SIGPIPE, SIG_DFL);
    std::vector<const char*> argv{TR_GAME_EXE, "--script", script.c_str(), "--save-dir", saveDir.c_str(), nullptr};
    execv(TR_GAME_EXE, const_cast<char* const*>(argv.data()));
    // Reached only if execv fails. 127 cannot be mistaken for the expected 1, and _exit skips the
    // test process's own exit handlers.
    _exit(127);
  }
  close(fds[1]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1)
      << (WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status)) : "status " + std::to_string(status));
  EXPECT_TRUE(fs::exists(dir_ / "save" / "progress.json"));
#endif
}
