/*
 * Collects draw commands in a fixed array and threads their indices onto lists, a main one for
 * commands without a texture and one per texture. The links of every list come from one shared
 * pool of entries. Add fills a command and appends it, MarkLayer puts a break into the texture
 * lists in use, and NextEntry walks a list in the order of adding. Clear empties the lists but
 * keeps the arrays and each texture's place for the next round.
 */
#include "Engine/Shell/DrawQueue.h"

#include "Engine/Core/Memory.h"
#include "Engine/Core/TextHelpers.h"

#include <cstring>

namespace {
DrawList EmptyList(const Texture* texture)
{
    // -1 stands for no entry, since 0 is a valid index.
    return DrawList{texture, -1, -1, 0, -1};
}
} // namespace

DrawQueue::DrawQueue()
    : mCommands(static_cast<DrawCommand*>(AllocateMemory(int32_t(sizeof(DrawCommand) * kCapacity)))),
      mEntries(static_cast<Entry*>(AllocateMemory(int32_t(sizeof(Entry) * kMaxEntries)))),
      mMain(EmptyList(nullptr)),
      mTextureLists(static_cast<DrawList*>(AllocateMemory(int32_t(sizeof(DrawList) * kMaxTextureLists))))
{
    // Add keeps the high blend bits of the record it reuses, so they must be defined before the
    // first use.
    if (mCommands)
        std::memset(mCommands, 0, sizeof(DrawCommand) * kCapacity);
}

DrawQueue::~DrawQueue()
{
    Clear();
    FreeAndNull(mCommands);
    FreeAndNull(mEntries);
    FreeAndNull(mTextureLists);
}

DrawList* DrawQueue::FindTextureList(const Texture* texture)
{
    for (int32_t i = 0; i < mTextureListCount; ++i) {
        if (mTextureLists[i].texture == texture)
            return &mTextureLists[i];
    }
    if (mTextureListCount >= kMaxTextureLists)
        return nullptr;
    DrawList& list = mTextureLists[mTextureListCount++];
    list = EmptyList(texture);
    return &list;
}

bool DrawQueue::Append(DrawList& list, int32_t command)
{
    if (mEntryCount >= kMaxEntries)
        return false;
    const int32_t entry = mEntryCount++;
    mEntries[entry] = Entry{command, -1};
    if (list.tail >= 0)
        mEntries[list.tail].next = entry;
    else
        list.head = entry;
    list.tail = entry;
    ++list.count;
    return true;
}

DrawCommand* DrawQueue::Add(uint8_t kind, const Texture* texture, uint8_t blendMode)
{
    if (!mCommands || !mEntries || !mTextureLists || mCount >= kCapacity)
        return nullptr;
    DrawList* list = texture ? FindTextureList(texture) : &mMain;
    // The index is queued before the command slot is taken, so when no list or entry is left
    // mCount stays as it was.
    if (!list || !Append(*list, mCount))
        return nullptr;
    DrawCommand& command = mCommands[mCount++];
    const uint8_t keptBlendBits = command.blend & 0xF0;
    // Clear has set the text of each used command to null before its slot comes round again, so
    // zeroing the record loses no text.
    std::memset(&command, 0, sizeof command);
    command.kind = kind;
    command.texture = texture;
    command.blend = uint8_t(keptBlendBits | (blendMode & 0x0F));
    return &command;
}

void DrawQueue::MarkLayer()
{
    for (int32_t i = 0; i < mTextureListCount; ++i) {
        DrawList& list = mTextureLists[i];
        if (list.count == 0)
            continue;
        // The break is an ordinary entry: it counts in the list and uses up a place in the shared
        // pool.
        Append(list, kLayerBreak);
        list.position = -1;
    }
}

void DrawQueue::Clear()
{
    if (mCommands) {
        for (int32_t i = 0; i < mCount; ++i)
            AssignText(&mCommands[i].text, nullptr);
    }
    mCount = 0;
    mEntryCount = 0;
    mMain = EmptyList(nullptr);
    for (int32_t i = 0; i < mTextureListCount; ++i)
        mTextureLists[i] = EmptyList(mTextureLists[i].texture);
}

void DrawQueue::ForgetTexture(const Texture* texture)
{
    if (!texture || !mTextureLists)
        return;
    for (int32_t i = 0; i < mTextureListCount; ++i) {
        if (mTextureLists[i].texture != texture)
            continue;
        // The lists keep their order: the overlay pass binds the textures in the order listed.
        for (int32_t j = i + 1; j < mTextureListCount; ++j)
            mTextureLists[j - 1] = mTextureLists[j];
        --mTextureListCount;
        // FindTextureList adds a list only after finding none, so a texture has one at most and
        // the search can end.
        return;
    }
}

int32_t DrawQueue::NextEntry(const DrawList& list, int32_t entry) const
{
    // Any negative entry asks for the first one, so a walk starts with -1 and must stop at -2;
    // handing -2 back would begin again at the head.
    const int32_t next = entry < 0 ? list.head : mEntries[entry].next;
    return next < 0 ? -2 : next;
}
