/*
 * Declares the adapter, device, buffers, textures and surfaces through which a fixed-function
 * drawing interface runs on OpenGL. The device stores states, transforms and bound resources as
 * raw values, and a draw later turns them into OpenGL calls. Two caches keep that cheap: a mirror
 * of what OpenGL was last told, and shader programs kept by a key made from the states. Counts for
 * each uniform group tell a program which of its uniforms are out of date. Resources hold a
 * pointer back to the device, which has a Forget method for each kind, so the raw pointers it
 * keeps can be dropped when one goes.
 */
#pragma once
// The graphics layer's own: the device on OpenGL 3.3 core and its objects.

#include "Platform/Gfx/GlFixedFunction.h"
#include "Platform/Gfx/GlFrame.h"

#include <unordered_map>
#include <vector>

class GlDevice;

// The count of a layer object; at 0 the object destroys itself.
template <class Interface>
class GlCounted : public Interface {
public:
    // The count is a plain integer, not an atomic one, so AddRef and Release on one object must
    // not run on two threads at once.
    uint32_t AddRef() override { return ++mRefs; }
    uint32_t Release() override
    {
        // A Release that arrives while Destroy is already running finds 0 here and returns, so the
        // object is not destroyed a second time.
        if (mRefs == 0)
            return 0;
        // The new count is kept in a local because Destroy deletes the object; after it, mRefs can
        // no longer be read for the return value.
        const uint32_t left = --mRefs;
        if (left == 0)
            Destroy();
        return left;
    }

protected:
    virtual void Destroy() = 0; // deletes the object
    // Starts at 1: whoever creates the object already holds a reference and must release it
    // without a matching AddRef.
    uint32_t mRefs = 1;
};

class GlAdapter final : public GlCounted<GfxAdapter> {
public:
    GlAdapter(bool ownsContext);
    GfxResult GetDeviceCaps(GfxCaps& caps) override;
    GfxResult GetDisplayMode(GfxDisplayMode& mode) override;
    GfxResult CheckTextureFormat(int32_t displayFormat, int32_t textureFormat, uint32_t usage) override;
    GfxResult CheckDepthFormat(int32_t displayFormat, int32_t depthFormat) override;
    // The parameters are passed by a non-const reference, so the caller's copy can be changed by
    // the call; the new device comes back through the last argument.
    GfxResult CreateDevice(void* window, uint32_t behaviour, GfxPresentParams& params, GfxDevice** device) override;

private:
    void Destroy() override;
    bool mOwnsContext;
};

// The capabilities of OpenGL on this machine, as the device reports them.
void GlQueryCaps(GfxCaps& caps);
bool GlIsBackBufferFormat(int32_t format);

// A vertex or index buffer: OpenGL buffer storage locked by mapping.
class GlBuffer {
public:
    GlBuffer(uint32_t bytes, uint32_t usage);
    ~GlBuffer();
    // A constructor can't return a result, so creation is checked here afterwards; OpenGL never
    // gives out the name 0 for a buffer, which makes 0 usable as the failure mark.
    bool Made() const { return mName != 0; }
    GfxResult Lock(uint32_t offset, uint32_t bytes, void** data, uint32_t flags);
    GfxResult Unlock();
    // Copies `bytes` from `offset` out of the buffer (not while it is locked).
    GfxResult Read(uint32_t offset, uint32_t bytes, void* out);
    GLuint Name() const { return mName; }
    // The draw calls ask this first and refuse to draw from a buffer that is still locked, as its
    // storage is then mapped.
    bool IsLocked() const { return mLocked; }
    uint32_t Size() const { return mSize; }

private:
    GLuint mName = 0;
    uint32_t mSize;
    bool mLocked = false;
};

class GlVertexBuffer final : public GlCounted<GfxVertexBuffer> {
public:
    GlVertexBuffer(GlDevice* device, uint32_t bytes, uint32_t usage);
    GfxResult Lock(uint32_t offset, uint32_t bytes, void** data, uint32_t flags) override { return mStore.Lock(offset, bytes, data, flags); }
    GfxResult Unlock() override { return mStore.Unlock(); }
    uint32_t GetSize() const override { return mStore.Size(); }
    // Gives the device the OpenGL name and the lock flag, which the public buffer interface does
    // not offer.
    GlBuffer& Store() { return mStore; }

private:
    void Destroy() override;
    // Plain pointer to the device, not a counted one by its type; the device's Forget methods are
    // the other half of this link.
    GlDevice* mDevice;
    GlBuffer mStore;
};

