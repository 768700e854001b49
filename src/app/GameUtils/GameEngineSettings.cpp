#include "GameUtils/GameEngineSettings.h"

#include "GameUtils/GameConfig.h"

engine::EngineSettings gameEngineSettings() {
  engine::EngineSettings s;
  s.applicationName = "tangram-road";
  // Written into every save file; changing it would make existing saves unreadable.
  s.saveFormat = "tangram-road-store";
  s.windowTitle = "Tangram Road";
  s.windowIcon = "res/icon/tangram-road.svg";
  s.waterUnit = static_cast<float>(GRIDWIDTH);
  s.videoEndGlobal = "openTheLogoEndLayer";
  return s;
}
