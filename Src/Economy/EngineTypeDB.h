#pragma once
// The engine types (gptEngineTypeDB): one `EngineType` per ".car" file of "Data/EngineTypes/", in
// the folder's listing order, with one sorted order. Built when a game is created; not saved.

#include "Economy/EngineType.h"
#include "Engine/Core/FlexArray.h"

#include <cstdint>

class EngineTypeDB : public flexarray {
public:
    static constexpr int32_t kRecordSize = int32_t(sizeof(EngineType));

    // Reads every ".car" file (LoadAll).
    EngineTypeDB();
    ~EngineTypeDB() override;
    // Releases the type's image bag, then removes it.
    void RemoveRecord(int32_t id) override;

    EngineType* GetType(int32_t id) const { return static_cast<EngineType*>(GetById(id)); }
    EngineType* GetTypeAt(int32_t n) { return static_cast<EngineType*>(GetRecordAt(n)); }

    void LoadAll();
    // Measures the model's length from "%1_LengthPoint.3dv", takes the image bag and adds the
    // type; its id.
    int32_t AddType(EngineType& type);
    // The first type (collection order) whose model name equals the name, ignoring case; 0 none.
    int32_t FindIdByModelName(const char* modelName);
    // The first type of the kind whose years hold the current year, 0 when none.
    int32_t FindCurrentOfKind(int32_t kind);
    // Month 6: the newspaper item of 1904 and a notice for each locomotive new this year.
    void AnnounceNewLocomotives();
};

extern EngineTypeDB* gptEngineTypeDB;
