// Kills a child process with SIGKILL while it flushes the store over and over, at
// random moments, and checks after every kill that the save reads back whole with
// the last value the child was told was saved, or with the one after it (the kill
// fell between the rename and the answer).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <thread>

#include "EngineFixture.h"
#include "engine/base/Log.h"
#include "engine/store/KeyValueStore.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The padding makes each write long enough for kills to land inside it; its length
// follows the counter, so a file mixing two flushes would show.
std::string padFor(int v) { return std::string(16384 + v % 997, static_cast<char>('a' + v % 26)); }

[[noreturn]] void flushForever(const fs::path& dir, int ackFd) {
  LogSink quiet(16, false);
  Log::setSink(&quiet);
  auto s = KeyValueStore::makeFile(dir);
  int v = s->getInt("counter", 0);
  for (;;) {
    ++v;
    s->setInt("counter", v);
    s->setString("pad", padFor(v));
    if (s->flush().status != FlushResult::Status::Saved) _exit(3);
    if (write(ackFd, &v, sizeof v) != static_cast<ssize_t>(sizeof v)) _exit(4);
  }
}

int envInt(const char* name, int def) {
  const char* e = std::getenv(name);
  return e && *e ? std::atoi(e) : def;
}

// The child is a fork of the test and so runs in the same engine context, which gives
// the store its format name.
class StoreKill : public enginetest::EngineFixture {};

}  // namespace

TEST_F(StoreKill, ASaveKilledAtAnyMomentReadsBackTheLastAcknowledgedValueOrTheNext) {
  std::string tmpl = (fs::temp_directory_path() / "kvkill-XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  const fs::path dir = tmpl;
  const int rounds = std::max(100, envInt("TR_KILL_ROUNDS", 150));
  const unsigned seed = static_cast<unsigned>(envInt("TR_KILL_SEED", static_cast<int>(std::random_device{}())));
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> delayUs(0, 25000);
  LogSink sink(64, false);
  Log::setSink(&sink);

  int lastAck = 0;  // the value on disk the next child starts from
  int killedBeforeAnyAck = 0, sameAsAck = 0, oneAfterAck = 0, leftoverNew = 0;
  long acks = 0;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round) + ", seed " + std::to_string(seed));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      flushForever(dir, fds[1]);
    }
    close(fds[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child stopped by itself, status " << status;
    int v = 0, got = 0;
    while (read(fds[0], &v, sizeof v) == static_cast<ssize_t>(sizeof v)) {
      lastAck = v;
      ++got;
    }
    close(fds[0]);
    acks += got;
    if (got == 0) ++killedBeforeAnyAck;
    if (fs::exists(dir / "progress.json.new")) ++leftoverNew;

    auto s = KeyValueStore::makeFile(dir);
    const auto outcome = s->loadReport().outcome;
    ASSERT_TRUE(outcome == StoreLoadReport::Outcome::Loaded ||
                (outcome == StoreLoadReport::Outcome::FirstRun && lastAck == 0))
        << "outcome " << static_cast<int>(outcome) << ": " << s->loadReport().reason;
    const int onDisk = s->getInt("counter", 0);
    ASSERT_TRUE(onDisk == lastAck || onDisk == lastAck + 1)
        << "on disk " << onDisk << ", last acknowledged " << lastAck;
    if (onDisk > 0) {
      ASSERT_EQ(s->getString("pad"), padFor(onDisk));
    }
    (onDisk == lastAck ? sameAsAck : oneAfterAck)++;
    lastAck = onDisk;
  }
  Log::setSink(nullptr);
  int aside = 0;
  for (auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind("progress.json.corrupt-", 0) == 0) ++aside;
  EXPECT_EQ(aside, 0) << "no kill ever left a damaged save";

  std::cout << "kills " << rounds << " (seed " << seed << "): acknowledged flushes " << acks
            << ", final value " << lastAck << "; read back the last acknowledged value "
            << sameAsAck << " times, the one after it " << oneAfterAck << " times; killed before "
            << "any acknowledgement " << killedBeforeAnyAck << " times; a leftover "
            << "progress.json.new " << leftoverNew << " times; damaged saves " << aside << "\n";
  RecordProperty("kills", rounds);
  RecordProperty("acknowledged", static_cast<int>(acks));
  RecordProperty("oneAfter", oneAfterAck);
  std::error_code ec;
  fs::remove_all(dir, ec);
}
