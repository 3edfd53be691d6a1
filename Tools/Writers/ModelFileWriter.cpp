/*
 * Serialises groups of meshes and point sets into the bytes of a model file, in one forward pass.
 * Every list is preceded by its count, taken from the vector itself, so counts and data agree as
 * long as they fit their fields. The version changes only the number stored and whether a group's
 * origin is written.
 */
#include "Writers/ModelFileWriter.h"

#include <cstring>

namespace {

void PutU32(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(char((value >> (8 * i)) & 0xFF));
}

void PutU16(std::string& out, uint16_t value)
{
    out.push_back(char(value & 0xFF));
    out.push_back(char(value >> 8));
}

void PutFloat(std::string& out, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    PutU32(out, bits);
}

void PutPoint(std::string& out, const FilePoint& p)
{
    PutFloat(out, p.x);
    PutFloat(out, p.depth);
    PutFloat(out, p.height);
}

} // namespace

std::string WriteModelFile(uint16_t version, const std::vector<FileGroup>& groups)
{
    std::string out = "3DVF";
    PutU16(out, version);
    // The count has 16 bits, so 65,536 groups would be stored as 0.
    PutU16(out, uint16_t(groups.size()));
    for (const FileGroup& group : groups) {
        PutU32(out, 0);
        // One count covers both kinds, and the meshes must come first, as in the loops below.
        PutU32(out, uint32_t(group.meshes.size() + group.pointSets.size()));
        if (version >= 3)
            PutPoint(out, group.origin);
        for (const FileMesh& mesh : group.meshes) {
            PutU32(out, mesh.tag);
            PutU32(out, uint32_t(mesh.points.size()));
            PutU32(out, uint32_t(mesh.triangles.size()));
            for (const FilePoint& p : mesh.points)
                PutPoint(out, p);
            // A triangle takes 76 bytes: 12 of corners, 36 of normals, 24 of texture coordinates
            // and 4 extra.
            for (const FileTriangle& t : mesh.triangles) {
                for (uint32_t corner : t.corners)
                    PutU32(out, corner);
                for (const FilePoint& n : t.normals)
                    PutPoint(out, n);
                for (const auto& uv : t.uv) {
                    PutFloat(out, uv[0]);
                    PutFloat(out, uv[1]);
                }
                out.append(reinterpret_cast<const char*>(t.extra), 4);
            }
        }
        for (const FilePointSet& set : group.pointSets) {
            PutU32(out, set.tag);
            PutU32(out, uint32_t(set.points.size()));
            // This zero stands where a mesh has its triangle count.
            PutU32(out, 0);
            PutU32(out, set.valueA);
            PutU32(out, set.valueB);
            for (float c : set.color)
                PutFloat(out, c);
            for (const FilePoint& p : set.points)
                PutPoint(out, p);
        }
    }
    return out;
}
