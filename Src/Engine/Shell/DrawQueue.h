#pragma once
// The 2D draw commands of one frame (interface windows, controls, text, the cursor, overlays),
// queued in the World and drawn by the renderer's overlay pass texture by texture: a command with
// a texture goes to that texture's own list, made on first use and registered once; one without
// goes to the main list. The queue is a fixed block of 12,000 commands with its list links, made
// once, so a frame allocates nothing but the copies of its texts.

#include <cstdint>

class Font;
class Texture;

enum : uint8_t {
    kDrawQuad = 1,
    kDrawText = 3,
    kDrawFreeQuad = 4,
    kDrawPushClip = 5,
    kDrawPopClip = 6,
};

struct DrawCommand {
    uint8_t kind;
    int32_t values[13];      // float bit patterns where the caller passes floats
    Font* font;              // text: the font
    char* text;              // text: a heap copy, owned by the command
    int32_t texCoords[6];
    uint8_t blend;           // low four bits: the World's blend mode when queued
    const Texture* texture;
};

// A list of queued commands. Its entries are command indices; -1 is a layer break (what comes
// after it is drawn above what came before).
struct DrawList {
    const Texture* texture; // null for the main list
    int32_t head;           // first entry, -1 when empty
    int32_t tail;
    int32_t count;          // entries, layer breaks included
    int32_t position;       // the renderer's walking position (an entry), reset by a layer mark
};

class DrawQueue {
public:
    static constexpr int32_t kCapacity = 12000;
    static constexpr int32_t kMaxTextureLists = 1024;
    static constexpr int32_t kLayerBreak = -1;

    DrawQueue();
    ~DrawQueue();
    DrawQueue(const DrawQueue&) = delete;
    DrawQueue& operator=(const DrawQueue&) = delete;

    // The next command of that kind, zeroed, with the blend bits set and linked into its list;
    // null when the queue is full (the command is dropped) or could not get its list.
    DrawCommand* Add(uint8_t kind, const Texture* texture, uint8_t blendMode);
    // A layer break in every non-empty per-texture list, whose positions go back to their start.
    void MarkLayer();
    // Empties every list and frees the text copies; the per-texture lists stay registered.
    void Clear();
    // A texture that goes away: its list (with the commands queued for it this frame) leaves the
    // registry, so that nothing draws with it and its place serves another texture.
    void ForgetTexture(const Texture* texture);

    int32_t Count() const { return mCount; }
    const DrawCommand& Command(int32_t index) const { return mCommands[index]; }
    const DrawList& MainList() const { return mMain; }
    int32_t TextureListCount() const { return mTextureListCount; }
    const DrawList& TextureList(int32_t index) const { return mTextureLists[index]; }
    // Walks a list: the entry after `entry` (-1 for the first), -2 at the end.
    int32_t NextEntry(const DrawList& list, int32_t entry) const;
    // The command index of an entry, or kLayerBreak.
    int32_t EntryCommand(int32_t entry) const { return mEntries[entry].command; }

private:
    struct Entry {
        int32_t command;
        int32_t next;
    };
    static constexpr int32_t kMaxEntries = kCapacity * 2;

    DrawList* FindTextureList(const Texture* texture);
    bool Append(DrawList& list, int32_t command);

    DrawCommand* mCommands;
    Entry* mEntries;
    int32_t mCount = 0;
    int32_t mEntryCount = 0;
    DrawList mMain;
    DrawList* mTextureLists;
    int32_t mTextureListCount = 0;
};
