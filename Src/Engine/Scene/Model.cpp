// The `.3dv` reader and the release of a model's groups.
#include "Engine/Scene/Model.h"

#include "Engine/Core/Memory.h"
#include "Engine/Scene/FilledArray.h"

#include <cmath>
#include <cstring>

PtrList* gptMeshList = nullptr;

namespace {

// File record sizes.
constexpr int64_t kFileHeaderSize = 8;
constexpr int64_t kGroupHeaderSize = 8;
constexpr int64_t kMeshHeaderSize = 12;
constexpr int64_t kPointSize = 12;
constexpr int64_t kTriangleSize = 76;
constexpr int64_t kPointSetHeaderSize = 36;
// A group's kind is read from the first 12 bytes of its first element.
constexpr int64_t kKindPeekSize = 12;

// Reads the bytes of a model file front to back; every read is checked against what is left.
struct ByteCursor {
    const uint8_t* data;
    int64_t size;
    int64_t position;

    int64_t Remaining() const { return size - position; }

    // Takes all of the bytes or none: on failure neither the position nor the output changes.
    // Comparing with what remains, instead of adding to the position, keeps a large count from
    // overflowing the test.
    bool Take(void* out, int64_t count)
    {
        if (count < 0 || Remaining() < count)
            return false;
        std::memcpy(out, data + position, size_t(count));
        position += count;
        return true;
    }

    bool TakeU32(uint32_t& value)
    {
        uint8_t b[4];
        if (!Take(b, 4))
            return false;
        // Built byte by byte, so the little-endian file value comes out the same on any host.
        value = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        return true;
    }

    bool TakeFloat(float& value)
    {
        uint32_t bits;
        if (!TakeU32(bits))
            return false;
        std::memcpy(&value, &bits, 4);
        return true;
    }

