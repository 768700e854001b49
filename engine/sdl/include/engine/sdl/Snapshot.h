#pragma once
// Drawing the engine's scenes through the SDL device, for the window and for PNG
// snapshots at design size (software renderer on a surface: byte-stable, no display).
#include <filesystem>

namespace engine {
class RenderDevice;
class Scene;
}  // namespace engine

namespace engine::sdl {

// Draws what the director shows now (the scene, and a transition's veil) into a
// device whose target is the design area.
void drawRunningScene(RenderDevice& device);
// Draws one scene (and nothing else) over black.
void drawScene(const Scene& scene, RenderDevice& device);

// Writes what the director shows now as a PNG at design size.
bool screenshotRunningScene(const std::filesystem::path& file);

// Lets HeadlessApp::snapshotPng draw through this back end. A test that takes
// snapshots calls this once; engine_core itself never draws files.
void installHeadlessSnapshotter();

}  // namespace engine::sdl
