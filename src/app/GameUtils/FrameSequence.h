#pragma once
// The frame animations of the givers and puzzles: the pictures "<stem>_<n>.png" for n
// from `from` to `to`, each shown `delay` seconds, played once, the last one staying.
#include <string_view>

#include <engine/action/Animate.h>
#include <engine/base/Types.h>

engine::Ptr<engine::Animate> frameSequence(std::string_view stem, int from, int to, engine::Seconds delay);
