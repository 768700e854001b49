// The touchables of scene 500.
#include "GameData/TouchRecordBuild.h"
#include "GameUtils/GameEnum.h"

TouchSceneTables touchScene500Tables() { return {}; }
