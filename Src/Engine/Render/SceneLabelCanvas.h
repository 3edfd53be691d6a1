#pragma once
// The canvas the world objects draw their labels on: points projected by the scene's current
// camera, text through the fonts and icons as image frames, both into the 2D queue the overlay
// pass draws.

class LabelCanvas;

// The engine main object's scene's canvas (Scene::GetLabelCanvas), null while there is no scene.
LabelCanvas* GetSceneLabelCanvas();
