// The World's 2D draw queue: the five command kinds, layer marks, emptying after a frame, and the
// gamma and texture figures the interface shows.
#include "Engine/Shell/World.h"

#include "Engine/Core/TextHelpers.h"
#include "Engine/Shell/DrawQueue.h"

#include <cstring>

namespace {
int32_t Bits(float value)
{
    int32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
} // namespace

DrawCommand* World::AddQuad(float x, float y, float width, float height, uint32_t colour, int32_t option,
                            const Texture* texture, float left, float top, float right, float bottom, int32_t option2)
{
    DrawCommand* command = mDrawQueue ? mDrawQueue->Add(kDrawQuad, texture, mBlendMode) : nullptr;
    if (!command)
        return nullptr;
    command->values[0] = Bits(x);
    command->values[1] = Bits(y);
    command->values[2] = Bits(width);
    command->values[3] = Bits(height);
    command->values[4] = int32_t(colour);
    command->values[7] = option;
    command->values[9] = option2;
    command->texCoords[0] = Bits(left);
    command->texCoords[1] = Bits(top);
    command->texCoords[2] = Bits(right);
    command->texCoords[3] = Bits(bottom);
    return command;
}

DrawCommand* World::AddText(const char* text, float x, float y, float width, float height, uint32_t colour,
                            int32_t option, Font* font, int32_t value)
{
    DrawCommand* command = mDrawQueue ? mDrawQueue->Add(kDrawText, nullptr, mBlendMode) : nullptr;
    if (!command)
        return nullptr;
    command->values[0] = Bits(x);
    command->values[1] = Bits(y);
    command->values[2] = Bits(x + width);
    command->values[3] = Bits(y + height);
    command->values[4] = int32_t(colour);
    command->values[7] = option;
    command->values[9] = Bits(1.0f);
    command->values[12] = value;
    command->font = font;
    AssignText(&command->text, text);
    return command;
}

DrawCommand* World::AddFreeQuad(const float corners[7], const int32_t colours[3], const Texture* texture,
                                const float texCoords[6], const int32_t further[3])
{
    DrawCommand* command = mDrawQueue ? mDrawQueue->Add(kDrawFreeQuad, texture, mBlendMode) : nullptr;
    if (!command)
        return nullptr;
    for (int32_t i = 0; i < 7; ++i)
        command->values[i] = corners ? Bits(corners[i]) : 0;
    for (int32_t i = 0; i < 3; ++i) {
        command->values[7 + i] = colours ? colours[i] : 0;
        command->values[10 + i] = further ? further[i] : 0;
    }
    for (int32_t i = 0; i < 6; ++i)
        command->texCoords[i] = texCoords ? Bits(texCoords[i]) : 0;
    return command;
}

DrawCommand* World::PushClipRect(float x, float y, float width, float height)
{
    DrawCommand* command = mDrawQueue ? mDrawQueue->Add(kDrawPushClip, nullptr, mBlendMode) : nullptr;
    if (!command)
        return nullptr;
    command->values[0] = Bits(x);
    command->values[1] = Bits(y);
    command->values[2] = Bits(width);
    command->values[3] = Bits(height);
    return command;
}

DrawCommand* World::PopClipRect()
{
    return mDrawQueue ? mDrawQueue->Add(kDrawPopClip, nullptr, mBlendMode) : nullptr;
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

int32_t World::GetDrawCommandCount() const
{
    return mDrawQueue ? mDrawQueue->Count() : 0;
}

void World::SetGamma(float gamma)
{
    // The renderer's gamma ramp takes it up when it sets the device up.
    mSettings.gamma = gamma;
}
