#pragma once
// The world object of the game side: a ModelInstance made from a type name (its model "%1_Body.3dv"
// and texture by that name unless a body file and a texture are given), placed on the terrain by
// map tile, saved and loaded with the game, clicked and hovered. Cities, rail vehicle models,
// flying vehicles, map labels, particle objects and track structures derive from it, and so do
// the animated objects. Clicking an object selects it and sets the one selection pointer (an
// animated "pointer" model) above it. Main thread only.

#include "Engine/Scene/ModelInstance.h"

#include <cstdint>

class AnimatedObject3D;
struct EconomyZone;

class GameObject3D : public ModelInstance {
public:
    // The longest saved name a load takes, its zero included.
    static constexpr int32_t kMaxSavedNameLength = 256;

    GameObject3D();
    // ConstructWithModel: the empty object, then Create.
    GameObject3D(const char* typeName, const char* bodyFile, const char* textureName, float tileX, float tileY,
                 int32_t noGround);
    // Runs Destroy (again, when the owner already did), then the root's release.
    ~GameObject3D() override;

    int32_t IsInteractive() override { return 1; }

    // The saved form; each returns the bytes it read or wrote, and a load -1 when the stream ends
    // early or holds a name longer than kMaxSavedNameLength.
    virtual int32_t Load(int32_t slot);
    virtual int32_t Save(int32_t slot);
    // Position x, y, z, then pitch, yaw, roll, as 6 floats (24 bytes).
    virtual int32_t LoadTransform(int32_t slot);
    virtual int32_t SaveTransform(int32_t slot);
    // On the World's ground at the tile, raised by the offset.
    virtual void PlaceOnGround(float tileX, float tileY, float heightOffset);
    virtual void SetColorPacked(uint32_t rgb);
    virtual void SetColorRgb(int32_t r, int32_t g, int32_t b);
    // Selects the object: a click sound and a new selection pointer above it.
    virtual void OnClick();
    virtual void OnHover();
    virtual void OnHoverEnd();
    // The current mesh's highest point above its origin; 0 without a model.
    virtual float GetModelHeight();
    virtual int32_t IsRailCar();
    virtual int32_t IsStationBuilding();

    // Forgets the names (without freeing them), the scratch and bob words, and resets the root.
    void ResetFields();
    // Makes the object of the type: model, texture, level 0, pickable, the size clamp of the known
    // track structure models, and its place at the tile unless a tile is exactly -1.
    void Create(const char* typeName, const char* bodyFile, const char* textureName, float tileX, float tileY,
                int32_t noGround);
    // Stops the camera following the object, releases it, leaves the hover and the selection
    // (destroying the pointer of a selected object) and frees the names. Safe to run twice.
    void Destroy();
    void PlaceAtTile(float tileX, float tileY, float y);
    // y := the World's ground height under the object + offset.
    void DropToGround(float offset);
    float GetHeading() const;
    void SetHeading(float yaw);
    float GetPitch() const;
    // The position in tiles (x × (1/92), z × (1/92)), not truncated.
    float GetTileX() const;
    float GetTileY() const;
    // The world map's economy zone under the object, or null.
    EconomyZone* GetRegionCell() const;
    bool IsSelected() const;
    // Load, then forgets the selection without destroying anything (a loaded game starts without).
    int32_t LoadAndForgetSelection(int32_t slot);
    int32_t SaveVirtual(int32_t slot);

    const char* GetTypeName() const { return mTypeName; }
    const char* GetBodyFile() const { return mBodyFile; }
    const char* GetTextureName() const { return mTextureName; }

    int32_t scratch[7] = {};     // the derived classes' own words
    float bobRate = 0.0f;        // the bobbing of animated objects and the pointer
    float bobDirection = 0.0f;
    int32_t bobLastTime = 0;

protected:
    void FreeNames();

    char* mTypeName = nullptr;
    char* mBodyFile = nullptr;    // null: "%1_Body.3dv" of the type name
    char* mTextureName = nullptr; // null: the type name
};

// The selected object and the pointer above it (null when nothing is selected).
extern GameObject3D* gptSelectedObject;
extern AnimatedObject3D* gptSelectionPointer;

// Clears the selection and destroys the pointer.
void RemoveSelectionPointer();
