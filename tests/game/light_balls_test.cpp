// The light balls' motion (the companion's sway, the orbit, the big ball's zig-zag growth
// and shrink with its pulse) and the pass light's layer: its end, its fade, an empty route.
#include <algorithm>
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include <engine/audio/Audio.h>
#include <engine/base/Random.h>
#include <engine/director/Director.h>
#include <engine/scene/ParticleSystem.h>
#include <engine/store/KeyValueStore.h>

#include "GameCompent/BigLightBall.h"
#include "GameCompent/GamePlayer.h"
#include "GameCompent/MoveOvalBall.h"
#include "GameCompent/tuoyuanAction.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "Layers/GamePassEffectLayer.h"
#include "scenes/GameScene.h"
#include "support/GameFixture.h"

namespace {

// Drives the light balls and the pass light's layer through exact frame counts and compares their
// positions, scales, opacities and flags with values worked out by hand. Some tests call step() or
// pulse() directly on a ball and set its phase by hand; others add the object to the game scene
// and let app().step() run it at 60 frames a second. SetUp pauses the scene before each test, and
// objects added afterwards still run. The walker, the scene's GuangqiuAction flag, the stored
// settings and the audio log are the shared state the tests use.
class LightBalls : public GameFixture {
 protected:
  void SetUp() override { gameScene().pauseAll(); }
};

TEST_F(LightBalls, TheCompanionSwaysBetweenOneAnd179AndAPausedOneNeitherFollowsNorSways) {
  auto ball = tuoyuanAction::create();
  ASSERT_GE(ball->_bodong, 30);
  ASSERT_LE(ball->_bodong, 70);
  float lo = 1000, hi = -1000;
  ball->step();
  EXPECT_EQ(ball->_sprite->getPositionX(), 1);
  // From 1 it takes 178 steps to 179 and 178 back, so 400 steps pass both ends. The step is
  // exactly one pixel at the turns too: the ball never rests at an end.
  for (int i = 0; i < 400; ++i) {
    const float before = ball->_sprite->getPositionX();
    ball->step();
    const float x = ball->_sprite->getPositionX();
    EXPECT_EQ(std::fabs(x - before), 1) << "one pixel a frame";
    lo = std::min(lo, x);
    hi = std::max(hi, x);
  }
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(hi, 179);
  // A lying figure of eight: sin(2x degrees) times the amplitude, the sign flipped on
  // the way back.
  auto fresh = tuoyuanAction::create();
  const double amplitude = fresh->_bodong;
  // At x = 45 the sine is that of 90 degrees, so y is the full amplitude. After 90 more steps x is
  // 135, the sine that of 270 degrees and y the negative amplitude.
  for (int i = 0; i < 45; ++i) fresh->step();
  EXPECT_EQ(fresh->_sprite->getPosition(), (engine::Vec2{45, static_cast<float>(amplitude)}));
  for (int i = 0; i < 90; ++i) fresh->step();
  EXPECT_NEAR(fresh->_sprite->getPositionY(), -amplitude, 1e-3);
  // 44 steps reach the turn at 179 and 134 lead back to 45. The sine is 1 there again, but
  // _zhengfu is now -1, so y is negative where it was positive on the way out.
  for (int i = 0; i < 44 + 134; ++i) fresh->step();
  ASSERT_EQ(fresh->_sprite->getPositionX(), 45);
  EXPECT_EQ(fresh->_zhengfu, -1);
  EXPECT_NEAR(fresh->_sprite->getPositionY(), -amplitude, 1e-3);
  // The walker moved: a following companion that is paused stays; unpaused it snaps back.
  ball->isFollowPlayer = true;
  ball->stopMove = true;
  // Two positions are in play: the node's own, which follows the walker, and that of _sprite
  // inside it, which sways. Pausing must hold both.
  const engine::Vec2 picture = ball->_sprite->getPosition();
  registry().gamePlayer->setPosition({500, 300});
  ball->step();
  EXPECT_EQ(ball->_sprite->getPosition(), picture);
  EXPECT_NE(ball->getPosition(), (engine::Vec2{515, 350}));
  ball->stopMove = false;
  ball->step();
  // The companion stands 15 right of and 50 above the walker's (500, 300).
  EXPECT_EQ(ball->getPosition(), (engine::Vec2{515, 350}));
}

TEST_F(LightBalls, TheSwayAmplitudeIsDrawnFrom30To70) {
  // A fixed seed makes the draws repeatable, so a rare run without a 30 or a 70 cannot fail the
  // test. Both ends of the range must occur.
  engine::Random::seed(7);
  int lo = 1000, hi = 0;
  for (int i = 0; i < 400; ++i) {
    const int amplitude = tuoyuanAction::create()->_bodong;
    lo = std::min(lo, amplitude);
    hi = std::max(hi, amplitude);
  }
  EXPECT_EQ(lo, 30);
  EXPECT_EQ(hi, 70);
}

TEST_F(LightBalls, AnOrbitBallCirclesClockwiseAndSwitchesItsDrawingOrderAtHalfATurn) {
  auto ball = MoveOvalBall::create({{600, 300}, 150, 65});
  // _t counts turns. A quarter turn lies straight below the centre, 300 - 65 = 235, which is what
  // makes the orbit clockwise from its rightmost point.
  ball->_t = 0.25;
  const engine::Vec2 low = ball->getCurMovePos();
  EXPECT_NEAR(low.x, 600, 1e-3);
  EXPECT_NEAR(low.y, 235, 1e-3);
  ball->_t = 1;
  const engine::Vec2 right = ball->getCurMovePos();
  // getCurMovePos() is not a plain getter: it also lowers a phase that has reached 1, so calling
  // it changes _t.
  EXPECT_EQ(ball->_t, 0);
  EXPECT_NEAR(right.x, 750, 1e-3);
  EXPECT_NEAR(right.y, 300, 1e-3);
  ball->_t = 0.5;
  ball->step(0);
  EXPECT_EQ(ball->getLocalZOrder(), LayerZOrderEnum::PhotosphereZOrder);
  // Exactly half a turn still counts as the first half; 0.0003 s adds 0.0001 of a turn and moves
  // the ball behind the walker.
  ball->step(0.0003);
  EXPECT_EQ(ball->getLocalZOrder(), LayerZOrderEnum::PLayerZOrder - 1);
  ball->_t = 0;
  ball->step(1.5);
  EXPECT_NEAR(ball->_t, 0.5, 1e-9) << "one turn every 3 s";
  ball->_stopMove = true;
  ball->step(1);
  EXPECT_NEAR(ball->_t, 0.5, 1e-9);
  // A long frame carries the phase past 2; each frame lowers it by one turn at most.
  ball->_stopMove = false;
  ball->_t = 0.9;
  // The wrap comes before the frame's advance: 0.9 is left alone, then 3.6 / 3 = 1.2 turns are
  // added. The next two frames take off one turn each, and the drawing order follows the unwrapped
  // phase, so 1.1 counts as past the half.
  ball->step(3.6);
  EXPECT_NEAR(ball->_t, 2.1, 1e-9);
  ball->step(0);
  EXPECT_NEAR(ball->_t, 1.1, 1e-9);
  EXPECT_EQ(ball->getLocalZOrder(), LayerZOrderEnum::PLayerZOrder - 1);
  ball->step(0);
  EXPECT_NEAR(ball->_t, 0.1, 1e-9);
  EXPECT_EQ(ball->getLocalZOrder(), LayerZOrderEnum::PhotosphereZOrder);
}

TEST_F(LightBalls, TheBigBallGrowsInZigZagStepsShrinksBackAndPulses) {
  auto ball = BigLightBall::create();
  gameScene().addChild(ball);
  // Scales are written as the start scale plus a number of steps, so the expectations follow the
  // class's constants.
  const double s0 = BigLightBall::kStartScale, u = BigLightBall::kScaleStep;
  EXPECT_NEAR(ball->getScale(), s0, 1e-6);
  app().step(9);  // 0.15 s
  EXPECT_NEAR(ball->getScale(), s0 + 2 * u, 1e-3);
  app().step(9);
  EXPECT_NEAR(ball->getScale(), s0 + u, 1e-3);
  // Nine more legs of nine frames. The growth thus takes 99 frames, 1.65 s, before it may be
  // reversed here.
  app().step(9 * 9);
  EXPECT_NEAR(ball->getScale(), 1, 1e-3);
  ball->hideBigLightBall();
  app().step(9);
  EXPECT_NEAR(ball->getScale(), s0 + 9 * u, 1e-3);
  app().step(9 * 9);
  EXPECT_NEAR(ball->getScale(), s0 + 2 * u, 1e-3);
  EXPECT_FALSE(ball->isVisible()) << "hidden at 0.2854, not at the start scale";
}

TEST_F(LightBalls, TheBigBallsUpperCopyPulsesBetween45And5PerCent) {
  auto ball = BigLightBall::create();
  // The opacity changes by 1 per second: four calls of 0.1 s bring it from 0.45 down to 0.05. The
  // ball is not in the scene, so only these calls move it.
  for (int i = 0; i < 4; ++i) ball->pulse(0.1);
  EXPECT_NEAR(ball->_curOp, 0.05, 1e-9);
  ball->pulse(0.1);
  EXPECT_NEAR(ball->_curOp, 0.15, 1e-9) << "turned at 5 %";
  // The limit is tested at the start of a call, before the change is applied, so a value may lie
  // past a limit for one call. Here 0.46 turns and falls to 0.36.
  ball->_curOp = 0.46;  // rising, just past the top
  ball->pulse(0.1);
  EXPECT_NEAR(ball->_curOp, 0.36, 1e-9) << "turned at 45 %";
  ball->_curOp = -0.2;  // a long frame overshot
  // With no time passing, the call only applies the stored value, which must be clamped to 0
  // before it becomes an opacity.
  ball->pulse(0);
  EXPECT_EQ(ball->_sprite->getOpacity(), 0);
}

TEST_F(LightBalls, ThePassLightLetsTheWalkerGoWhenItHasRunAndAnEmptyRouteAtOnce) {
  gameScene().GuangqiuAction = true;
  auto layer = GamePassEffectLayer::create({}, {107, 175}, false);
  // The flag falls inside create(), before the layer is in any scene; with no route there is no
  // end of a run to clear it later.
  EXPECT_FALSE(gameScene().GuangqiuAction);
  gameScene().GuangqiuAction = true;
  // Cleared so that the count below covers only the sound of the layer made next.
  engine::Audio::get().log().clear();
  layer = GamePassEffectLayer::create({{0, 175}}, {107, 175}, false);
  gameScene().addChild(layer, LayerZOrderEnum::PlayerBlockZOrder, LayerTagEnum::pgEffectTag);
  EXPECT_EQ(engine::Audio::get().log().count(engine::AudioCall::PlayEffect, "passGround_sound.mp3"), 1u);
  // The run ends between frames 130 and 131 (2.1667 s and 2.1833 s), so the flag is still up after
  // 129 frames and down after 131.
  app().step(129);  // 2.1675 s
  EXPECT_TRUE(gameScene().GuangqiuAction);
  app().step(2);
  EXPECT_FALSE(gameScene().GuangqiuAction);
  EXPECT_EQ(layer->moveParticle, nullptr);
  // Without a background particle the fade removes the layer at once.
  layer->removeFadeOut();
  EXPECT_EQ(layer->getParent(), nullptr);
}

TEST_F(LightBalls, TheBackgroundParticleFadesIn30FramesAndTheLayerStays) {
  auto layer = GamePassEffectLayer::create({{0, 175}}, {107, 175}, true);
  gameScene().addChild(layer, LayerZOrderEnum::PlayerBlockZOrder, LayerTagEnum::pgEffectTag);
  ASSERT_NE(layer->passBGParticle, nullptr);
  layer->removeFadeOut();
  app().step(29);
  EXPECT_GT(layer->passBGParticle->getStartColor().a, 0);
  app().step(1);
  EXPECT_EQ(layer->passBGParticle->getStartColor().a, 0);
  EXPECT_EQ(layer->passBGParticle->getEndColor().a, 0);
  // Nine seconds, past the end of the fade's update; the faded layer must still hang in the scene.
  app().step(60 * 9);
  EXPECT_NE(layer->getParent(), nullptr);
  // The fade's update has stopped after 8 s: it no longer touches the colours.
  engine::Color4F colour = layer->passBGParticle->getStartColor();
  // A visible alpha serves as a probe: an update still running would overwrite it in the next
  // frame.
  colour.a = 0.7f;
  layer->passBGParticle->setStartColor(colour);
  app().step(1);
  EXPECT_FLOAT_EQ(layer->passBGParticle->getStartColor().a, 0.7f);
}

TEST_F(LightBalls, TheSeaScenesBackgroundParticleSwingsAlongTwoCurvesForEver) {
  // The scene and level must be stored before the layer is created, as they decide how its
  // background particle moves.
  engine::KeyValueStore::get().setInt("curScene", 6);
  engine::KeyValueStore::get().setInt("curLevel", 2);
  auto layer = GamePassEffectLayer::create({{0, 175}}, {107, 175}, true);
  gameScene().addChild(layer, LayerZOrderEnum::PlayerBlockZOrder, LayerTagEnum::pgEffectTag);
  const engine::Size size = engine::Director::get().getDesignSize();
  const engine::Vec2 left{size.width / 6, size.height / 2 - 80}, right{5 * size.width / 6, size.height / 2 + 80};
  auto& particle = *layer->passBGParticle;
  EXPECT_EQ(particle.getPosition(), left);
  // Each leg lasts 3 s. The third repeats the first, which shows that the swing starts over after
  // a full round trip.
  for (const engine::Vec2& end : {right, left, right}) {
    app().advance(3);
    EXPECT_NEAR(particle.getPositionX(), end.x, 0.5);
    EXPECT_NEAR(particle.getPositionY(), end.y, 0.5);
  }
}

}  // namespace
