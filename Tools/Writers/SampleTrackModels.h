#pragma once
// The models that hang on the sample game's track pieces, "Data\3D\<name>": the end caps of
// single and of double track ("TrackCapST_Cap.3dv", "TrackCapDT_Cap.3dv") and the catenary masts
// of both sides for single and double track ("LCatenaryST_body.3dv" and the like),
// with the "Infrastructure" texture they are drawn with.

#include <string>
#include <utility>
#include <vector>

// Names and bytes of the models.
std::vector<std::pair<std::string, std::string>> SampleTrackModelFiles();
// Writes them and their texture into "Data\3D\" of the working directory; false on failure.
bool WriteSampleTrackModels();
