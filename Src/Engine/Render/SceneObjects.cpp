// The object pass: the world objects of the visible chunks, nearest chunks first, each tested
// against the view, given its level of detail and its triangles copied into the object vertex
// buffer, then drawn grouped by texture; and the pick candidates the pointer's ray hits.
#include "Engine/Render/Scene.h"

#include "Engine/Core/MatrixStack.h"
#include "Engine/Core/TickClock.h"
#include "Engine/Core/VectorMath.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/SceneTables.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Scene/MeshVertex.h"
#include "Engine/Scene/Model.h"
#include "Engine/Scene/ModelInstance.h"
#include "Engine/Scene/OrbitCamera.h"
#include "Engine/Shell/World.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kNearObjectUnits = 368.0f; // within 4 cells on both axes no view test

// The pass's state while it walks the chunks.
struct ObjectWalk {
    Scene& scene;
    Renderer& renderer;
    MeshVertex* vertices;   // the locked object vertex buffer, null until the first object
    int32_t write;          // the next free vertex
    bool rayValid;
    bool shadow;            // into the shadow texture: no picking, emitters or glows
    Vector3 rayOrigin;
    Vector3 rayDirection;
};

void DrawQueued(ObjectWalk& walk)
{
    Scene& scene = walk.scene;
    Renderer& r = walk.renderer;
    if (walk.vertices) {
        r.UnlockObjectVertices();
        walk.vertices = nullptr;
    }
    if (scene.objectDrawCount == 0)
        return;
    // Texture by texture, each bound once; the order within a texture is the walk's.
    std::stable_sort(scene.objectDraws, scene.objectDraws + scene.objectDrawCount,
                     [](const Scene::ObjectDraw& a, const Scene::ObjectDraw& b) { return a.texture < b.texture; });
    r.BindObjectStream();
    // The shadow texture takes no glows: a glowing mesh would pass the alpha test everywhere.
    const bool glowing = r.IsGlowStageOn() && !walk.shadow;
    bool textureMoved = false; // the last mesh drawn had a texture transform of its own
    for (int32_t i = 0; i < scene.objectDrawCount; ++i) {
        const Scene::ObjectDraw& d = scene.objectDraws[i];
        r.SetTexture(0, d.texture);
        r.SetWorldFromObject(*d.object);
        // An animated texture (a tank's running tracks) slides its coordinates; the next mesh
        // without one draws them as they are.
        float u = 0.0f, v = 0.0f, uScale = 1.0f, vScale = 1.0f;
        if (d.object->GetTextureTransform(u, v, uScale, vScale)) {
            r.SetTextureMatrix(u, v, uScale, vScale);
            textureMoved = true;
        } else if (textureMoved) {
            r.SetTextureMatrix(0.0f, 0.0f, 0.0f, 0.0f);
            textureMoved = false;
        }
        const uint32_t colour = d.object->GetColor() & 0xFFFFFFu;
        const uint32_t alpha = d.object->GetOpacity() >> 24;
        const bool tinted = colour != ModelInstance::kNeutralColor;
        if (tinted || alpha < 255) {
            r.SetTextureFactor((alpha << 24) | (tinted ? colour : 0xFFFFFFu));
            r.SetColorStage(0, kGfxArgTexture, tinted ? int32_t(kGfxOpModulate) : r.GetTextureColourOp(),
                            int32_t(tinted ? kGfxArgFactor : kGfxArgCurrent), 1);
        } else {
            r.SetColorStage(0, kGfxArgTexture, r.GetTextureColourOp(), kGfxArgCurrent, 1);
        }
        if (alpha < 255) {
            r.AlphaBlendDefault();
            r.SetAlphaStage(0, kGfxArgTexture, kGfxOpModulate, kGfxArgFactor, 1);
        } else {
            r.AlphaBlendOff();
            r.SetAlphaStage(0, kGfxArgTexture, kGfxOpModulate, kGfxArgCurrent, 1);
        }
        // By night an opaque untinted mesh glows where its texture is clear; a tinted or
        // translucent one takes the texture factor for itself, so the glow stage is off for it.
        const bool glow = glowing && !tinted && alpha == 255;
        if (glow)
            r.ApplyGlowStage();
        else if (glowing)
            r.SetColorStage(1, kGfxArgTexture, kGfxOpDisable, kGfxArgCurrent, 1);
        r.DrawTriangles(d.first, d.first + d.count);
    }
    if (textureMoved)
        r.SetTextureMatrix(0.0f, 0.0f, 0.0f, 0.0f);
    if (glowing) {
        r.SetColorStage(1, kGfxArgTexture, kGfxOpDisable, kGfxArgCurrent, 1);
        r.SetAlphaStage(1, kGfxArgTexture, kGfxOpDisable, kGfxArgCurrent, 1);
    }
    r.AlphaBlendOff();
    scene.objectDrawCount = 0;
}

