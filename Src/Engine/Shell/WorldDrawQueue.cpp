// The World's 2D draw queue: the five command kinds, layer marks, emptying after a frame, and the
// gamma and texture figures the interface shows.
#include "Engine/Shell/World.h"

#include "Engine/Core/TextHelpers.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Shell/DrawQueue.h"

#include <cstring>
#include <initializer_list>

namespace {

// The float arguments of a command are stored as their bit patterns.
int32_t Bits(float value)
{
    // Copying the bytes keeps the exact bit pattern where a cast would round to a whole number:
    // 1.0f is stored as 0x3F800000, not as 1.
    int32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

void StoreFloats(int32_t* words, std::initializer_list<float> values)
{
    for (const float value : values)
        *words++ = Bits(value);
}

// The count is in words. A null array is allowed and leaves the destination as it was.
void StoreFloats(int32_t* words, const float* values, int32_t count)
{
    if (values)
        std::memcpy(words, values, sizeof *words * size_t(count));
}

} // namespace

// Gives null when the World has no queue, and the Add functions hand that null on to their
// callers. The blend mode passed along is the one set at the moment of this call.
DrawCommand* World::QueueCommand(uint8_t kind, const Texture* texture)
{
    return mDrawQueue ? mDrawQueue->Add(kind, texture, mBlendMode) : nullptr;
}

DrawCommand* World::AddQuad(float x, float y, float width, float height, uint32_t colour, int32_t option,
                            const Texture* texture, float left, float top, float right, float bottom, int32_t option2)
{
    DrawCommand* command = QueueCommand(kDrawQuad, texture);
    if (!command)
        return nullptr;
    // Width and height go in as sizes here, while AddText stores the far corner in the same two
    // words.
    StoreFloats(command->values, {x, y, width, height});
    // The colour is a whole number already, so it skips the conversion that the floats go through.
    command->values[4] = int32_t(colour);
    command->values[7] = option;
    command->values[9] = option2;
    StoreFloats(command->texCoords, {left, top, right, bottom});
    return command;
}

DrawCommand* World::AddText(const char* text, float x, float y, float width, float height, uint32_t colour,
                            int32_t option, Font* font, int32_t value)
{
    DrawCommand* command = QueueCommand(kDrawText, nullptr);
    if (!command)
        return nullptr;
    // Text is stored as two corners: x 0.25 with width 0.5 gives a right edge of 0.75 in the third
    // word.
    StoreFloats(command->values, {x, y, x + width, y + height});
    command->values[4] = int32_t(colour);
    command->values[7] = option;
    // This word holds float bits for text but a plain integer in AddQuad, so a reader has to look
    // at the command's kind before taking it.
    command->values[9] = Bits(1.0f);
    command->values[12] = value;
    command->font = font;
    AssignText(&command->text, text);
    return command;
}

// A queued command starts zeroed, so a missing array leaves its words 0.
DrawCommand* World::AddFreeQuad(const float corners[7], const int32_t colours[3], const Texture* texture,
                                const float texCoords[6], const int32_t further[3])
{
    DrawCommand* command = QueueCommand(kDrawFreeQuad, texture);
    if (!command)
        return nullptr;
    // The seven floats fill words 0 to 6, the colours follow in 7 to 9 and the further values in
    // 10 to 12, so the three blocks do not overlap.
    StoreFloats(command->values, corners, 7);
    if (colours)
        std::memcpy(command->values + 7, colours, 3 * sizeof *colours);
    if (further)
        std::memcpy(command->values + 10, further, 3 * sizeof *further);
    StoreFloats(command->texCoords, texCoords, 6);
    return command;
}

// The clip change is itself a command in the same queue as the quads and texts. PopClipRect's
// command carries no rectangle of its own.
DrawCommand* World::PushClipRect(float x, float y, float width, float height)
{
    DrawCommand* command = QueueCommand(kDrawPushClip, nullptr);
    if (command)
        StoreFloats(command->values, {x, y, width, height});
    return command;
}

DrawCommand* World::PopClipRect()
{
    return QueueCommand(kDrawPopClip, nullptr);
}

void World::MarkDrawLayer()
{
    if (mDrawQueue)
        mDrawQueue->MarkLayer();
}

void World::ClearDrawLists()
{
    if (mDrawQueue)
        mDrawQueue->Clear();
}

// A missing queue counts as 0, the same answer as for an empty one.
int32_t World::GetDrawCommandCount() const
{
    return mDrawQueue ? mDrawQueue->Count() : 0;
}

void World::SetGamma(float gamma)
{
    // The renderer keeps the factor in the settings and, in full screen, ramps the device.
    if (mRenderer)
        mRenderer->SetGamma(gamma);
    else
        mSettings.gamma = gamma;
}