class GlIndexBuffer final : public GlCounted<GfxIndexBuffer> {
public:
    GlIndexBuffer(GlDevice* device, uint32_t bytes, uint32_t usage);
    GfxResult Lock(uint32_t offset, uint32_t bytes, void** data, uint32_t flags) override { return mStore.Lock(offset, bytes, data, flags); }
    GfxResult Unlock() override { return mStore.Unlock(); }
    uint32_t GetSize() const override { return mStore.Size(); }
    // DrawIndexedPrimitive uses this for the lock flag and for the size in bytes, against which it
    // checks the index range.
    GlBuffer& Store() { return mStore; }

private:
    void Destroy() override;
    GlDevice* mDevice;
    GlBuffer mStore;
};

class GlTexture;

// A surface: the back buffer and the automatic depth buffer (counted with the device), a level of
// a texture (counted with the texture) or a depth surface of its own.
class GlSurface final : public GfxSurface {
public:
    enum class Kind { BackBuffer, AutoDepth, TextureLevel, Depth };
    // The kind decides which of the fields below have a meaning and whose count the surface
    // shares, which is why this class does its own counting instead of deriving from GlCounted.
    GlSurface(Kind kind, GfxObject* owner, int32_t width, int32_t height, int32_t format);
    uint32_t AddRef() override;
    uint32_t Release() override;
    int32_t GetWidth() const override { return mWidth; }
    int32_t GetHeight() const override { return mHeight; }
    int32_t GetFormat() const override { return mFormat; }

    Kind kind;
    GLuint renderbuffer = 0; // a depth surface of its own
    GlTexture* texture = nullptr;
    // Meaningful only together with texture; level 0 is the largest image of the mipmap chain.
    int32_t level = 0;

private:
    // The object whose lifetime the surface follows when it is not counted by itself; typed as the
    // common base because it can be the device or a texture.
    GfxObject* mOwner;
    GlDevice* mDevice = nullptr; // a depth surface of its own: released with it
    uint32_t mRefs = 1;
    int32_t mWidth, mHeight, mFormat;
    // Lets the device reach the private owner, device and count fields of the surfaces it manages.
    friend class GlDevice;
};

class GlTexture final : public GlCounted<GfxTexture> {
public:
    GlTexture(GlDevice* device, int32_t width, int32_t height, int32_t levels, uint32_t usage, int32_t format);
    ~GlTexture();
    // A texture whose name is 0 can still be set on a stage: BindTextures then binds the white
    // texture in its place, so the draw goes on.
    bool Made() const { return mName != 0; }
    int32_t GetLevelCount() const override { return mLevels; }
    int32_t GetFormat() const override { return mFormat; }
    bool GetLevelSize(int32_t level, int32_t& width, int32_t& height) const override;
    GfxResult LockRect(int32_t level, GfxLockedRect& locked, uint32_t flags) override;
    GfxResult UnlockRect(int32_t level) override;
    GfxResult GetSurfaceLevel(int32_t level, GfxSurface** surface) override;
    GLuint Name() const { return mName; }
    bool IsRenderTarget() const { return (mUsage & kGfxUsageRenderTarget) != 0; }

private:
    void Destroy() override;
    GlDevice* mDevice;
    GLuint mName = 0;
    int32_t mWidth, mHeight, mLevels, mFormat;
    uint32_t mUsage;
    std::vector<std::vector<uint8_t>> mStaging; // per level, while locked
    // Bytes used as flags, which avoids the packed form of std::vector<bool> with its proxy
    // elements.
    std::vector<uint8_t> mLocked;
    std::vector<GlSurface*> mSurfaces;
};

class GlDevice final : public GlCounted<GfxDevice> {
public:
    // Only Create reports whether OpenGL accepted the device's objects, so it has to succeed
    // before the device is used for drawing.
    GlDevice(GlAdapter* adapter, const GfxPresentParams& params);
    // Makes the frame and the device's own objects; false when OpenGL refuses.
    bool Create();