void DrawObject(ObjectWalk& walk, ModelInstance* object, bool topLevel, int32_t parentLevel)
{
    Scene& scene = walk.scene;
    Renderer& r = walk.renderer;
    if (!object || object->IsHidden())
        return;
    // The shadow texture and the reflection hold only the objects flagged for the secondary pass.
    if ((walk.shadow || scene.reflectionFrame) && !(object->GetFlags() & ModelInstance::kFlagSecondaryPass))
        return;
    float x, y, z;
    object->GetPosition(x, y, z);
    int32_t level = parentLevel;
    if (topLevel) {
        if (object->GetModel()) {
            const float dx = scene.eye[0] - x, dz = scene.eye[2] - z;
            if (std::fabs(dx) > kNearObjectUnits || std::fabs(dz) > kNearObjectUnits) {
                const float d = dx * scene.viewDirection[0] + (scene.eye[1] - y) * scene.viewDirection[1] +
                                dz * scene.viewDirection[2];
                // Behind the eye (the view direction points from the target to the eye).
                if (d < 0.0f)
                    return;
                const ModelMesh* mesh = object->GetCurrentMesh();
                const float size = mesh ? mesh->radius : 0.0f;
                const float bound = d > 8.0f ? 1.0f + size / (d - 8.0f) : 8.0f;
                if (!r.IsPointInView(x, y, z, bound, scene.objectFarFactor, nullptr))
                    return;
            }
        } else if (!r.IsPointInView(x, y, z, 1.0f, scene.objectFarFactor, nullptr)) {
            return;
        }
        MatrixStack* stack = r.GetMatrixStack();
        if (stack) {
            stack->LoadIdentity();
            object->ComputeWorldMatrices(*stack);
        }
        object->OnDraw(GetTickMs());
        if (object->GetModel()) {
            level = object->SelectLod(scene.eye[0] - x, scene.eye[1] - y, scene.eye[2] - z);
        }
        ++scene.objectsDrawn;
    }
    const ModelMesh* mesh = object->GetCurrentMesh();
    if (object->GetModel() && mesh && mesh->triangleCount > 0) {
        const int32_t need = 3 * mesh->triangleCount;
        if (need <= Scene::kObjectVertexLimit) {
            // A mesh that does not fit behind what is queued has the queue drawn first.
            if (walk.write + need > Scene::kObjectVertexLimit || scene.objectDrawCount >= Scene::kMaxObjectDraws) {
                DrawQueued(walk);
                walk.write = 0;
            }
            if (!walk.vertices)
                walk.vertices = static_cast<MeshVertex*>(r.LockObjectVertexRange(walk.write, Scene::kObjectVertexLimit));
            if (walk.vertices) {
                const bool candidate = walk.rayValid && (object->GetFlags() & ModelInstance::kFlagPickable) &&
                                       DistancePointToRay(walk.rayOrigin, walk.rayDirection, Vector3{x, y, z}) <
                                           std::max(mesh->radius, 1.0f);
                int32_t written = 0;
                const bool hit = object->GatherTriangles(&written, walk.vertices, candidate ? &walk.rayOrigin : nullptr,
                                                         candidate ? &walk.rayDirection : nullptr);
                if (hit) {
                    const float ex = scene.eye[0] - x, ey = scene.eye[1] - y, ez = scene.eye[2] - z;
                    scene.AddPickCandidate(object, std::sqrt(ex * ex + ey * ey + ez * ez));
                }
                scene.objectDraws[scene.objectDrawCount++] = {object, object->GetTexture(), walk.write, written};
                walk.vertices += written;
                walk.write += written;
            }
        }
    }
    if (!walk.shadow) {
        scene.CollectEmitters(object);
        scene.CollectLightGlows(object);
    }
    if (PtrList* children = object->GetChildren()) {
        children->Rewind();
        while (auto* child = static_cast<ModelInstance*>(children->Next()))
            DrawObject(walk, child, false, level);
    }
}

} // namespace

void Scene::AddPickCandidate(ModelInstance* object, float distance)
{
    if (pickCandidateCount < kMaxPickCandidates) {
        pickCandidates[pickCandidateCount++] = {object, distance};
        return;
    }
    // Full: the new one takes the place of the farthest when it is nearer.
    int32_t farthest = 0;
    for (int32_t i = 1; i < pickCandidateCount; ++i)
        if (pickCandidates[i].distance >= pickCandidates[farthest].distance)
            farthest = i;
    if (distance < pickCandidates[farthest].distance) {
        for (int32_t i = farthest; i + 1 < pickCandidateCount; ++i)
            pickCandidates[i] = pickCandidates[i + 1];
        pickCandidates[pickCandidateCount - 1] = {object, distance};
    }
}

