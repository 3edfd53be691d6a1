#pragma once
// The engine settings block, the content of "data\configuration\engine.cfg": 484 bytes,
// little-endian, written and read byte for byte. The offsets are part of the file format, so the
// fields sit at their byte offsets without alignment. Fields described as reserved are kept with
// their defaults for the renderer that reads them.

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct EngineSettings {
    int32_t screenWidth;               // 0
    int32_t screenHeight;              // 4
    int32_t colourBits;                // 8: 16 or 32
    uint8_t fullscreen;                // 12
    int32_t textShadows;               // 13: interface text drawn again, offset and black, under itself
    uint8_t reserved17;                // 17
    int32_t disableTextureCompression; // 18: interface and world
    uint8_t unused22;                  // 22
    uint8_t reserved23;                // 23
    uint8_t showVideoMemory;           // 24
    uint8_t drawPolygonLines;          // 25
    uint8_t showTextureChanges;        // 26
    uint8_t perspectiveCorrection;     // 27
    uint8_t backFaceCulling;           // 28
    uint8_t zBuffer;                   // 29
    uint8_t rendererDetailSwitch;      // 30: anisotropic filtering; cleared by every detail preset
    uint8_t forceVertexFog;            // 31: fog per vertex (else per pixel)
    uint8_t linearFog;                 // 32: linear fog, else exponential squared
    uint8_t alphaBlending;             // 33
    uint8_t lightShading;              // 34: lighting
    uint8_t gouraudShading;            // 35
    uint8_t antialiasing;              // 36: scene antialiasing requested
    float rendererDetailValue;         // 37: mip-map bias, 0 or 0.5, cleared by every detail preset
    int32_t rendererQuality;           // 41: mip-mapping 0..2: none, point, linear
    uint8_t bumpMapping;               // 45: dot-product-3 blending
    uint8_t distanceFog;               // 46: fog
    float gamma;                       // 47
    uint8_t showTrackMidpoints;        // 51
    int32_t lodInformation;            // 52: 0 none, 1 basic, 2 advanced
    int32_t objectLodOverride;         // 56: -1 off, 0..4 forces that level
    int32_t videoMemoryOverride;       // 60: index into the memory table, 0 off
    int32_t availableMemoryOverride;   // 64: index, 0 off
    int32_t textureMemoryOverride;     // 68: index, 0 off
    uint8_t singleBackBuffer;          // 72: one back buffer in full screen (set by the renderer)
    float fieldOfView;                 // 73: radians; the view factor of the projection's top
    uint8_t invertZoom;                // 77
    uint8_t allowLowCamera;            // 78
    int32_t textureCompression;        // 79: 0 by the hardware, 1 always, 2 never
    int32_t highestMipLevel;           // 83: 0 decide, 1..5 load only the 1st..5th biggest
    uint8_t drawLand;                  // 87
    uint8_t drawSky;                   // 88
    uint8_t drawClouds;                // 89
    uint8_t highDetailClouds;          // 90
    uint8_t drawObjects;               // 91
    uint8_t drawCutEarth;              // 92
    uint8_t drawTrees;                 // 93
    uint8_t drawParticles;             // 94
    uint8_t rendererDrawSwitch;        // 95
    uint8_t drawRivers;                // 96
    uint8_t terrainDetailSwitch;       // 97: set by detail channel 3 (on above level 8)
    uint8_t reserved98;                // 98
    uint8_t drawTrack;                 // 99
    uint8_t detailFlag;                // 100: written by detail channel 12
    uint8_t objectShadowMaps;          // 101: detail channel 10
    uint8_t treeShadowMaps;            // 102: detail channel 10
    uint8_t fillRateRequest;           // 103: the first scene measures the fill rate and auto-configures
    float hardwareSpeedScore;          // 104: the measured fill rate; kept across developer resets
    int32_t timeOfDay;                 // 108: seconds
    float soundVolume;                 // 112: 0..1
    float musicVolume;                 // 116: 0..1
    float voiceVolume;                 // 120: 0..1
    int32_t soundProvider;             // 124: 3D sound provider index
    int32_t speakerType;               // 128: 99 = the provider's default
    int32_t defaultRefresh;            // 132: use the adapter's default refresh rate
    int32_t postMusicNames;            // 136: name each new music track in the message ticker
    int32_t simpleFrameRateMonitor;    // 140
    int32_t jpegMapFormat;             // 144
    int32_t singleSavedGameFile;       // 148
    int32_t screenshotFormat;          // 152: 0 TGA, 1 JPEG
    int32_t jpegQuality;               // 156
    int32_t compressMaps;              // 160
    int32_t compressSavedGames;        // 164
    int32_t exactNumbers;              // 168: never abbreviate numbers
    int32_t textureClass;              // 172: 0..2
    int32_t capturedCursor;            // 176: system cursor captured by the window
    int32_t engineCursor;              // 180: engine-drawn cursor with the exclusive mouse
    int32_t cardQuirk;                 // 184: set by graphics auto-configuration
    uint8_t unused188[296];            // 188..483
};
#pragma pack(pop)

