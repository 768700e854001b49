// The touchables of scene 2.
#include "GameData/TouchRecordBuild.h"
#include "GameUtils/GameEnum.h"

TouchSceneTables touchScene2Tables() { return {}; }