    GfxResult TestCooperativeLevel() override;
    void GetCaps(GfxCaps& caps) override;
    uint32_t GetAvailableTextureMem() override;
    GfxResult BeginScene() override;
    GfxResult EndScene() override;
    GfxResult Present() override;
    GfxResult Clear(int32_t rectCount, const GfxRect* rects, uint32_t flags, uint32_t argb, float depth,
                    uint32_t stencil) override;
    GfxResult SetRenderState(GfxRenderState state, uint32_t value) override;
    GfxResult GetRenderState(GfxRenderState state, uint32_t& value) override;
    GfxResult SetTextureStageState(int32_t stage, GfxStageState state, uint32_t value) override;
    GfxResult GetTextureStageState(int32_t stage, GfxStageState state, uint32_t& value) override;
    GfxResult SetTexture(int32_t stage, GfxTexture* texture) override;
    GfxResult SetTransform(GfxTransform transform, const GfxMatrix& matrix) override;
    GfxResult GetTransform(GfxTransform transform, GfxMatrix& matrix) override;
    GfxResult SetViewport(const GfxViewport& viewport) override;
    GfxResult GetViewport(GfxViewport& viewport) override;
    GfxResult SetMaterial(const GfxMaterial& material) override;
    GfxResult SetLight(int32_t index, const GfxLight& light) override;
    GfxResult LightEnable(int32_t index, bool on) override;
    void SetGammaRamp(uint32_t flags, const GfxGammaRamp& ramp) override;
    void GetGammaRamp(GfxGammaRamp& ramp) override;
    GfxResult CreateVertexBuffer(uint32_t bytes, uint32_t usage, uint32_t fvf, uint32_t pool,
                                 GfxVertexBuffer** buffer) override;
    GfxResult CreateIndexBuffer(uint32_t bytes, uint32_t usage, int32_t format, uint32_t pool,
                                GfxIndexBuffer** buffer) override;
    GfxResult CreateTexture(int32_t width, int32_t height, int32_t levels, uint32_t usage, int32_t format,
                            uint32_t pool, GfxTexture** texture) override;
    GfxResult CreateDepthStencilSurface(int32_t width, int32_t height, int32_t format, int32_t multisample,
                                        GfxSurface** surface) override;
    GfxResult GetRenderTarget(GfxSurface** surface) override;
    GfxResult GetDepthStencilSurface(GfxSurface** surface) override;
    GfxResult SetRenderTarget(GfxSurface* colour, GfxSurface* depth) override;
    GfxResult SetStreamSource(int32_t stream, GfxVertexBuffer* buffer, uint32_t stride) override;
    GfxResult SetIndices(GfxIndexBuffer* buffer, uint32_t baseVertex) override;
    GfxResult SetVertexFormat(uint32_t fvf) override;
    GfxResult DrawPrimitive(int32_t type, uint32_t startVertex, uint32_t primitiveCount) override;
    GfxResult DrawIndexedPrimitive(int32_t type, uint32_t minIndex, uint32_t vertexCount, uint32_t startIndex,
                                   uint32_t primitiveCount) override;
    GfxResult ValidateDevice(uint32_t& passes) override;
    GfxResult CreateVertexShader(const uint32_t* declaration, const char* source, int32_t length,
                                 uint32_t& handle) override;
    GfxResult CreatePixelShader(const char* source, int32_t length, uint32_t& handle) override;
    GfxResult DeleteVertexShader(uint32_t handle) override;
    GfxResult DeletePixelShader(uint32_t handle) override;
    GfxResult SetVertexShader(uint32_t handle) override;
    GfxResult SetPixelShader(uint32_t handle) override;
    GfxResult SetVertexShaderConstant(uint32_t first, const float* values, uint32_t count) override;
    GfxResult SetPixelShaderConstant(uint32_t first, const float* values, uint32_t count) override;
    GfxResult ProcessVertices(uint32_t sourceStart, uint32_t destIndex, uint32_t count, GfxVertexBuffer* dest,
                              uint32_t destFvf) override;

    // Called by the objects as they go.
    void ForgetVertexBuffer(GlVertexBuffer* buffer);
    // The device compares and dereferences its raw pointers at each draw, so a buffer has to be
    // forgotten before its memory is released.
    void ForgetIndexBuffer(GlIndexBuffer* buffer);
    void ForgetTexture(GlTexture* texture);
    void ForgetSurface(GlSurface* surface);
    // The device's own objects are bound on the texture unit while a texture is made or filled.
    void TouchTextureUnit() { mMirror.textureUnitTouched = true; }

private:
    void Destroy() override;

    std::vector<uint8_t> mProcessedSource; // the source vertices of ProcessVertices, kept between calls

    // OpenGL state as last set by the device, to skip repeated calls; invalid after code outside
    // the device changed it.
    struct Mirror {
        // While false, the remaining fields can't be relied on and each step of a draw sets its
        // OpenGL state without comparing; PrepareDraw turns it true once the steps have run.
        bool valid = false;
        GLuint framebuffer = 0;
        GfxViewport viewport{};
        // Depth writes and multisampling start as true because those are OpenGL's own initial
        // values; the other switches start off there too.
        bool depthTest = false, depthMask = true, blend = false, cull = false, multisample = true;
        GLenum depthFunc = 0, srcBlend = 0, destBlend = 0, blendOp = 0, cullFace = 0, polygonMode = 0;
        uint32_t colourMask = 0xF;
        // Holds the bias after it has been limited to 16, so raw states of 20 and 30 compare as
        // equal and cause no call.
        uint32_t depthBias = 0;
        GLuint program = 0;
        // One name per texture unit; BindTextures writes ~0u into unit 0 to force a new bind
        // there.
        GLuint textures[kGfxMaxStages] = {};
        bool samplersBound = false;
        bool textureUnitTouched = false;
        // The index buffer is compared separately from the layout, so changing only the indices
        // costs one bind and leaves the vertex attributes alone.
        GLuint vertexBuffer = 0, indexBuffer = 0;
        // Together with vertexBuffer these identify what the vertex array describes. The stride is
        // the raw mStride, where 0 stands for tightly packed vertices.
        uint32_t layoutFvf = 0, layoutStride = 0;
        bool layoutValid = false;
    };

