#pragma once
// The world object of a city: its label marker ("Marker09"), kept beside the 905-byte record by
// the city collection. It draws only as the city's label, answers hover and click, and carries
// the city's own saved form: the object's block, then the building list as a collection of
// 34-byte entries. Main thread only.

#include "World/GameObject3D.h"

#include <cstdint>

struct City;

class CityMarker : public GameObject3D {
public:
    // The label model at the tile.
    void Init(int32_t cityId, float tileX, float tileY);
    void Bind(int32_t cityId) { mCityId = cityId; }
    int32_t GetCityId() const { return mCityId; }
    City* GetCity() const;

    int32_t IsHidden() override;
    int32_t IsCity() override { return 1; }
    int32_t GetLabel(char* text, int32_t size, uint32_t* color, int32_t* labelClass, ImageFrame** icon) override;
    float GetLabelHeight() override;
    void OnHover() override;
    void OnHoverEnd() override;

    // The object's block followed by the building list's; Load gives -1 for a damaged one.
    int32_t Save(int32_t slot) override;
    int32_t Load(int32_t slot) override;

private:
    int32_t mCityId = 0;
};
