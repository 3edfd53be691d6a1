// The OpenGL device's objects: buffers locked by mapping, textures filled level by level through
// locks, and the surfaces of the back buffer, of texture levels and of depth buffers.
#include "Platform/Gfx/GlDevice.h"

#include <algorithm>
#include <cstring>

// ---- GlBuffer

namespace {
constexpr GLenum kFillTarget = GL_COPY_WRITE_BUFFER;
}

// Buffers are filled through the copy target, which belongs to no vertex layout, so filling an
// index buffer never changes the layout's element binding.
GlBuffer::GlBuffer(uint32_t bytes, uint32_t usage)
    : mSize(bytes)
{
    // OpenGL cannot map an empty range, so a buffer of no bytes gets no object.
    if (bytes == 0)
        return;
    // Errors left by earlier calls would otherwise be taken for a failed allocation at the check
    // below.
    ClearGlErrors();
    gGl.GenBuffers(1, &mName);
    gGl.BindBuffer(kFillTarget, mName);
    gGl.BufferData(kFillTarget, GLsizeiptr(bytes), nullptr, (usage & kGfxUsageDynamic) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    // Typically out of memory. The name goes back to 0, which Lock and Read test, so a failed
    // buffer refuses its calls instead of mapping nothing.
    if (gGl.GetError() != GL_NO_ERROR) {
        gGl.DeleteBuffers(1, &mName);
        mName = 0;
    }
}

GlBuffer::~GlBuffer()
{
    // The object went with its context if that is already released, and there is then nothing to
    // call OpenGL on.
    if (mName && GlHasContext()) {
        if (mLocked) {
            gGl.BindBuffer(kFillTarget, mName);
            gGl.UnmapBuffer(kFillTarget);
        }
        gGl.DeleteBuffers(1, &mName);
    }
}

// Maps a range for writing only; reading goes through Read, so read-only locks are refused. One
// lock at a time, and *data stays null on every failure after the first check.
GfxResult GlBuffer::Lock(uint32_t offset, uint32_t bytes, void** data, uint32_t flags)
{
    if (!data)
        return kGfxInvalidCall;
    *data = nullptr;
    if (mLocked || !mName || offset > mSize || (flags & kGfxLockReadOnly))
        return kGfxInvalidCall;
    // Zero bytes means up to the end: size 100 and offset 60 give 40.
    if (bytes == 0)
        bytes = mSize - offset;
    // Compared with the room left rather than by adding, which could wrap: 60 + 0xFFFFFFF0 is 44
    // in 32 bits and would pass as inside 100. An offset equal to the size leaves 0 bytes and is
    // refused here.
    if (bytes == 0 || bytes > mSize - offset)
        return kGfxInvalidCall;
    GLbitfield access = GL_MAP_WRITE_BIT;
    if (flags & kGfxLockDiscard) {
        // Fresh storage for the whole buffer: draws still reading the old contents keep theirs.
        gGl.BindBuffer(kFillTarget, mName);
        // The whole buffer loses its contents, even when the lock covers only a part of it, so the
        // caller must write again whatever later draws read.
        gGl.BufferData(kFillTarget, GLsizeiptr(mSize), nullptr, GL_DYNAMIC_DRAW);
        access |= GL_MAP_INVALIDATE_RANGE_BIT;
    } else if (flags & kGfxLockNoOverwrite) {
        // The caller writes only where no queued draw reads.
        access |= GL_MAP_UNSYNCHRONIZED_BIT;
    }
    gGl.BindBuffer(kFillTarget, mName);
    void* mapped = gGl.MapBufferRange(kFillTarget, GLintptr(offset), GLsizeiptr(bytes), access);
    if (!mapped)
        return kGfxInvalidCall;
    // Set only once the mapping exists, so a failed Lock can be tried again.
    mLocked = true;
    *data = mapped;
    return kGfxOk;
}

GfxResult GlBuffer::Unlock()
{
    if (!mLocked)
        return kGfxInvalidCall;
    // Another buffer may have been bound to the shared fill target since Lock, so it is bound
    // again before unmapping.
    gGl.BindBuffer(kFillTarget, mName);
    gGl.UnmapBuffer(kFillTarget);
    mLocked = false;
    return kGfxOk;
}

// Copies a range out by mapping it within the call, so mLocked is never set. Unlike in Lock, zero
// bytes means nothing to copy and succeeds.
GfxResult GlBuffer::Read(uint32_t offset, uint32_t bytes, void* out)
{
    if (mLocked || !mName || !out || offset > mSize || bytes > mSize - offset)
        return kGfxInvalidCall;
    if (bytes == 0)
        return kGfxOk;
    gGl.BindBuffer(kFillTarget, mName);
    const void* mapped = gGl.MapBufferRange(kFillTarget, GLintptr(offset), GLsizeiptr(bytes), GL_MAP_READ_BIT);
    if (!mapped)
        return kGfxInvalidCall;
    std::memcpy(out, mapped, bytes);
    gGl.UnmapBuffer(kFillTarget);
    return kGfxOk;
}

// ---- Vertex and index buffers

GlVertexBuffer::GlVertexBuffer(GlDevice* device, uint32_t bytes, uint32_t usage)
    : mDevice(device)
    , mStore(bytes, usage)
{
    // Keeps the device alive as long as the buffer; Destroy gives this reference back.
    mDevice->AddRef();
}

// The order matters: the device drops its pointer while the buffer still exists, the buffer is
// deleted, and only then is the reference released, as it may be the device's last. The local copy
// is needed because mDevice is gone after the delete.
void GlVertexBuffer::Destroy()
{
    GlDevice* device = mDevice;
    device->ForgetVertexBuffer(this);
    delete this;
    device->Release();
}

GlIndexBuffer::GlIndexBuffer(GlDevice* device, uint32_t bytes, uint32_t usage)
    : mDevice(device)
    , mStore(bytes, usage)
{
    mDevice->AddRef();
}

// Same order as GlVertexBuffer::Destroy, for the same reasons.
void GlIndexBuffer::Destroy()
{
    GlDevice* device = mDevice;
    device->ForgetIndexBuffer(this);
    delete this;
    device->Release();
}

// ---- Surfaces

GlSurface::GlSurface(Kind surfaceKind, GfxObject* owner, int32_t width, int32_t height, int32_t format)
    : kind(surfaceKind)
    , mOwner(owner)
    , mWidth(width)
    , mHeight(height)
    , mFormat(format)
{
}

// Only depth surfaces count their own references. The other kinds pass them to their owner, so
// holding a texture's level keeps the whole texture alive.
uint32_t GlSurface::AddRef()
{
    if (kind != Kind::Depth)
        return mOwner->AddRef();
    return ++mRefs;
}

uint32_t GlSurface::Release()
{
    if (kind != Kind::Depth)
        return mOwner->Release();
    if (mRefs == 0)
        return 0;
    // Kept in a local, since the surface may no longer exist when the count is returned.
    const uint32_t left = --mRefs;
    if (left == 0) {
        GlDevice* device = mDevice;
        device->ForgetSurface(this);
        if (renderbuffer && GlHasContext())
            gGl.DeleteRenderbuffers(1, &renderbuffer);
        delete this;
        // The constructor takes no device reference, so whoever makes a depth surface must take
        // the one given back here.
        device->Release();
    }
    return left;
}

// ---- Textures

namespace {

// Counts the full chain down to 1x1 and limits the request to it. 64x16 has 7 levels (64, 32, 16,
// 8, 4, 2, 1 wide): asking for 0 or 9 gives 7, asking for 3 gives 3.
int32_t LevelsOf(int32_t width, int32_t height, int32_t levels)
{
    int32_t full = 1;
    for (int32_t w = width, h = height; w > 1 || h > 1; w = std::max(1, w / 2), h = std::max(1, h / 2))
        ++full;
    return levels <= 0 || levels > full ? full : levels;
}

} // namespace

// Allocates every level without contents; UnlockRect fills them later. A render target gets a
// single level whatever was asked.
GlTexture::GlTexture(GlDevice* device, int32_t width, int32_t height, int32_t levels, uint32_t usage, int32_t format)
    : mDevice(device)
    , mWidth(width)
    , mHeight(height)
    , mLevels(LevelsOf(width, height, (usage & kGfxUsageRenderTarget) ? 1 : levels))
    , mFormat(format)
    , mUsage(usage)
{
    mDevice->AddRef();
    const GlFormat layout = GlFormatOf(format);
    if (layout.internalFormat == 0 || width <= 0 || height <= 0)
        return;
    ClearGlErrors();
    mDevice->TouchTextureUnit();
    gGl.GenTextures(1, &mName);
    gGl.ActiveTexture(GL_TEXTURE0);
    gGl.BindTexture(GL_TEXTURE_2D, mName);
    for (int32_t level = 0; level < mLevels; ++level) {
        int32_t w = 0, h = 0;
        GetLevelSize(level, w, h);
        // OpenGL rejects a compressed level whose byte count differs from its own block
        // arithmetic, so the size comes from GlLevelBytes even with no data to pass.
        if (layout.compressed)
            gGl.CompressedTexImage2D(GL_TEXTURE_2D, level, layout.internalFormat, w, h, 0,
                                     GLsizei(GlLevelBytes(format, w, h)), nullptr);
        else
            gGl.TexImage2D(GL_TEXTURE_2D, level, GLint(layout.internalFormat), w, h, 0, layout.format, layout.type,
                           nullptr);
    }
    gGl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // The default maximum is far above any real chain; without this, a texture with fewer levels
    // than the full chain would be incomplete and not sample under mipmap filters.
    gGl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, mLevels - 1);
    if (layout.opaque)
        gGl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    gGl.BindTexture(GL_TEXTURE_2D, 0);
    // One check covers all the calls since ClearGlErrors. On failure the per-level arrays below
    // stay empty although mLevels is set, so methods must test mName before they index them.
    if (gGl.GetError() != GL_NO_ERROR) {
        gGl.DeleteTextures(1, &mName);
        mName = 0;
        return;
    }
    mStaging.resize(size_t(mLevels));
    mLocked.assign(size_t(mLevels), 0);
    mSurfaces.assign(size_t(mLevels), nullptr);
}

