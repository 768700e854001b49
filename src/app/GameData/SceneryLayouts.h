#pragma once
// The screens of the background strips come from the scenery lists under res/layouts/
// (named by "layouts/scenery.index"): each strip screen "<strip><scene>-<n>" is one
// screen of a scenery file, turned into a layout by the platform's scenery provider.
// The checker holds the screens to what the strips and their node scan rely on.
#include <string>
#include <vector>

namespace engine {
class SceneryLibrary;
}

// The index of the scenery files, found through the search folders.
inline constexpr const char* kSceneryIndex = "layouts/scenery.index";

// Width every strip screen must have: one design width.
inline constexpr float kStripScreenWidth = 1334;

// Lets the layout loader build strip screens from the scenery lists. Call once after the
// search folders are set.
void installSceneryLayouts();

// The user-data texts the node scan of the strips files, in the scan's order.
const std::vector<std::string>& layoutUserDataTexts();

// Whether a screen's items obey the strips' rules. One message per fault, each naming the
// file, line, screen and node: a read error of the file, a screen not one design width
// wide, a picture that is neither a resource nor known to the placeholder manifest, a
// user-data text the node scan does not know, a touchable ("istouch") or lamp
// ("TouchLight") whose name is not "Touch%d_%d_%d" or "Light%d_%d_%d", or two nodes of a
// screen with one such name.
std::vector<std::string> checkScenery(const engine::SceneryLibrary& library);

// Whether a picture is a resource file or drawn by a rule of the placeholder manifest (the
// manifest's default drawing does not count).
bool pictureKnown(const std::string& picture);

// Parses "Touch%d_%d_%d" (or, with prefix "Light", a lamp's name) into scene, level and
// number; false when the name has another form.
bool parseTouchName(const std::string& name, const std::string& prefix, int& scene, int& level,
                    int& number);