    // A coordinate triple in file order (x, depth, height), returned as (x, height, depth).
    bool TakeTriple(float out[3])
    {
        // The file order 1, 2, 3 is stored as {1, 3, 2}. The && chain keeps the reads in file
        // order and stops at the first short one.
        return TakeFloat(out[0]) && TakeFloat(out[2]) && TakeFloat(out[1]);
    }
};

void EnterMeshList(ModelMesh& mesh)
{
    if (!gptMeshList)
        gptMeshList = CreateObject<PtrList>();
    // The node is kept in the mesh so that LeaveMeshList can remove it without a search. It is
    // null when the list could not be made, and LeaveMeshList then skips the mesh.
    mesh.listNode = gptMeshList ? gptMeshList->Append(&mesh) : nullptr;
}

void LeaveMeshList(ModelMesh& mesh)
{
    if (!mesh.listNode || !gptMeshList)
        return;
    gptMeshList->RemoveNode(mesh.listNode);
    mesh.listNode = nullptr;
    // The last mesh takes the list with it, and EnterMeshList makes a new one when a mesh is next
    // read.
    if (gptMeshList->IsEmpty())
        DestroyObject(gptMeshList);
}

// Half the length of the vector the size metric takes per triangle, from its corners (x, height,
// depth). Both terms of each component that pair corner 1 with corner 2 are added, so this is not
// the cross product of two edges.
float SizeContribution(const ModelPoint& p0, const ModelPoint& p1, const ModelPoint& p2)
{
    // With p0 at the origin and p1 = p2 = (1, 0, 1), cy is 2 and the result 1, where a true
    // triangle area would be 0. Replacing this with a cross product would change every size metric
    // and so the choice of level of detail.
    float cx = p0.y * p1.z - p0.y * p2.z - p1.y * p0.z + p1.y * p2.z + p2.y * p0.z + p2.y * p1.z;
    float cy = p1.x * p0.z - p2.x * p0.z - p0.x * p1.z + p2.x * p1.z + p1.x * p2.z + p0.x * p2.z;
    float cz = p0.x * p1.y - p0.x * p2.y - p1.x * p0.y + p1.x * p2.y + p2.x * p0.y + p2.x * p1.y;
    return 0.5f * std::sqrt(cx * cx + cy * cy + cz * cz);
}

// Fills one mesh and may stop halfway. On false, what was allocated stays in the mesh, and
// ReadFromBytes frees it by releasing the whole model.
bool ReadMesh(ModelMesh& mesh, ByteCursor& in, const float origin[3])
{
    EnterMeshList(mesh);
    mesh.flags = 0;
    uint32_t tag, pointCount, triangleCount;
    if (!in.TakeU32(tag) || !in.TakeU32(pointCount) || !in.TakeU32(triangleCount))
        return false;
    mesh.facingKey = -1;
    mesh.rendererKeys[0] = mesh.rendererKeys[1] = -1;
    mesh.derivedCopy = nullptr;
    // Both counts must fit into the bytes that are left before anything is allocated.
    if (int64_t(pointCount) * kPointSize + int64_t(triangleCount) * kTriangleSize > in.Remaining())
        return false;

    if (pointCount > 0) {
        // The check above covers every later read of this mesh, which is why the Take results in
        // the loops are not tested. For example, 10 points and 4 triangles need 10 * 12 + 4 * 76 =
        // 424 bytes.
        mesh.points = AllocateFilled<ModelPoint>(pointCount);
        if (!mesh.points)
            return false;
    }
    mesh.pointCount = int32_t(pointCount);
    float radiusSq = 0.0f;
    for (uint32_t i = 0; i < pointCount; ++i) {
        float p[3] = {0.0f, 0.0f, 0.0f};
        in.TakeTriple(p);
        for (int axis = 0; axis < 3; ++axis) {
            p[axis] -= origin[axis];
            // The box and maxHeight are not set before this loop, so they grow from the values
            // AllocateFilled left in the mesh.
            if (p[axis] < mesh.boundsMin[axis])
                mesh.boundsMin[axis] = p[axis];
            if (p[axis] > mesh.boundsMax[axis])
                mesh.boundsMax[axis] = p[axis];
        }
        mesh.points[i] = {p[0], p[1], p[2]};
        float distanceSq = p[0] * p[0] + p[1] * p[1] + p[2] * p[2];
        if (distanceSq > radiusSq)
            radiusSq = distanceSq;
        if (p[1] > mesh.maxHeight)
            mesh.maxHeight = p[1];
    }
    mesh.radius = std::sqrt(radiusSq);
    // The diagonal of the box is kept squared, as the size metric uses it in that form.
    float dx = mesh.boundsMax[0] - mesh.boundsMin[0];
    float dy = mesh.boundsMax[1] - mesh.boundsMin[1];
    float dz = mesh.boundsMax[2] - mesh.boundsMin[2];
    float diagonalSq = dx * dx + dy * dy + dz * dz;

    // A mesh without triangles is valid: its triangle array stays null and its metric is 0.
    // Returning here also avoids dividing by a zero count below.
    if (triangleCount == 0) {
        mesh.sizeMetric = 0.0f;
        return true;
    }
    mesh.triangles = AllocateFilled<ModelTriangle>(triangleCount);
    if (!mesh.triangles)
        return false;
    mesh.triangleCount = int32_t(triangleCount);
    float sum = 0.0f;
    for (uint32_t t = 0; t < triangleCount; ++t) {
        ModelTriangle& triangle = mesh.triangles[t];
        for (uint32_t& corner : triangle.corners) {
            in.TakeU32(corner);
            // Checked before use because SizeContribution indexes the points with these corners. A
            // mesh that has triangles but no points fails here on its first corner.
            if (corner >= pointCount)
                return false;
        }
        for (float* normal : triangle.normals) {
            in.TakeTriple(normal);
            float length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
            // A normal shorter than 0.001 stays as read, since dividing by a length near zero
            // would give huge or undefined components.
            if (length >= 0.001f)
                for (int axis = 0; axis < 3; ++axis)
                    normal[axis] /= length;
        }
        for (float* uv : triangle.uv) {
            in.TakeFloat(uv[0]);
            in.TakeFloat(uv[1]);
        }
        in.Take(triangle.extra, 4);
        sum += SizeContribution(mesh.points[triangle.corners[0]], mesh.points[triangle.corners[1]],
                                mesh.points[triangle.corners[2]]);
    }
    // Mean contribution per triangle plus the squared box diagonal, times ten. A mean of 0.5 in a
    // box of 1 by 2 by 2 gives (0.5 + 9) * 10 = 95.
    mesh.sizeMetric = (sum / float(triangleCount) + diagonalSq) * 10.0f;
    return true;
}

// A colour component × 255 truncated to a byte; values outside 0..1 (and NaN) are held to it.
uint32_t ColorByte(float component)
{
    float scaled = component * 255.0f;
    // Written as a negated test so that NaN, which fails every comparison, also ends as 0.
    if (!(scaled > 0.0f))
        return 0;
    // The upper limit is tested before the cast, because converting a float outside the range of
    // the integer type is undefined. A component of 0.5 gives 127.5 and so 127.
    return scaled >= 255.0f ? 255u : uint32_t(scaled);
}

bool ReadPointSet(ModelPointSet& set, ByteCursor& in)
{
    uint32_t tag, pointCount, unused;
    // These five words and the four colour floats after them make up the 36 bytes of
    // kPointSetHeaderSize.
    if (!in.TakeU32(tag) || !in.TakeU32(pointCount) || !in.TakeU32(unused) || !in.TakeU32(set.valueA) ||
        !in.TakeU32(set.valueB))
        return false;
    for (float& component : set.color)
        if (!in.TakeFloat(component))
            return false;
    // The first component lands in the top byte: (1, 0.5, 0, 1) packs to 0xFF7F00FF.
    set.packedColor = ColorByte(set.color[0]) << 24 | ColorByte(set.color[1]) << 16 | ColorByte(set.color[2]) << 8 |
                      ColorByte(set.color[3]);
    if (int64_t(pointCount) * kPointSize > in.Remaining())
        return false;
    if (pointCount > 0) {
        set.points = AllocateFilled<ModelPoint>(pointCount);
        if (!set.points)
            return false;
    }
    set.pointCount = int32_t(pointCount);
    for (uint32_t i = 0; i < pointCount; ++i) {
        float p[3] = {0.0f, 0.0f, 0.0f};
        in.TakeTriple(p);
        set.points[i] = {p[0], p[1], p[2]};
    }
    return true;
}

// Reads the group header, then picks the element type from the first element. The element count is
// stored as soon as the array exists, so that Release reaches every element when a later one
// fails.
bool ReadGroup(ModelGroup& group, ByteCursor& in, uint16_t version)
{
    uint32_t unused, elementCount;
    if (!in.TakeU32(unused) || !in.TakeU32(elementCount))
        return false;
    float origin[3] = {0.0f, 0.0f, 0.0f};
    // The origin is in the file only from version 3 on. Reading it for an older file would eat the
    // first 12 bytes of the first element.
    if (version >= 3 && !in.TakeTriple(origin))
        return false;
    group.originX = origin[0];
    group.originY = origin[1];
    group.originZ = origin[2];
    // Must come before the peek below: an empty group at the end of the file has no bytes left to
    // look at.
    if (elementCount == 0)
        return true;
    if (in.Remaining() < kKindPeekSize)
        return false;

    // Looks without moving the cursor. The byte belongs to the first element's tag, which ReadMesh
    // or ReadPointSet still has to read.
    uint8_t kind = in.data[in.position];
    if (kind == 'I') {
        // A lower bound by headers alone, so a damaged count is refused before it leads to a huge
        // allocation.
        if (int64_t(elementCount) * kMeshHeaderSize > in.Remaining())
            return false;
        group.meshes = AllocateFilled<ModelMesh>(elementCount);
        if (!group.meshes)
            return false;
        group.elementCount = int32_t(elementCount);
        for (uint32_t i = 0; i < elementCount; ++i)
            if (!ReadMesh(group.meshes[i], in, origin))
                return false;
    } else if (kind == 'L') {
        if (int64_t(elementCount) * kPointSetHeaderSize > in.Remaining())
            return false;
        group.pointSets = AllocateFilled<ModelPointSet>(elementCount);
        if (!group.pointSets)
            return false;
        group.elementCount = int32_t(elementCount);
        for (uint32_t i = 0; i < elementCount; ++i)
            if (!ReadPointSet(group.pointSets[i], in))
                return false;
    }
    // Any other first byte: the group has no elements, and its bytes belong to what follows.
    return true;
}

} // namespace