GlTexture::~GlTexture()
{
    // The texture owns its level surfaces and deletes them directly; their Release would only
    // count down the texture itself.
    for (GlSurface* surface : mSurfaces)
        delete surface;
    if (mName && GlHasContext())
        gGl.DeleteTextures(1, &mName);
}

// The level surfaces die in the destructor, so the device must forget them as well as the texture
// before the delete.
void GlTexture::Destroy()
{
    GlDevice* device = mDevice;
    device->ForgetTexture(this);
    for (GlSurface* surface : mSurfaces) {
        if (surface)
            device->ForgetSurface(surface);
    }
    delete this;
    device->Release();
}

// Halves per level but never below 1: level 5 of 64x16 is 2x1. A level out of range leaves width
// and height untouched.
bool GlTexture::GetLevelSize(int32_t level, int32_t& width, int32_t& height) const
{
    if (level < 0 || level >= mLevels)
        return false;
    width = std::max(1, mWidth >> level);
    height = std::max(1, mHeight >> level);
    return true;
}

// Hands out the level's staging memory; nothing reaches OpenGL until UnlockRect. The flags are
// ignored. The memory is zero at the first lock and afterwards holds what the last one left, so a
// partial change keeps the rest. Render targets have no such copy and are refused.
GfxResult GlTexture::LockRect(int32_t level, GfxLockedRect& locked, uint32_t)
{
    locked = GfxLockedRect{};
    if (!mName || level < 0 || level >= mLevels || IsRenderTarget() || mLocked[size_t(level)])
        return kGfxInvalidCall;
    int32_t w = 0, h = 0;
    GetLevelSize(level, w, h);
    std::vector<uint8_t>& staging = mStaging[size_t(level)];
    staging.resize(GlLevelBytes(mFormat, w, h));
    const bool compressed = GlFormatOf(mFormat).compressed;
    // For compressed formats the pitch is that of a row of blocks: 10 pixels wide is 3 blocks, 24
    // bytes in DXT1. In R5G6B5 the same width gives 20.
    locked.pitch = compressed ? ((w + 3) / 4) * (mFormat == kGfxFormatDxt1 ? 8 : 16) : w * GfxFormatBytes(mFormat);
    locked.bits = staging.data();
    mLocked[size_t(level)] = 1;
    return kGfxOk;
}

