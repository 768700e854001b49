#pragma once
// The host's pre-level video: a full-screen dark card with a progress bar, shown for
// videoSeconds() after showTheMainLayer(). When it ends, the game global named by
// EngineSettings::videoEndGlobal is called once, in the next frame's completion phase. The end
// is bound to the card: if the card has left the running scene by then (its scene was
// replaced, or it was removed), nothing is called.
#include <string>

#include "engine/scene/Node.h"

namespace engine {
class Texture;
}

namespace engine::host {

class PimVideo : public Node {
 public:
  // The card not yet shown, or a new one.
  static Ptr<PimVideo> getInstance();
  // Starts the video; a second call on the same card does nothing.
  void showTheMainLayer();
  bool isShowing() const { return shown_ && !ended_; }
  bool hasEnded() const { return ended_; }

  // Ends the video now (the end call still comes in the next frame's completion phase).
  void skip() { finish(); }

  // Headless default 0.5 s; the desktop sets its own.
  static void setVideoSeconds(Seconds s);
  static Seconds videoSeconds();
  // Whether a tap on a showing card skips the rest (desktop yes, headless no by default).
  static void setSkippable(bool on);
  static bool isSkippable();

  void draw(DrawContext& ctx, const Affine& world, uint8_t opacity) const override;

 private:
  void finish();
  bool shown_ = false;
  mutable std::string labelText_;
  mutable Ptr<Texture> labelTexture_;
  bool ended_ = false;
  Seconds startedAt_ = 0;
};

}  // namespace engine::host
