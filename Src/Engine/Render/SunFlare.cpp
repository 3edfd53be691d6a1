// The lens flare's element table and its quads.
#include "Engine/Render/SunFlare.h"

#include "Engine/Render/Draw2D.h"

// Turns a fixed table into quads: a caller goes through the elements by index, and each is placed
// along the sun's axis, faded by the stored occlusion and queued with its atlas cell.
const SunFlare::Element SunFlare::kTable[kElements] = {
    {-0.35f, 0.02f, 1, 0xAFFFFFFFu},  {0.1f, 0.025f, 2, 0xAFFFEFFFu},  {0.15f, 0.015f, 3, 0xAFFAFAFFu},
    {0.25f, 0.01f, 0, 0xAFFAFAFFu},   {0.3f, 0.015f, 1, 0xAFFAFAFFu},  {0.35f, 0.005f, 1, 0xAFFAFAFFu},
    {0.4f, 0.0125f, 1, 0xAFFAFAFFu},  {0.55f, 0.01f, 0, 0xAFFAFAFFu},  {0.65f, 0.045f, 4, 0x8FFAFFEFu},
    {0.85f, 0.0275f, 2, 0xAFFAFAFAu}, {1.25f, 0.025f, 0, 0xAFFFEFEFu}, {1.55f, 0.0075f, 2, 0xAFFFFFEFu},
};

void SunFlare::CellRect(int32_t cell, float& u1, float& v1, float& u2, float& v2)
{
    // Any cell outside 0..3 falls to the bottom-left rectangle, so no value is refused.
    if (cell >= 0 && cell < 4) {
        u1 = float(cell) * 0.25f;
        u2 = u1 + 0.25f;
        v1 = 0.0f;
        v2 = 0.5f;
    } else {
        u1 = 0.0f;
        u2 = 0.25f;
        v1 = 0.5f;
        v2 = 1.0f;
    }
}

bool SunFlare::DrawElement(int32_t element, float sunX, float sunY, float axisX, float axisY,
                           const Texture* texture) const
{
    if (element < 0 || element >= kElements)
        return false;
    const Element& e = kTable[element];
    // The occlusion is subtracted from the element's own alpha: 0xAF is 175, so an occlusion of
    // 100 leaves 75. The 0x8F element vanishes first, at 143.
    const int32_t alpha = int32_t(e.colour >> 24) - mOcclusion;
    if (alpha <= 0)
        return false;
    const float cx = sunX + axisX * e.position;
    const float cy = sunY + axisY * e.position;
    float u1, v1, u2, v2;
    CellRect(e.cell, u1, v1, u2, v2);
    QueueQuad(cx - e.halfSize, cy - e.halfSize, cx + e.halfSize, cy + e.halfSize, 0.25f,
              uint32_t(alpha) << 24 | (e.colour & 0xFFFFFFu), texture, u1, v1, u2, v2);
    return true;
}
