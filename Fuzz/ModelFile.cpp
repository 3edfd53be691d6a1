// The `.3dv` model reader over fuzzed bytes, as the resource cache hands it a file's bytes from the
// packs. A model that reads holds only meshes whose corners name their own points, or point sets;
// one that does not keeps nothing. Releasing it leaves no mesh behind in the mesh list.
#include "Engine/Scene/Model.h"

#include "Support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 22))
        return -1;
    Model model;
    if (!model.ReadFromBytes(data, int32_t(size))) {
        FUZZ_CHECK(model.groups == nullptr && model.groupCount == 0);
        FUZZ_CHECK(gptMeshList == nullptr);
        return 0;
    }
    for (int32_t g = 0; g < model.groupCount; ++g) {
        const ModelGroup& group = model.groups[g];
        FUZZ_CHECK(!(group.meshes && group.pointSets));
        FUZZ_CHECK(group.elementCount >= 0);
        for (int32_t m = 0; group.meshes && m < group.elementCount; ++m) {
            const ModelMesh& mesh = group.meshes[m];
            FUZZ_CHECK(mesh.pointCount >= 0 && mesh.triangleCount >= 0);
            FUZZ_CHECK(mesh.pointCount == 0 || mesh.points != nullptr);
            FUZZ_CHECK(mesh.triangleCount == 0 || mesh.triangles != nullptr);
            for (int32_t t = 0; t < mesh.triangleCount; ++t) {
                for (uint32_t corner : mesh.triangles[t].corners)
                    FUZZ_CHECK(corner < uint32_t(mesh.pointCount));
            }
        }
        for (int32_t s = 0; group.pointSets && s < group.elementCount; ++s) {
            const ModelPointSet& set = group.pointSets[s];
            FUZZ_CHECK(set.pointCount >= 0 && (set.pointCount == 0 || set.points != nullptr));
        }
    }
    InvalidateMeshCaches();
    model.Release();
    FUZZ_CHECK(gptMeshList == nullptr);
    return 0;
}
