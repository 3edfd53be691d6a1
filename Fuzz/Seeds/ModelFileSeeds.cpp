/*
 * Describes small models as groups of meshes and point sets and has WriteModelFile turn them into
 * bytes. Some damage is put into the description before writing, the rest into the finished bytes.
 */
#include "Seeds/Seeds.h"

#include "Writers/ModelFileWriter.h"

namespace {

// Two triangles share the edge from point 0 to point 2. The valid corner numbers are 0 to 3, so
// the corner 4 set in ModelFileSeeds is the first one out of range.
FileMesh Quad(float size)
{
    FileMesh mesh;
    mesh.points = {{0, 0, 0}, {size, 0, 0}, {size, size, 0}, {0, size, size}};
    mesh.triangles = {FileTriangle{{0, 1, 2}}, FileTriangle{{0, 2, 3}}};
    return mesh;
}

} // namespace

SeedSet ModelFileSeeds()
{
    FileGroup levels;
    levels.origin = {1, 2, 3};
    levels.meshes = {Quad(10), Quad(5)};
    FileGroup lights;
    FilePointSet set;
    set.points = {{1, 1, 1}, {2, 2, 2}};
    set.color[1] = 0.5f;
    lights.pointSets = {set};
    FileGroup empty;

    FileGroup badCorner;
    badCorner.meshes = {Quad(1)};
    badCorner.meshes[0].triangles[1].corners[2] = 4;

    const std::string good = WriteModelFile(3, {levels, lights, empty});
    // For the group count, bytes 6 and 7 become FF 7F, which is 32767 read low byte first, while
    // the file still holds three groups.
    return {
        {"levels-and-lights", good},
        {"version-2-without-origin", WriteModelFile(2, {levels})},
        {"no-groups", WriteModelFile(3, {})},
        {"damaged-magic", "3DVX" + good.substr(4)},
        {"damaged-corner-beyond-points", WriteModelFile(3, {badCorner})},
        {"damaged-group-count", good.substr(0, 6) + std::string("\xff\x7f", 2) + good.substr(8)},
        {"damaged-truncated", Truncated(good, good.size() - 5)},
    };
}
