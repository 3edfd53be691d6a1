#pragma once
// The trees of the sample game folder: "data\TreeTypes\TreeTypes.txt" with three sizes of every
// family the tree kinds name, a small model "<name>_Body.3dv" for each line, and the
// "Trees" and "Stumps" textures of the terrain ("Data\2D\").

#include <string>
#include <utility>
#include <vector>

// The model names of the sample tree types file, in file order.
std::vector<std::string> SampleTreeNames();
// The text of the sample tree types file.
std::string SampleTreeTypesText();
// The tree types file and its models for a test's game folder (the models in "data/3D/" beside
// the sample models): paths below the game folder (with slashes) and bytes.
std::vector<std::pair<std::string, std::string>> SampleTreeFiles();
// Writes the tree types file alone into the working directory (the game folder); false on failure.
bool WriteSampleTreeTypes();
// Writes the tree types file, its models ("Data\3D\") and the two textures; false on failure.
bool WriteSampleTrees();