static_assert(sizeof(EngineSettings) == 484);
static_assert(offsetof(EngineSettings, textShadows) == 13);
static_assert(offsetof(EngineSettings, disableTextureCompression) == 18);
static_assert(offsetof(EngineSettings, rendererDetailValue) == 37);
static_assert(offsetof(EngineSettings, rendererQuality) == 41);
static_assert(offsetof(EngineSettings, gamma) == 47);
static_assert(offsetof(EngineSettings, lodInformation) == 52);
static_assert(offsetof(EngineSettings, fieldOfView) == 73);
static_assert(offsetof(EngineSettings, textureCompression) == 79);
static_assert(offsetof(EngineSettings, drawLand) == 87);
static_assert(offsetof(EngineSettings, fillRateRequest) == 103);
static_assert(offsetof(EngineSettings, hardwareSpeedScore) == 104);
static_assert(offsetof(EngineSettings, soundVolume) == 112);
static_assert(offsetof(EngineSettings, soundProvider) == 124);
static_assert(offsetof(EngineSettings, jpegQuality) == 156);
static_assert(offsetof(EngineSettings, textureClass) == 172);
static_assert(offsetof(EngineSettings, cardQuirk) == 184);
static_assert(offsetof(EngineSettings, unused188) == 188);

// "engine.cfg": int32 version, the block, then 492 zero bytes (980 bytes in all).
constexpr int32_t kEngineSettingsVersion = 1051;
constexpr int32_t kEngineSettingsTrailer = 492;
constexpr const char* kEngineSettingsFile = "data\\configuration\\engine.cfg";

// The engine settings preset of the command line (-S): 0 none, 1..4 the small presets, 9 the normal
// defaults. While it is set the file is not read; it applies once.
extern int32_t giEngineSettingsPreset;

// Fills the block with the defaults of the preset and kind (0 normal, 1 and 2 developer kinds).
// The hardware speed score survives the developer kinds.
void ResetEngineSettings(EngineSettings& settings, int32_t preset, int32_t kind);

// Puts every field that indexes a table or selects among a fixed set of choices back into its
// range, so that a damaged file cannot make the engine index beyond a table.
void ClampEngineSettings(EngineSettings& settings);

// The texture memory figures of the World with the overrides of the settings applied: the total,
// the free and the interface share, from the device's figures at start and now. Never negative.
int32_t TotalTextureMemory(const EngineSettings& settings, int32_t atStart);
int32_t FreeTextureMemory(const EngineSettings& settings, int32_t atStart, int32_t now);
int32_t InterfaceTextureMemory(const EngineSettings& settings, int32_t atStart);

// Bytes of an index of the memory table of the three memory overrides (0: 0, 1: 1 MB ... 9: 64 MB);
// an index outside the table counts as 0.
int32_t MemoryTableBytes(int32_t index);
