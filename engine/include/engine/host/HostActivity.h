#pragma once
// The bridge to the host activity's static methods, called by name, arguments and
// type signature. Only the methods this host knows succeed.
#include <string>
#include <string_view>
#include <vector>

namespace engine::host {

struct CallResult {
  bool ok = false;
  std::string value;
};

class HostActivity {
 public:
  // "CreateEvent" with "(Ljava/lang/String;)V" and one text, "OpenFaq" with "()V".
  // Anything else (another method, or a signature or argument count that does not
  // fit) returns ok = false. Every call is logged.
  static CallResult callStaticMethod(std::string_view method, const std::vector<std::string>& args,
                                     std::string_view signature);
  // The desktop shows host pages as cards over the running scene (a tap dismisses
  // one); headless shows nothing by default.
  static void setShowsCards(bool on);
  static bool showsCards();
};

}  // namespace engine::host