ModelInstance* Scene::ChoosePickedObject() const
{
    ModelInstance* picked = nullptr;
    float best = 0.0f;
    for (int32_t i = 0; i < pickCandidateCount; ++i) {
        if (!picked || pickCandidates[i].distance <= best) {
            picked = pickCandidates[i].object;
            best = pickCandidates[i].distance;
        }
    }
    return picked;
}

void Scene::ForgetPickedObject(const ModelInstance* object)
{
    if (objectUnderPointer == object)
        objectUnderPointer = nullptr;
    int32_t kept = 0;
    for (int32_t i = 0; i < pickCandidateCount; ++i)
        if (pickCandidates[i].object != object)
            pickCandidates[kept++] = pickCandidates[i];
    pickCandidateCount = kept;
}

PtrList::Node* Scene::AddTickObject(ModelInstance* object)
{
    return object ? tickObjects.Append(object) : nullptr;
}

void Scene::RemoveTickObject(PtrList::Node* node)
{
    tickObjects.RemoveNode(node);
}

void Scene::TickObjects()
{
    tickObjects.Rewind();
    while (auto* object = static_cast<ModelInstance*>(tickObjects.Next()))
        object->Tick();
}

void Scene::DrawObjects(OrbitCamera* camera, Ground* ground, int32_t mode)
{
    const bool shadow = mode == 1;
    objectsDrawn = 0;
    objectDrawCount = 0;
    pickCandidateCount = 0;
    if (!renderer || !ground || !camera || !objectDraws)
        return;
    if (gptWorld && !gptWorld->Settings().drawObjects)
        return;
    // The labels of objects that always show theirs, wherever the objects stand in view.
    const bool labels = !shadow && !reflectionFrame;
    if (labels) {
        if (PtrList* labelled = ground->GetLabelList()) {
            labelled->Rewind();
            while (auto* object = static_cast<ModelInstance*>(labelled->Next())) {
                float x, y, z;
                object->GetPosition(x, y, z);
                if (renderer->IsPointInView(x, y, z, 1.0f, 1.0f, nullptr))
                    object->DrawLabel();
            }
        }
    }
    if (eye[1] > lodHeightLimit)
        return;
    const int32_t distance = ground->GetObjectDrawDistance();
    ObjectWalk walk{*this, *renderer, nullptr, 0, false, shadow, {}, {}};
    bool first = true;
    for (int32_t p = 0; p < visiblePatchCount; ++p) {
        const VisiblePatch& patch = visiblePatches[p];
        if (CellDistance(patch.column * 16 + 8 - cameraCellX, patch.row * 16 + 8 - cameraCellZ) > distance)
            break;
        PtrList* objects = ground->GetChunkObjects(patch.column, patch.row);
        if (!objects)
            continue;
        objects->Rewind();
        while (auto* object = static_cast<ModelInstance*>(objects->Next())) {
            if (first) {
                first = false;
                walk.rayOrigin = Vector3{eye[0], eye[1], eye[2]};
                renderer->ScreenRayDirection(2.0f * mouseX - 1.0f, 1.0f - 2.0f * mouseY, walk.rayDirection,
                                             walk.rayOrigin);
                const float length = Vec3Length(walk.rayDirection);
                walk.rayValid = length > 0.0f && !shadow;
                if (walk.rayValid)
                    walk.rayDirection = Vec3Normalize(walk.rayDirection);
                renderer->BindObjectStream();
                renderer->SetMaterial(1);
                // Both faces in the mirror of a reflection frame.
                if (reflectionFrame || shadow)
                    renderer->CullNone();
                else
                    renderer->CullCounterClockwise();
                renderer->AlphaTestOn(63);
            }
            DrawObject(walk, object, true, 0);
            if (labels && (object->GetFlags() & ModelInstance::kFlagLabelWithObject))
                object->DrawLabel();
        }
    }
    DrawQueued(walk);
    if (!shadow)
        objectUnderPointer = ChoosePickedObject();
    if (!first) {
        renderer->ResetWorld();
        renderer->AlphaTestOff();
        renderer->SetColorStage(0, kGfxArgTexture, renderer->GetTextureColourOp(), kGfxArgCurrent, 1);
        renderer->SetAlphaStage(0, kGfxArgTexture, kGfxOpModulate, kGfxArgCurrent, 1);
    }
}
