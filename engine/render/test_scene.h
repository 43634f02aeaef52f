#pragma once

#include <string>

namespace engine {

class Runtime;

// A fixed scene that exercises every kind of drawing: shapes with strokes, a rotated, a
// mirrored and a tinted picture, texts with æøå, a clipping container, a masked scroll view
// and alpha down a group. Its pictures are generated into `scratchDir`. Used to look at the
// renderer and by the screenshot tests.
void buildTestScene(Runtime& runtime, const std::string& scratchDir);

}  // namespace engine
