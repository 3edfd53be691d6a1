#pragma once
// The names of the textures the scene gives its sky models (each "<name>_A" beside the models).

inline constexpr const char* kDomeTexture = "Dome";
inline constexpr const char* kCloudsTexture = "Clouds";
inline constexpr const char* kSunTexture = "Sun";
inline constexpr const char* kMoonTexture = "Moon";
