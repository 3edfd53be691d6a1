#pragma once
// The map labels' marker models of the sample game folder: "Marker01" (a plain label's, seen in
// the map editor) and "Marker11" (a shown label's), "Data\3D\<name>_Body.3dv"; the map
// particle objects' "Marker04", seen in the map editor; and the cities' "Marker09".

#include <string>
#include <utility>
#include <vector>

// Names (with "_Body.3dv") and bytes of the models.
std::vector<std::pair<std::string, std::string>> SampleMarkerFiles();
// Writes them with their textures ("<name>_A.tga") into "Data\3D\" of the working directory (the
// game folder); false on failure.
bool WriteSampleMarkers();
// Writes the cities' marker model and its texture into the folder (relative to the working
// directory); false on failure.
bool WriteCityMarkerFiles(const std::string& folder);
