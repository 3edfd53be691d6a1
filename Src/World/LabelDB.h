#pragma once
// Map labels (gpdLabelDB): geographic names shown over the map as small marker objects. Each
// label is a 715-byte record of the collection, saved as it is held: a fixed 570-byte image where
// the marker object stands in memory (its live object is kept beside the record, by id), then
// the id, the kind (0 a plain label, seen only in the map editor) and the text, which a damaged
// file may leave without its terminator. Owned by the world map. Main thread only.

#include "Engine/Core/FlexArray.h"
#include "World/GameObject3D.h"

#include <cstddef>
#include <cstdint>
#include <map>

#pragma pack(push, 1)
struct LabelRecord {
    uint8_t objectImage[570]; // zero: the marker object lives beside the record
    int32_t id;
    uint8_t kind;
    uint8_t reserved[99];
    char text[41];
};
#pragma pack(pop)
static_assert(sizeof(LabelRecord) == 715);
static_assert(offsetof(LabelRecord, id) == 570);
static_assert(offsetof(LabelRecord, kind) == 574);
static_assert(offsetof(LabelRecord, text) == 674);

class LabelMarker : public GameObject3D {
public:
    static constexpr int32_t kTextLength = 40;
    // Clears the record's own part, takes the text (cut to 40 characters; empty for null) and the
    // kind, and stands on the ground at tile (x, y) with the marker model of its kind.
    void Init(LabelRecord* record, int32_t id, float tileX, float tileY, const char* text, int32_t kind);
    int32_t IsHidden() override;
    float GetLabelHeight() override;
    // The help text of a label, sticky, priority 3.
    void OnHover() override;
    void OnHoverEnd() override {}
    int32_t GetId() const { return mRecord ? mRecord->id : 0; }
    LabelRecord* GetRecord() const { return mRecord; }
    void Bind(LabelRecord* record) { mRecord = record; }

private:
    LabelRecord* mRecord = nullptr;
};

class LabelDB : public flexarray {
public:
    static constexpr int32_t kTagStart = 21001, kTagObjects = 21002, kTagEnd = 21003;
    LabelDB();
    ~LabelDB() override;

    // A new label at tile (x, y); its id.
    int32_t AddLabel(float tileX, float tileY, const char* text, int32_t kind);
    // Destroys the label's marker before the record goes.
    void RemoveRecord(int32_t id) override;
    void ClearAll() override;
    LabelRecord* GetLabel(int32_t id) const { return static_cast<LabelRecord*>(GetById(id)); }
    LabelMarker* GetMarker(int32_t id) const;
    // The label's text, always terminated (at most 40 characters).
    void GetText(int32_t id, char* text, int32_t capacity) const;
    // Puts the labels whose tile lies in the rectangle back on the ground.
    void ReseatInRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    // Renames the labels of a shipped map to the interface language (index 0 English .. 4 Spanish).
    void LocalizeNames(const char* mapFileName, int32_t languageIndex);
    // Save gives the labels written; Load the bytes read, or -1 for a damaged block (the
    // collection is then empty).
    int32_t Save(int32_t slot);
    int32_t Load(int32_t slot);

private:
    void DestroyMarkers();
    std::map<int32_t, LabelMarker*> mMarkers;
};

extern LabelDB* gpdLabelDB;
