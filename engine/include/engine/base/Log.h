#pragma once
// Console log. The desktop prints to stderr; headless keeps lines in a ring buffer
// that tests read, and prints nothing unless asked.
#include <cstddef>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warn, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

// Where log lines go; replaced by the driver (desktop: stderr, headless: memory).
class LogSink {
 public:
  explicit LogSink(size_t capacity = 4096, bool echo = true) : capacity_(capacity), echo_(echo) {}
  void write(LogLevel level, std::string_view text);
  const std::deque<LogLine>& lines() const { return lines_; }
  bool contains(std::string_view fragment) const;
  size_t count(std::string_view fragment) const;
  void clear() { lines_.clear(); }
  void setEcho(bool e) { echo_ = e; }

 private:
  size_t capacity_;
  bool echo_;
  std::deque<LogLine> lines_;
};

namespace Log {
void info(std::string_view text);
void warn(std::string_view text);
void error(std::string_view text);
// Logs text the first time key is seen (per installed sink); "missing file X" notices.
void once(std::string_view key, std::string_view text);
// The sink lines go to; the default echoes to stderr.
LogSink& sink();
// Installs a sink (nullptr restores the default) and forgets the once-keys.
void setSink(LogSink* s);
}  // namespace Log

// Runs fn, catches any exception, prints "error: <what>" with a backtrace; never rethrows.
// Returns false when fn threw.
bool runGuarded(const std::function<void()>& fn);

}  // namespace engine
