#include "Writers/SampleModels.h"

#include "Engine/Render/ImageFiles.h"
#include "Engine/Scene/AnimationBlock.h"
#include "Platform/Os/Os.h"
#include "Writers/AnimationFileWriter.h"
#include "Writers/GameFileWriter.h"
#include "Writers/ModelFileWriter.h"
#include "Writers/SampleNoise.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iterator>

namespace {

FilePoint At(float x, float height, float depth)
{
    return {x, depth, height};
}

// Both faces of the quad a, b, c, d (points of the mesh by index).
void AddQuad(FileMesh& mesh, uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    mesh.triangles.push_back(FileTriangle{{a, b, c}});
    mesh.triangles.push_back(FileTriangle{{a, c, d}});
    mesh.triangles.push_back(FileTriangle{{a, c, b}});
    mesh.triangles.push_back(FileTriangle{{a, d, c}});
}

void AddTriangle(FileMesh& mesh, uint32_t a, uint32_t b, uint32_t c)
{
    mesh.triangles.push_back(FileTriangle{{a, b, c}});
    mesh.triangles.push_back(FileTriangle{{a, c, b}});
}

std::string OneMeshModel(const FileMesh& mesh, FilePoint origin = {0, 0, 0})
{
    FileGroup group;
    group.origin = origin;
    group.meshes = {mesh};
    return WriteModelFile(3, {group});
}

// A downward arrow, its tip at the origin, 44 units high.
std::string PointerBody()
{
    FileMesh mesh;
    mesh.points = {At(0, 0, 0), At(-12, 24, 0), At(12, 24, 0), At(0, 24, -12), At(0, 24, 12),
                   At(-4, 24, 0), At(4, 24, 0), At(4, 44, 0), At(-4, 44, 0)};
    AddTriangle(mesh, 0, 1, 2);
    AddTriangle(mesh, 0, 3, 4);
    AddQuad(mesh, 5, 6, 7, 8);
    return OneMeshModel(mesh);
}

// A flat square ring around the pointer's tip.
std::string PointerUpgrade()
{
    FileMesh mesh;
    mesh.points = {At(-20, 2, -20), At(20, 2, -20), At(20, 2, 20), At(-20, 2, 20),
                   At(-14, 2, -14), At(14, 2, -14), At(14, 2, 14), At(-14, 2, 14)};
    for (uint32_t side = 0; side < 4; ++side)
        AddQuad(mesh, side, (side + 1) % 4, 4 + (side + 1) % 4, 4 + side);
    return OneMeshModel(mesh);
}

// A tower narrowing from 40 to 20 units across, 70 high, with a pointed roof; a coarser second
// level without the roof.
std::string WindmillBody()
{
    FileMesh fine;
    fine.points = {At(-20, 0, -20), At(20, 0, -20), At(20, 0, 20), At(-20, 0, 20),
                   At(-10, 70, -10), At(10, 70, -10), At(10, 70, 10), At(-10, 70, 10), At(0, 86, 0)};
    for (uint32_t side = 0; side < 4; ++side) {
        AddQuad(fine, side, (side + 1) % 4, 4 + (side + 1) % 4, 4 + side);
        AddTriangle(fine, 4 + side, 4 + (side + 1) % 4, 8);
    }
    FileMesh coarse;
    coarse.points = {At(-20, 0, 0), At(20, 0, 0), At(0, 80, 0)};
    AddTriangle(coarse, 0, 1, 2);
    FileGroup group;
    group.meshes = {fine, coarse};
    return WriteModelFile(3, {group});
}

// Four sails in the plane in front of the tower, around the hub at height 62.
std::string WindmillBlades()
{
    const float hubHeight = 62.0f, hubDepth = -13.0f;
    FileMesh mesh;
    mesh.points.push_back(At(0, hubHeight, hubDepth));
    const float arms[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (const auto& arm : arms) {
        const float sideX = -arm[1] * 5.0f, sideY = arm[0] * 5.0f;
        const uint32_t first = uint32_t(mesh.points.size());
        mesh.points.push_back(At(arm[0] * 6.0f, hubHeight + arm[1] * 6.0f, hubDepth));
        mesh.points.push_back(At(arm[0] * 40.0f, hubHeight + arm[1] * 40.0f, hubDepth));
        mesh.points.push_back(At(arm[0] * 40.0f + sideX, hubHeight + arm[1] * 40.0f + sideY, hubDepth));
        mesh.points.push_back(At(arm[0] * 6.0f + sideX, hubHeight + arm[1] * 6.0f + sideY, hubDepth));
        AddQuad(mesh, first, first + 1, first + 2, first + 3);
        AddTriangle(mesh, 0, first, first + 3);
    }
    return OneMeshModel(mesh, At(0, hubHeight, hubDepth));
}

// The sails turn about their hub (roll) by a step every 15 minutes of the game clock.
std::string WindmillAnimation()
{
    const uint32_t blades = AnimationPartKey(kWindmillBladePart);
    FileAnimationBinding binding;
    binding.part = blades;
    binding.flags = kBindingClockDriven;
    FileAnimationTrack turn;
    turn.part = blades;
    turn.rotation.speed[0] = kWindmillBladeDegreesPerStep;
    turn.secondaryPassWord = 1;
    return WriteAnimationFile({binding}, {turn});
}

// The sky's sphere around the eye, seen from inside: `segments` quads around, `rings` from the
// nadir to the zenith, `radius` wide, `height` up to the zenith and `depth` down to the nadir. Its
// texture runs once around, and from the zenith (v 0) through the horizon (v 0.5) to the nadir
// (v 1), so the sky shows beyond the map's edge too.
FileMesh DomeMesh(float radius, float height, float depth, int32_t segments, int32_t rings)
{
    constexpr float kHalfPi = 1.5707963f;
    FileMesh mesh;
    for (int32_t ring = 0; ring <= rings; ++ring) {
        const float a = kHalfPi - float(ring) / float(rings) * 2.0f * kHalfPi;
        const float up = a >= 0.0f ? height * std::sin(a) : depth * std::sin(a);
        for (int32_t s = 0; s <= segments; ++s) {
            const float b = float(s) / float(segments) * 6.2831853f;
            mesh.points.push_back(At(radius * std::cos(a) * std::cos(b), up, radius * std::cos(a) * std::sin(b)));
        }
    }
    const uint32_t row = uint32_t(segments + 1);
    for (uint32_t ring = 0; ring < uint32_t(rings); ++ring) {
        for (uint32_t s = 0; s < uint32_t(segments); ++s) {
            const uint32_t a = ring * row + s, b = a + 1, c = a + row + 1, d = a + row;
            const float u0 = float(s) / float(segments), u1 = float(s + 1) / float(segments);
            const float v0 = float(ring) / float(rings), v1 = float(ring + 1) / float(rings);
            FileTriangle first{{a, b, c}};
            first.uv[0][0] = u0, first.uv[0][1] = v0, first.uv[1][0] = u1, first.uv[1][1] = v0;
            first.uv[2][0] = u1, first.uv[2][1] = v1;
            FileTriangle second{{a, c, d}};
            second.uv[0][0] = u0, second.uv[0][1] = v0, second.uv[1][0] = u1, second.uv[1][1] = v1;
            second.uv[2][0] = u0, second.uv[2][1] = v1;
            mesh.triangles.push_back(first);
            mesh.triangles.push_back(second);
        }
    }
    return mesh;
}

uint32_t Argb(float a, float r, float g, float b)
{
    const auto byte = [](float v) { return uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
}

std::string TgaBytes(const std::vector<uint32_t>& argb, int32_t width, int32_t height)
{
    std::vector<uint8_t> bytes;
    EncodeTga(argb.data(), width, height, true, bytes);
    return std::string(bytes.begin(), bytes.end());
}

// The dome's picture, from the zenith (top row) to the nadir: the scene lays it over the fog
// colour of the hour twice over, so mid grey is the fog colour itself. Deep blue overhead, paling
// quickly toward a thin band of the fog's own colour at the horizon, where the fogged terrain
// meets it, and below it a haze deepening to blue again, which shows beyond the map's edge.
std::string DomePicture()
{
    struct Stop {
        float v, r, g, b;
    };
    static constexpr Stop kStops[] = {{0.0f, 0.14f, 0.27f, 0.56f}, {0.3f, 0.2f, 0.33f, 0.56f},
                                      {0.46f, 0.3f, 0.4f, 0.55f},  {0.5f, 0.5f, 0.5f, 0.5f},
                                      {0.56f, 0.44f, 0.46f, 0.5f}, {1.0f, 0.3f, 0.37f, 0.5f}};
    constexpr int32_t kWidth = 4, kHeight = 128;
    std::vector<uint32_t> picture(size_t(kWidth) * kHeight);
    for (int32_t y = 0; y < kHeight; ++y) {
        const float v = float(y) / float(kHeight - 1);
        size_t k = 1;
        while (k + 1 < std::size(kStops) && kStops[k].v < v)
            ++k;
        const Stop& p = kStops[k - 1];
        const Stop& q = kStops[k];
        const float f = std::clamp((v - p.v) / (q.v - p.v), 0.0f, 1.0f);
        const uint32_t colour = Argb(1.0f, p.r + (q.r - p.r) * f, p.g + (q.g - p.g) * f, p.b + (q.b - p.b) * f);
        for (int32_t x = 0; x < kWidth; ++x)
            picture[size_t(y) * kWidth + size_t(x)] = colour;
    }
    return TgaBytes(picture, kWidth, kHeight);
}

// The clouds' picture, which the cloud sheet repeats: white heaps with clear sky between them
// (the scene doubles the grey and takes the alpha as the weather's cover).
std::string CloudPicture()
{
    constexpr int32_t kSide = 128;
    std::vector<uint32_t> picture(size_t(kSide) * kSide);
    for (int32_t y = 0; y < kSide; ++y) {
        for (int32_t x = 0; x < kSide; ++x) {
            const float n = float(0.6 * SampleNoise(x / 16.0, y / 16.0, 8, 31) + 0.4 * SampleNoise(x / 6.4, y / 6.4, 20, 32));
            const float cover = std::clamp((n - 0.45f) * 3.0f, 0.0f, 1.0f);
            const float grey = 0.44f + 0.06f * n;
            picture[size_t(y) * kSide + size_t(x)] = Argb(cover, grey, grey, grey + 0.01f);
        }
    }
    return TgaBytes(picture, kSide, kSide);
}

// A round disc in its square (the sun, the moon): the colour inside, clear outside.
std::string DiscPicture(float r, float g, float b)
{
    constexpr int32_t kSide = 32;
    std::vector<uint32_t> picture(size_t(kSide) * kSide);
    for (int32_t y = 0; y < kSide; ++y) {
        for (int32_t x = 0; x < kSide; ++x) {
            const float dx = (float(x) + 0.5f) / kSide - 0.5f, dy = (float(y) + 0.5f) / kSide - 0.5f;
            const bool inside = dx * dx + dy * dy <= 0.2f;
            picture[size_t(y) * kSide + size_t(x)] = inside ? Argb(1.0f, r, g, b) : 0u;
        }
    }
    return TgaBytes(picture, kSide, kSide);
}

// A flat square of side s facing the centre of the sky from `distance` away along the height axis
// (the sun and the moon, turned about the sky's centre by the time of day).
std::string SkyDisc(float s, float distance)
{
    FileMesh mesh;
    mesh.points = {At(-s, distance, -s), At(s, distance, -s), At(s, distance, s), At(-s, distance, s)};
    AddQuad(mesh, 0, 1, 2, 3);
    return OneMeshModel(mesh);
}

// Points on the sky sphere, spread by a fixed rule so that the file is the same every build.
std::string StarPoints()
{
    FileMesh mesh;
    uint32_t seed = 12345u;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return float((seed >> 8) & 0xFFFF) / 65535.0f;
    };
    for (int32_t i = 0; i < 400; ++i) {
        const float z = next() * 2.0f - 1.0f, angle = next() * 6.2831853f;
        const float across = std::sqrt(std::max(0.0f, 1.0f - z * z));
        mesh.points.push_back(At(6000.0f * across * std::cos(angle), 6000.0f * z, 6000.0f * across * std::sin(angle)));
    }
    return OneMeshModel(mesh);
}

// A wide flat sheet, its texture repeated four times across, seen from below and above.
std::string CloudSheet()
{
    FileMesh mesh;
    const float s = 40000.0f;
    mesh.points = {At(-s, 0, -s), At(s, 0, -s), At(s, 0, s), At(-s, 0, s)};
    const float uv[4][2] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    for (const auto& order : {std::array<uint32_t, 3>{0, 1, 2}, std::array<uint32_t, 3>{0, 2, 3},
                              std::array<uint32_t, 3>{0, 2, 1}, std::array<uint32_t, 3>{0, 3, 2}}) {
        FileTriangle t{{order[0], order[1], order[2]}};
        for (int32_t k = 0; k < 3; ++k)
            t.uv[k][0] = uv[order[size_t(k)]][0], t.uv[k][1] = uv[order[size_t(k)]][1];
        mesh.triangles.push_back(t);
    }
    return OneMeshModel(mesh);
}

// A flat ring marking a selected place on the ground, 60 units across.
std::string SelectionRing()
{
    FileMesh mesh;
    for (int32_t i = 0; i < 16; ++i) {
        const float a = float(i) / 16.0f * 6.2831853f;
        mesh.points.push_back(At(30.0f * std::cos(a), 1, 30.0f * std::sin(a)));
        mesh.points.push_back(At(24.0f * std::cos(a), 1, 24.0f * std::sin(a)));
    }
    for (uint32_t i = 0; i < 16; ++i) {
        const uint32_t n = (i + 1) % 16;
        AddQuad(mesh, 2 * i, 2 * n, 2 * n + 1, 2 * i + 1);
    }
    return OneMeshModel(mesh);
}

} // namespace

// A light's model: its points with the light's colour, the glow size in value a and the two cone
// angles in whole degrees in the halves of value b.
std::string LightModel(const std::vector<FilePoint>& points, const float colour[4], float size, int32_t angle1,
                       int32_t angle2)
{
    FilePointSet set;
    set.points = points;
    for (int32_t i = 0; i < 4; ++i)
        set.color[i] = colour[i];
    std::memcpy(&set.valueA, &size, sizeof size);
    set.valueB = uint32_t(angle1 & 0xFFFF) | uint32_t(angle2 & 0xFFFF) << 16;
    FileGroup group;
    group.pointSets = {set};
    return WriteModelFile(3, {group});
}

std::vector<SampleModelFile> SkyModelFiles()
{
    FileMesh dome = DomeMesh(8000.0f, 5000.0f, 3000.0f, 32, 16);
    return {
        {"Clouds_body.3dv", CloudSheet()},
        {"Dome_body.3dv", OneMeshModel(dome)},
        {"Sun_body.3dv", SkyDisc(300.0f, 7000.0f)},
        {"Moon_body.3dv", SkyDisc(200.0f, -7000.0f)},
        {"Stars_Body.3dv", StarPoints()},
        {"Selection_body.3dv", SelectionRing()},
        {std::string(kDomeTexture) + "_A.tga", DomePicture()},
        {std::string(kCloudsTexture) + "_A.tga", CloudPicture()},
        {std::string(kSunTexture) + "_A.tga", DiscPicture(0.5f, 0.49f, 0.42f)},
        {std::string(kMoonTexture) + "_A.tga", DiscPicture(0.44f, 0.45f, 0.48f)},
    };
}

std::vector<SampleModelFile> SampleModelFiles()
{
    static constexpr float kWarmLight[4] = {1.0f, 1.0f, 0.9f, 0.6f};
    return {
        {"pointer_Body.3dv", PointerBody()},
        {"pointer_Upgrade1.3dv", PointerUpgrade()},
        {"pointer2_Body.3dv", PointerBody()},
        {"pointer3_Body.3dv", PointerBody()},
        {"Windmill_Body.3dv", WindmillBody()},
        {kWindmillBladePart, WindmillBlades()},
        {"Windmill_Anim.3dv", WindmillAnimation()},
        {kSampleGlowModel, LightModel({{0, 0, 0}}, kWarmLight, 2.0f, 0, 0)},
        {kSampleBeamModel, LightModel({{0, 0, 0}, {0, 400, 0}}, kWarmLight, 2.0f, 15, 30)},
    };
}

bool WriteSampleTexture(const std::string& name, uint32_t argb, const std::string& folder)
{
    constexpr int32_t kSide = 4;
    uint32_t picture[kSide * kSide];
    for (int32_t i = 0; i < kSide * kSide; ++i)
        picture[i] = (i + i / kSide) % 2 ? argb : (argb & 0xFF000000u) | ((argb >> 1) & 0x7F7F7Fu);
    return WriteTgaFile((folder + "\\" + name + "_A.tga").c_str(), picture, kSide, kSide);
}

namespace {

bool WriteModelFiles(const std::vector<SampleModelFile>& files, const std::string& folder)
{
    for (const SampleModelFile& file : files) {
        if (!WriteGameFile(folder + "\\" + file.name, file.bytes))
            return false;
    }
    return true;
}

} // namespace

bool WriteSkyModels()
{
    return OsCreateFolders("Data\\3D") && WriteModelFiles(SkyModelFiles(), "Data\\3D");
}

bool WriteSampleModels()
{
    // Through the resolver, so that the models join the folder the packs scan (Data\3D in the
    // game folder, whatever case a test folder's own "data" has).
    if (!OsCreateFolders("Data\\3D") || !WriteModelFiles(SampleModelFiles(), "Data\\3D"))
        return false;
    return WriteSampleTexture("pointer", 0xFFFFD040u) && WriteSampleTexture("pointer2", 0xFF40D0FFu) &&
           WriteSampleTexture("pointer3", 0xFFFF6040u) && WriteSampleTexture(kWindmillType, 0xFFB09070u);
}

namespace {

// A closed box of half sizes (x, height, depth) around (cx, cy, cz).
FileMesh BoxMesh(float hx, float hy, float hz, float cx = 0, float cy = 0, float cz = 0)
{
    FileMesh mesh;
    for (int32_t i = 0; i < 8; ++i)
        mesh.points.push_back(At(cx + (i & 1 ? hx : -hx), cy + (i & 2 ? hy : -hy), cz + (i & 4 ? hz : -hz)));
    AddQuad(mesh, 0, 1, 3, 2);
    AddQuad(mesh, 4, 5, 7, 6);
    AddQuad(mesh, 0, 1, 5, 4);
    AddQuad(mesh, 2, 3, 7, 6);
    AddQuad(mesh, 0, 2, 6, 4);
    AddQuad(mesh, 1, 3, 7, 5);
    return mesh;
}

std::string Box(float hx, float hy, float hz, float cx = 0, float cy = 0, float cz = 0)
{
    return OneMeshModel(BoxMesh(hx, hy, hz, cx, cy, cz));
}

// An axis model: its first point is the direction (x, height, depth).
std::string AxisModel(float x, float height, float depth)
{
    FileMesh mesh;
    mesh.points = {At(x, height, depth), At(0, 0, 0), At(x * 0.5f + 0.1f, height * 0.5f, depth * 0.5f + 0.1f)};
    AddTriangle(mesh, 0, 1, 2);
    return OneMeshModel(mesh);
}

void AddAxes(std::vector<SampleModelFile>& files, const std::string& type)
{
    // Model space: x to the right, height up, depth to the tail (the vehicle flies towards -depth).
    files.push_back({type + "_Aileron.3dv", AxisModel(0, 0, 1)});
    files.push_back({type + "_Elevator.3dv", AxisModel(1, 0, 0)});
    files.push_back({type + "_Rudder.3dv", AxisModel(0, 1, 0)});
    files.push_back({type + "_Thrust.3dv", AxisModel(0, 0, 1)});
}

} // namespace

std::string SampleAirplaneTypesText()
{
    return "; name bird first last cruise clearance look-ahead drag lift throttle mass trim aileron elevator rudder\n"
           "goose          1 1800 2100  300 120 1500 0.02 1.0 10 1.0 0.0 1.0 1.0 1.0\n"
           "Biplane        0 1900 1945  600 200 3000 0.02 1.2 12 1.0 0.05 2.0 1.5 1.0\n"
           "PropellerSmall 0 1925 1990  800 250 4000 0.02 1.1 14 1.2 0.05 2.0 1.5 1.0\n"
           "PropellerBig   0 1935 2100 1200 300 5000 0.02 1.0 16 2.0 0.04 1.5 1.2 0.8\n"
           "JetSmall       0 1955 2100 2000 400 9000 0.01 0.9 20 1.5 0.03 2.5 2.0 1.2\n";
}

std::vector<SampleModelFile> SampleFlyerModelFiles()
{
    std::vector<SampleModelFile> files = {
        {"goose_Body.3dv", Box(2, 1.5f, 5)},
        {"goose_WingL1.3dv", Box(4, 0.2f, 2, -6, 0, 0)},
        {"goose_WingR1.3dv", Box(4, 0.2f, 2, 6, 0, 0)},
        {"goose_WingL2.3dv", Box(3, 0.2f, 1.5f, -13, 0, 0)},
        {"goose_WingR2.3dv", Box(3, 0.2f, 1.5f, 13, 0, 0)},
        {"Biplane_Body.3dv", Box(3, 3, 16)},
        {"Biplane_Prop1.3dv", Box(8, 0.5f, 0.5f, 0, 0, -17)},
        {"PropellerSmall_Body.3dv", Box(3, 3, 18)},
        {"PropellerSmall_Prop1.3dv", Box(7, 0.5f, 0.5f, 0, 0, -19)},
        {"PropellerBig_Body.3dv", Box(5, 5, 30)},
        {"PropellerBig_Prop1.3dv", Box(8, 0.5f, 0.5f, -14, 0, -10)},
        {"PropellerBig_Prop2.3dv", Box(8, 0.5f, 0.5f, 14, 0, -10)},
        {"JetSmall_Body.3dv", Box(4, 3, 26)},
    };
    for (const char* type : {"Biplane", "PropellerSmall", "PropellerBig", "JetSmall"})
        AddAxes(files, type);
    return files;
}

std::vector<SampleModelFile> SampleTankModelFiles()
{
    std::vector<SampleModelFile> files = {
        {"TigerTank_Body.3dv", Box(14, 6, 28, 0, 12, 0)},
        {"TigerTank_Turret.3dv", Box(9, 4, 11, 0, 22, 0)},
        {"TigerTank_Mantlet.3dv", Box(4, 3, 2, 0, 22, -12)},
        {"TigerTank_Cannon.3dv", Box(1, 1, 18, 0, 22, -30)},
        {"TigerTank_MuzzleFlash.3dv", Box(2, 2, 2, 0, 22, -49)},
        {"TigerTank_TrackR.3dv", Box(3, 6, 30, 15, 9, 0)},
        {"TigerTank_TrackL.3dv", Box(3, 6, 30, -15, 9, 0)},
        {"TigerTank_DriveWheelR.3dv", Box(2, 5, 5, 15, 8, -26)},
        {"TigerTank_DriveWheelL.3dv", Box(2, 5, 5, -15, 8, -26)},
        {"TigerTank_IdlerWheelR.3dv", Box(2, 4, 4, 15, 8, 26)},
        {"TigerTank_IdlerWheelL.3dv", Box(2, 4, 4, -15, 8, 26)},
    };
    for (int32_t n = 1; n <= 4; ++n) {
        const float depth = -18.0f + 12.0f * float(n - 1);
        files.push_back({"TigerTank_RoadWheelR" + std::to_string(n) + ".3dv", Box(2, 5, 5, 15, 6, depth)});
        files.push_back({"TigerTank_RoadWheelL" + std::to_string(n) + ".3dv", Box(2, 5, 5, -15, 6, depth)});
    }
    static constexpr float kFlash[4] = {1.0f, 1.0f, 0.8f, 0.4f};
    files.push_back({"TigerTank_MantletLight1.3dv", LightModel({At(0, 22, -50)}, kFlash, 6.0f, 0, 0)});
    return files;
}

bool WriteSampleVehicles()
{
    if (!OsCreateFolders("Data\\3D") || !WriteModelFiles(SampleFlyerModelFiles(), "Data\\3D") ||
        !WriteModelFiles(SampleTankModelFiles(), "Data\\3D"))
        return false;
    for (const char* type : {"goose", "Biplane", "PropellerSmall", "PropellerBig", "JetSmall", "TigerTank",
                             "TigerTank1"})
        if (!WriteSampleTexture(type, 0xFF8A8F70u))
            return false;
    const std::string types = SampleAirplaneTypesText();
    if (!OsCreateFolders("data\\Other"))
        return false;
    return WriteGameFile("data\\Other\\AirplaneTypes.txt", types);
}