GfxResult GlTexture::UnlockRect(int32_t level)
{
    if (!mName || level < 0 || level >= mLevels || !mLocked[size_t(level)])
        return kGfxInvalidCall;
    mLocked[size_t(level)] = 0;
    int32_t w = 0, h = 0;
    GetLevelSize(level, w, h);
    std::vector<uint8_t>& staging = mStaging[size_t(level)];
    const GlFormat layout = GlFormatOf(mFormat);
    mDevice->TouchTextureUnit();
    gGl.ActiveTexture(GL_TEXTURE0);
    gGl.BindTexture(GL_TEXTURE_2D, mName);
    // The rows are tightly packed.
    gGl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A compressed level is specified anew as a whole, with the same size and format; the others
    // only have their pixels replaced in the existing storage.
    if (layout.compressed)
        gGl.CompressedTexImage2D(GL_TEXTURE_2D, level, layout.internalFormat, w, h, 0, GLsizei(staging.size()),
                                 staging.data());
    else
        gGl.TexSubImage2D(GL_TEXTURE_2D, level, 0, 0, w, h, layout.format, layout.type, staging.data());
    // Back to OpenGL's default, which other uploads may count on. With it, a row of three 16-bit
    // pixels would be read as 8 bytes instead of 6.
    gGl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gGl.BindTexture(GL_TEXTURE_2D, 0);
    // The level's memory is kept, as a managed texture keeps its copy, so locking again allocates
    // nothing.
    return kGfxOk;
}

// The level's surface is made at the first request and kept until the texture dies, so asking
// again returns the same pointer.
GfxResult GlTexture::GetSurfaceLevel(int32_t level, GfxSurface** surface)
{
    if (!surface)
        return kGfxInvalidCall;
    *surface = nullptr;
    if (!mName || level < 0 || level >= mLevels)
        return kGfxInvalidCall;
    GlSurface*& slot = mSurfaces[size_t(level)];
    if (!slot) {
        int32_t w = 0, h = 0;
        GetLevelSize(level, w, h);
        slot = new GlSurface(GlSurface::Kind::TextureLevel, this, w, h, mFormat);
        slot->texture = this;
        slot->level = level;
    }
    // Taken on each request, also for a surface made earlier, because the caller's Release on the
    // surface counts down the texture.
    AddRef();
    *surface = slot;
    return kGfxOk;
}
