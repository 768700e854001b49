#pragma once
// Everything of the platform layer in one include.
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/base/Types.h"

#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include "engine/action/Action.h"
#include "engine/action/ActionManager.h"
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

#include "engine/res/FileUtils.h"
#include "engine/store/KeyValueStore.h"
