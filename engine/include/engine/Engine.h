#pragma once
// Everything of the platform layer in one include.

#include "engine/Context.h"

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/base/Types.h"

#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawContext.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ProgressBar.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include "engine/action/Action.h"
#include "engine/action/ActionManager.h"
#include "engine/action/Animate.h"
#include "engine/action/Ease.h"
#include "engine/action/Instant.h"
#include "engine/action/Interval.h"

#include "engine/sched/Scheduler.h"

#include "engine/input/Menu.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"

#include "engine/director/Director.h"
#include "engine/director/Transition.h"

#include "engine/headless/HeadlessApp.h"

#include "engine/res/Animation.h"
#include "engine/res/AnimationCache.h"
#include "engine/res/FileUtils.h"
#include "engine/res/Placeholder.h"
#include "engine/res/SpriteFrame.h"
#include "engine/res/SpriteFrameCache.h"
#include "engine/res/Texture.h"
#include "engine/res/TextureCache.h"

#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureDataManager.h"

#include "engine/layout/LayoutLoader.h"
#include "engine/layout/Timeline.h"

#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/Widget.h"

#include "engine/store/KeyValueStore.h"

#include "engine/audio/Audio.h"

#include "engine/host/HostActivity.h"
#include "engine/host/HostLog.h"
#include "engine/host/PIMShake.h"
#include "engine/host/PimLuaGeneralFunction.h"
#include "engine/host/PimStudioData.h"
#include "engine/host/PimVideo.h"
#include "engine/host/PimWater.h"
#include "engine/host/SDKIRate.h"

#include "engine/backend/AudioDevice.h"
#include "engine/backend/ImageDecoder.h"
#include "engine/backend/RenderDevice.h"