    void ResetStates();
    void InvalidateMirror();
    // PrepareDraw runs this before it compares anything with the mirror, since a mirror that went
    // stale has to be dropped first.
    void CheckOutsideChanges();
    void BindTarget();
    void ApplyFixedStates();
    bool SelectProgram();
    void UploadUniforms(GlProgram& program);
    void BindTextures();
    bool BindVertexLayout();
    bool PrepareDraw();
    void UpdateSampler(int32_t stage, GfxStageState state);
    void ComputeDerivedTransforms();
    GlShaderKey BuildShaderKey() const;
    GLuint FramebufferFor(GlSurface* colour, GlSurface* depth);
    void MarkStates(GfxRenderState state);

    GlAdapter* mAdapter;
    GfxPresentParams mParams;
    GfxCaps mCaps{};
    // Draws are refused while this is false.
    bool mInScene = false;

    // Raw 32-bit values: colours are ARGB words, and fog distances, fog density and point size are
    // the bits of a float. They take effect at the next draw.
    uint32_t mRenderStates[int32_t(GfxRenderState::Count)] = {};
    uint32_t mStageStates[kGfxMaxStages][int32_t(GfxStageState::Count)] = {};
    GlTexture* mTextures[kGfxMaxStages] = {};
    GfxMatrix mTransforms[int32_t(GfxTransform::Count)] = {};
    GfxViewport mViewport{};
    GfxMaterial mMaterial{};
    // There is room for one light only, and BuildShaderKey counts it only when it is enabled and
    // directional.
    GfxLight mLight{};
    bool mLightOn = false;
    GfxGammaRamp mRamp{};

    GlVertexBuffer* mStream = nullptr;
    // A stride of 0 means the vertices are packed, and the size is then worked out from mFvf.
    uint32_t mStride = 0;
    GlIndexBuffer* mIndices = nullptr;
    // Added by OpenGL to each index at the draw, so the indices stay relative to it.
    uint32_t mBaseVertex = 0;
    uint32_t mFvf = 0;

    GlSurface* mBackBuffer = nullptr;
    GlSurface* mAutoDepth = nullptr;
    GlSurface* mColourTarget = nullptr;
    // May be null; the depth test is then switched off whatever the render state says.
    GlSurface* mDepthTarget = nullptr;
    GLuint mTargetFramebuffer = 0;
    // Pairs are told apart by raw surface pointers, so an entry must not outlive either surface:
    // another surface at the same address would match it.
    struct TargetPair {
        GlSurface* colour;
        GlSurface* depth;
        GLuint framebuffer;
    };
    std::vector<TargetPair> mTargets;

    // Shader programs by key; the key is built again only after a state that changes it.
    std::unordered_map<GlShaderKey, GlProgram, GlShaderKeyHash> mPrograms;
    // Points into mPrograms. Adding programs doesn't move the elements of an unordered_map, but
    // erasing this one would leave the pointer dangling.
    GlProgram* mProgram = nullptr;
    // Must be set whenever a value read by BuildShaderKey changes, or draws go on with the program
    // of the old states.
    bool mKeyDirty = true;
    // One count per uniform group. A change to a value in a group has to move its count, because a
    // program uploads the group only when the count differs from the one it remembers.
    uint32_t mGroupCounts[kGlGroupCount] = {};

    // Bound once to the texture units and left there; a sampler object's settings take the place
    // of those stored in the texture on its unit.
    GLuint mSamplers[kGfxMaxStages] = {};
    GLuint mWhite = 0; // the texture of stages without one: opaque white
    // The single vertex array of the device, described anew when the buffer, the format or the
    // stride changes.
    GLuint mVertexArray = 0;
    bool mAnisotropic = false;
    bool mTextureMemoryKnownNvx = false;
    bool mTextureMemoryKnownAti = false;

    // Derived transforms for the programs, made from the transform group's count mDerivedCount.
    uint32_t mDerivedCount = 0;
    // Laid out by rows for row vectors, which in memory is the same as OpenGL's columns for column
    // vectors, so it is uploaded without a transpose.
    float mWorldView[16] = {};
    float mNormalMatrix[16] = {};
    float mLightDirection[3] = {0, 0, 1};

    Mirror mMirror;
    uint32_t mSeenOutsideChanges = 0;
};