void ModelGroup::Release()
{
    if (meshes) {
        for (int32_t i = 0; i < elementCount; ++i) {
            ModelMesh& mesh = meshes[i];
            FreeAndNull(mesh.triangles);
            // The mesh leaves the shared list before its array is freed, because the list node
            // points into that array.
            LeaveMeshList(mesh);
            FreeAndNull(mesh.points);
            FreeAndNull(mesh.derivedCopy);
        }
        FreeAndNull(meshes);
    }
    if (pointSets) {
        for (int32_t i = 0; i < elementCount; ++i)
            FreeAndNull(pointSets[i].points);
        FreeAndNull(pointSets);
    }
    elementCount = 0;
}

Model::~Model()
{
    Release();
}

void Model::Release()
{
    if (groups) {
        for (int32_t i = 0; i < groupCount; ++i)
            groups[i].Release();
        FreeAndNull(groups);
    }
    groupCount = 0;
}

// Replaces whatever the model held before. Null data counts as zero bytes and fails on the header.
// Bytes left over after the last group are ignored.
bool Model::ReadFromBytes(const uint8_t* data, int32_t size)
{
    Release();
    ByteCursor in{data, data ? int64_t(size) : 0, 0};
    uint8_t header[kFileHeaderSize];
    if (!in.Take(header, kFileHeaderSize) || std::memcmp(header, "3DVF", 4) != 0)
        return false;
    uint16_t version = uint16_t(header[4] | header[5] << 8);
    uint16_t count = uint16_t(header[6] | header[7] << 8);
    // Every group needs at least its header.
    if (int64_t(count) * kGroupHeaderSize > in.Remaining())
        return false;
    if (count > 0) {
        groups = AllocateFilled<ModelGroup>(count);
        if (!groups)
            return false;
    }
    // Set before the groups are read, so that Release after a failure covers all of them,
    // including those not reached.
    groupCount = count;
    for (int32_t i = 0; i < count; ++i) {
        if (!ReadGroup(groups[i], in, version)) {
            Release();
            return false;
        }
    }
    return true;
}

// Walks the shared list, so it reaches meshes without knowing their models. The derived copies are
// left in place; only the keys are reset.
void InvalidateMeshCaches()
{
    if (!gptMeshList)
        return;
    for (PtrList::Node* node = gptMeshList->HeadNode(); node; node = node->next) {
        auto* mesh = static_cast<ModelMesh*>(node->item);
        mesh->facingKey = -1;
        mesh->rendererKeys[0] = mesh->rendererKeys[1] = -1;
    }
}
