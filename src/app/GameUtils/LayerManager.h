#pragma once
// The ways into play and the zoom of the landscape: the loading screen laid over the
// running scene, the new play scene on a fresh registry, and the camera zoom towards a
// point of the play scene.

// Lays a new loading screen (LoadingLayer) on the running scene at z 0, above the
// other children of z 0; the loading screen calls openGameScene once the pictures of
// the stored "curScene" are in. Stores nothing: the caller stored the level to play.
// Nothing when no scene runs.
void openTheLogoEndLayer();

// Makes the registry anew (the current scene, level and spirit count read from the
// store again), builds a new play scene on it and fades to it through black in 1.5 s.
void openGameScene();

// Zooms the landscape container of the play scene to 1.8 over 0.75 s, moving the given
// point towards the screen's centre, then back to scale 1 and its place in 0.25 s. Does
// nothing without a play scene.
void CameraMove(float pointx, float pointy);

// Puts a new start screen in a new scene named "start" that replaces the running one,
// with a fade of fadeSeconds when it is above 0 (the first scene when none runs).
void openStartScreen(double fadeSeconds = 0);

// Puts a new level map in a new scene that replaces the running one at once (the first
// scene when none runs). The start screen's map button opens it.
void openLevelMap();

// The road into play through the host's pre-level video: "curScene" and "curLevel" are
// stored and flushed, the costume of the scene is loaded, and the video is laid on a new
// layer over the running scene; its end calls openTheLogoEndLayer. Nothing is laid when
// no scene runs.
void startLevelVideo(int scene, int level);

// Registers openTheLogoEndLayer under its name for the host, which calls it when the
// pre-level video has ended.
void registerEntryGlobals();

// Swaps the walker's costume data for a scene about to be played: the Christmas
// costume in scene 500, the stored costume elsewhere; the other one is unloaded.
void loadCostumeForScene(int scene);
