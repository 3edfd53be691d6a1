#pragma once
// The models of the sample game folder ("data\3D\"): the selection pointer that every click puts
// above the selected object (with the upgrade ring it carries over upgraded objects), the
// tutorial's two other arrows ("pointer2", "pointer3"), and a
// windmill whose blades the game clock turns: its body, its blade part and its animation file;
// with the textures they name ("<name>_A.tga"). Apart from them, the scene's sky and selection
// marker ("Data\3D\").

#include "Engine/Render/SkyTextures.h"

#include <cstdint>
#include <string>
#include <vector>

struct SampleModelFile {
    std::string name;
    std::string bytes;
};

// The windmill's type name, its blade part and the blades' turn in degrees each 15 game minutes.
inline constexpr const char* kWindmillType = "Windmill";
inline constexpr const char* kWindmillBladePart = "Windmill_Anim1.3dv";
inline constexpr float kWindmillBladeDegreesPerStep = 6.0f;

// A light's model: one point (a glow) or two (a beam from the first towards the second) with the
// colour (c0..c3, alpha first), the glow size in value a and the two cone angles in whole degrees
// in the low and high halves of value b.
struct FilePoint;
std::string LightModel(const std::vector<FilePoint>& points, const float colour[4], float size, int32_t angle1,
                       int32_t angle2);
// The sample lights: "Light_Glow.3dv" and "Light_Beam.3dv".
inline constexpr const char* kSampleGlowModel = "Light_Glow.3dv";
inline constexpr const char* kSampleBeamModel = "Light_Beam.3dv";

std::vector<SampleModelFile> SampleModelFiles();
// The sky the scene loads (clouds, dome, sun, moon, stars) and its selection marker, within the
// sky's 6,000 vertices together, with the pictures of the dome, the clouds, the sun and the moon
// ("<name>_A.tga" of the names the scene gives them).
std::vector<SampleModelFile> SkyModelFiles();

// Writes the models and their textures into "data\3D\" of the working directory (the game folder),
// through the program's own file layer; false when a file cannot be written.
bool WriteSampleModels();
// Writes the sky models and their pictures into "Data\3D\" of the working directory, beside the other 3D content of
// the game folder; false when a file cannot be written.
bool WriteSkyModels();
// A small plain texture "data\3D\<name>_A.tga" in the colour (ARGB); false when it cannot be
// written. The folder must exist.
bool WriteSampleTexture(const std::string& name, uint32_t argb, const std::string& folder = "Data\\3D");

// The flying vehicles' and the drivable tank's sample content: "data\Other\AirplaneTypes.txt"
// with the types goose, Biplane, PropellerSmall, PropellerBig and JetSmall, their body, part and
// control-axis models, and the "TigerTank" parts with their textures.
std::string SampleAirplaneTypesText();
std::vector<SampleModelFile> SampleFlyerModelFiles();
std::vector<SampleModelFile> SampleTankModelFiles();
// Writes them into the working directory (the game folder); false when a file cannot be written.
bool WriteSampleVehicles();
