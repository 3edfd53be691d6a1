#pragma once
// The data files an engine start-up loads, for test game folders: the scene's named textures (the white one for untextured
// 2D drawing), the bitmap fonts the World takes at start-up (and any other font's bags on asking),
// the engine-drawn cursor's bag and the bags a game session takes. The test font's characters are plain boxes of known size, so
// that a test can tell where the layout put them.

#include <cstdint>
#include <string>
#include <vector>

struct WindowLayoutFile;

class TempFolder;

// Every character from 32 on is 8 pixels wide and 16 high on a 1024 x 768 target screen; the
// space leaves its box empty, the full stop is a 4-pixel square near the bottom (x 2..5, y 11..14),
// the others fill their box but for a clear column on the left. Characters below 32 are empty
// frames of no width. The character c lies in the cell (c % 16, c / 16) of 16 pixels.
constexpr int32_t kTestGlyphWidth = 8;
constexpr int32_t kTestGlyphHeight = 16;
constexpr float kTestGlyphScreenWidth = float(kTestGlyphWidth) / 1024.0f;
constexpr float kTestGlyphScreenHeight = float(kTestGlyphHeight) / 768.0f;

// The test font's 256 x 256 picture (16 x 16 cells of 16 pixels) and its bag text.
std::vector<uint32_t> TestFontPicture();
std::string TestFontBagText();
// The bags "<bitmap font name>_<width>.imb" of the five width classes over the test font.
void WriteTestFontBags(const TempFolder& folder, const std::string& bitmapFontName);
// The textures the scene loads when it is made; a game folder without one of them ends the program.
inline constexpr const char* kSceneTextureNames[] = {"ParticlesTexture", "LightsTexture", "LensFlare",
                                                     "CutEarth",         "Lightning",     "CloudGlow",
                                                     "TextureForTestsWhite", "TerritoryMarker", "TrackTexture"};
// A 16 x 16 texture "<folder>/<name>_A.tga" in one colour (ARGB).
void WritePlainTexture(const TempFolder& folder, const std::string& name, uint32_t argb,
                       const std::string& directory = "data/2D");
// The sky models and the selection marker the scene loads, into "<directory>/".
void WriteSkyModels(const TempFolder& folder, const std::string& directory = "data/3D");
// The scene's named textures and models, the bags of the World's start-up fonts, "MouseCursor.imb" and the bags a game
// session takes.
void WriteEngineContent(const TempFolder& folder);
// The layout as the game folder's "data/2D/<name>".
void WriteLayoutFile(const TempFolder& folder, const char* name, const WindowLayoutFile& layout);
