/*
 * Sends log lines to one current sink, which can echo them to standard error and keeps the newest
 * up to its capacity. Warnings given through once are filtered by key first. The guarded runner
 * turns exceptions into log lines. Sink and keys live in one function-local static, built on first
 * use.
 */
#include "engine/base/Log.h"

#include <execinfo.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <iostream>

namespace engine {

namespace {
const char* levelWord(LogLevel l) {
  switch (l) {
    case LogLevel::Info: return "";
    case LogLevel::Warn: return "warning: ";
    case LogLevel::Error: return "error: ";
  }
  return "";
}

struct LogState {
  LogSink defaultSink{256, true};
  LogSink* current = nullptr;
  std::set<std::string, std::less<>> onceKeys;
};

LogState& state() {
  static LogState s;
  return s;
}
}  // namespace

void LogSink::write(LogLevel level, std::string_view text) {
  if (echo_) std::cerr << levelWord(level) << text << '\n';
  // Comes after the echo, so a sink of zero capacity still prints.
  if (capacity_ == 0) return;
  if (lines_.size() >= capacity_) lines_.pop_front();
  lines_.push_back({level, std::string(text)});
}

bool LogSink::contains(std::string_view fragment) const { return count(fragment) > 0; }

// Sees only lines still kept; dropped ones no longer count.
size_t LogSink::count(std::string_view fragment) const {
  size_t n = 0;
  for (const auto& l : lines_)
    if (l.text.find(fragment) != std::string::npos) ++n;
  return n;
}

namespace Log {
LogSink& sink() {
  auto& s = state();
  return s.current ? *s.current : s.defaultSink;
}
// The sink is not owned and must outlive its use; null selects the default. Clearing the keys lets
// the new sink receive each once warning afresh.
void setSink(LogSink* s) {
  state().current = s;
  state().onceKeys.clear();
}
void info(std::string_view text) { sink().write(LogLevel::Info, text); }
void warn(std::string_view text) { sink().write(LogLevel::Warn, text); }
void error(std::string_view text) { sink().write(LogLevel::Error, text); }
void once(std::string_view key, std::string_view text) {
  auto& keys = state().onceKeys;
  if (keys.find(key) != keys.end()) return;
  keys.emplace(key);
  warn(text);
}
}  // namespace Log

bool runGuarded(const std::function<void()>& fn) {
  try {
    fn();
    return true;
  } catch (const std::exception& e) {
    Log::error(e.what());
  } catch (...) {
    Log::error("unknown exception");
  }
  void* frames[32];
  int n = backtrace(frames, 32);
  char** names = backtrace_symbols(frames, n);
  if (names) {
    for (int i = 0; i < n; ++i) Log::info(std::string("  at ") + names[i]);
    // backtrace_symbols allocates one block for all the strings, so a single free releases them.
    free(names);
  }
  return false;
}

}  // namespace engine
