// The touchables of scene 3.
#include "GameData/TouchRecordBuild.h"
#include "GameUtils/GameEnum.h"

TouchSceneTables touchScene3Tables() { return {}; }
