#pragma once
// An iron chain of variable length: it shows the top `length` pixels of its picture
// (upright, or turned a quarter when laid across) and slides through eight frames, 0.2 s
// each, while the device it hangs from moves; a pause shows its first picture again.
#include <string>
#include <vector>

#include <engine/res/SpriteFrame.h>
#include <engine/scene/Sprite.h>

class GameLronChain : public engine::Sprite {
 public:
  static engine::Ptr<GameLronChain> create(const std::string& pic, float length, bool isHorizontal);

  float width = 0;
  float height = 0;
  // The base length, committed by each pause, and the length shown now.
  float length = 0;
  float moveLenght = 0;

  // Makes the slide, without running it.
  void slide();
  // Runs the slide forwards (isUp) or backwards; nothing before slide().
  void resumeSlide(bool isUp);
  // Stops the slide and keeps the length shown as the new base.
  void pauseSlide();
  // Shows the chain at its base length + `change` pixels, frames of the slide included.
  void setLengthWithRun(float change);

  bool isSliding() const { return sliding_; }

 private:
  void cutFrames();
  // Shows the first picture cut to the running length.
  void showLength();
  std::string pic_;
  std::vector<engine::Ptr<engine::SpriteFrame>> sfTable;
  bool prepared_ = false;
  bool sliding_ = false;
  bool slideUp_ = true;
  // The slide frame shown next.
  int shown_ = 0;
};
