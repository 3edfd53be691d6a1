// The Renderer's fixed set of vertex and index buffers, their lock pairs and the draws from them.
// Whole-buffer locks discard the contents and range locks promise not to overwrite what queued
// draws read, so the device never waits on a buffer in use.
#include "Engine/Render/Renderer.h"

#include "Engine/Shell/World.h"

namespace {

// Locks of every Renderer not yet unlocked.
int32_t gLockedBuffers = 0;

// The processor writes these buffers and does not read them back. The dynamic usage is what allows
// the discard and no-overwrite locks below.
constexpr uint32_t kDynamic = kGfxUsageWriteOnly | kGfxUsageDynamic;
constexpr uint32_t kColouredFvf = kGfxFvfXyz | kGfxFvfDiffuse | kGfxFvfTex1;
constexpr uint32_t kLitFvf = kGfxFvfXyz | kGfxFvfNormal | kGfxFvfTex1;
constexpr uint32_t kFullFvf = kGfxFvfXyz | kGfxFvfNormal | kGfxFvfDiffuse | kGfxFvfTex1;
constexpr uint32_t kTransformedFvf = kGfxFvfXyzRhw | kGfxFvfDiffuse | kGfxFvfSpecular;

// Position 12 bytes, colour 4 and one texture pair 8 make 24. The lit format has a 12-byte normal
// in place of the colour, which makes 32. SetStreams picks the vertex format from these strides,
// so a format and its stride must change together.
constexpr int32_t kColouredStride = 24;
constexpr int32_t kLitStride = 32;
// The two counts bound the range locks and must agree with the sizes in CreateBuffers: 65000 * 24
// = 1560000 bytes and 65535 * 32 = 2097120 bytes.
constexpr uint32_t kColouredVertexCount = 65000;
constexpr uint32_t kObjectVertexCount = 65535;

} // namespace

int32_t GetLockedBufferCount()
{
    return gLockedBuffers;
}

// Needs the device and returns -1 without one. A buffer that cannot be made is left null, reported
// through RendererFatal and not added to mBufferMemory.
int32_t Renderer::CreateBuffers()
{
    if (!mDevice)
        return -1;
    // Without hardware transform, or without a world to ask, the vertices are transformed on the
    // processor and need the extra buffer further down.
    const bool software = !(gptWorld && gptWorld->deviceFacts.hardwareTransformAndLight);
    auto vertices = [this](uint32_t bytes, uint32_t usage, uint32_t fvf, GfxVertexBuffer*& buffer, int32_t text) {
        if (mDevice->CreateVertexBuffer(bytes, usage, fvf, kGfxPoolDefault, &buffer) != kGfxOk || !buffer) {
            buffer = nullptr;
            RendererFatal(text);
            return;
        }
        mBufferMemory += int32_t(bytes);
    };
    auto indices = [this](uint32_t bytes, GfxIndexBuffer*& buffer, int32_t text) {
        if (mDevice->CreateIndexBuffer(bytes, kDynamic, kGfxFormatIndex16, kGfxPoolDefault, &buffer) != kGfxOk ||
            !buffer) {
            buffer = nullptr;
            RendererFatal(text);
            return;
        }
        mBufferMemory += int32_t(bytes);
    };
    vertices(1560000, kDynamic, kColouredFvf, mColouredVertices, 104);
    // Indices are 16 bits wide, so 16000 bytes hold 8000 of them. The batch buffers of 42000 bytes
    // hold 21000 each, enough for 7000 triangles.
    indices(16000, mQuadIndices, 105);
    vertices(2097120, kDynamic, kLitFvf, mObjectVertices, 106);
    vertices(2097120, kDynamic, kLitFvf, mTerrainVertices, 107);
    vertices(1572840, kDynamic, kColouredFvf, mOverlayVertices, 108);
    // A stride of zero marks that there is no transformed buffer, either because the hardware
    // transforms or because the buffer could not be made.
    mTransformedStride = 0;
    if (software) {
        // Transformed on the processor: 40 bytes a vertex with the second layer's texture pair,
        // else 32.
        const bool twoLayers = gptWorld && gptWorld->twoLayerTerrain;
        vertices(twoLayers ? 2621400 : 2097120, kDynamic | kGfxUsageSoftwareProcessing,
                 kTransformedFvf | (twoLayers ? kGfxFvfTex2 : kGfxFvfTex1), mTransformedVertices, 109);
        mTransformedStride = mTransformedVertices ? (twoLayers ? 40 : 32) : 0;
    }
    // The one vertex buffer without the dynamic usage: 192000 / 32 = 6000 lit vertices.
    vertices(192000, kGfxUsageWriteOnly, kLitFvf, mStaticVertices, 110);
    for (GfxIndexBuffer*& buffer : mBatchIndices)
        indices(42000, buffer, 111);
    indices(16000, mSmallIndices, 112);
    vertices(30720, kDynamic, kColouredFvf, mSmallVertices, 113);
    mDevice->SetVertexFormat(kFullFvf);
    // The remembered bindings start empty, so the first SetStreams with a real buffer reaches the
    // device and replaces the format set just above.
    mCurrentStream = nullptr;
    mCurrentIndices = nullptr;
    return 0;
}

void Renderer::ReleaseBuffers()
{
    for (GfxIndexBuffer*& buffer : mBatchIndices)
        ReleaseOrFail(155, buffer);
    ReleaseOrFail(155, mTerrainVertices);
    ReleaseOrFail(155, mOverlayVertices);
    ReleaseOrFail(155, mTransformedVertices);
    mTransformedStride = 0;
    ReleaseOrFail(155, mStaticVertices);
    ReleaseOrFail(155, mObjectVertices);
    ReleaseOrFail(155, mSmallVertices);
    ReleaseOrFail(155, mQuadIndices);
    ReleaseOrFail(155, mSmallIndices);
    ReleaseOrFail(155, mColouredVertices);
    // A later buffer may get the address of a released one. With the old pointer still remembered,
    // SetStreams would take the two for the same buffer and skip the binding.
    mCurrentStream = nullptr;
    mCurrentIndices = nullptr;
    // Left set, the flag would make both object locks refuse the buffer made next.
    mObjectBufferLocked = false;
    mBufferMemory = 0;
}

// Returns null when there is no buffer or the lock gives no memory. The count rises in those cases
// too, and UnlockVertices lowers it without a buffer as well, so a lock and its unlock balance
// either way.
void* Renderer::LockVertices(GfxVertexBuffer* buffer, uint32_t offset, uint32_t bytes, uint32_t flags)
{
    void* data = nullptr;
    if (buffer)
        buffer->Lock(offset, bytes, &data, flags | kGfxLockNoSysLock);
    ++gLockedBuffers;
    return data;
}

void* Renderer::LockIndices(GfxIndexBuffer* buffer, uint32_t offset, uint32_t bytes, uint32_t flags)
{
    void* data = nullptr;
    if (buffer)
        buffer->Lock(offset, bytes, &data, flags | kGfxLockNoSysLock);
    ++gLockedBuffers;
    return data;
}

void Renderer::UnlockVertices(GfxVertexBuffer* buffer)
{
    if (buffer)
        buffer->Unlock();
    --gLockedBuffers;
}

void Renderer::UnlockIndices(GfxIndexBuffer* buffer)
{
    if (buffer)
        buffer->Unlock();
    --gLockedBuffers;
}

// Offset and size zero stand for the whole buffer, here and in the other whole-buffer locks.
void* Renderer::LockColouredVertices()
{
    return LockVertices(mColouredVertices, 0, 0, kGfxLockDiscard);
}

void* Renderer::LockColouredVertexRange(int32_t first)
{
    // A negative first counts as 0. With first = 64000 the lock starts at byte 1536000 and covers
    // the remaining 1000 vertices, 24000 bytes, up to the end of the buffer.
    const uint32_t start = first < 0 ? 0u : uint32_t(first);
    const uint32_t bytes = start < kColouredVertexCount ? (kColouredVertexCount - start) * kColouredStride : 0u;
    return LockVertices(mColouredVertices, start * kColouredStride, bytes, kGfxLockNoOverwrite);
}

void Renderer::UnlockColouredVertices()
{
    UnlockVertices(mColouredVertices);
}

void* Renderer::LockObjectVertices(int32_t count)
{
    // One object lock may be open at a time. A second request returns null and leaves the count of
    // locks alone.
    if (mObjectBufferLocked)
        return nullptr;
    mObjectBufferLocked = true;
    // The count is held to 0..65535. A count of zero or below gives size 0, the same size the
    // whole-buffer locks pass.
    const uint32_t n = count < 0 ? 0u : uint32_t(count) > kObjectVertexCount ? kObjectVertexCount : uint32_t(count);
    return LockVertices(mObjectVertices, 0, n * kLitStride, kGfxLockDiscard);
}

void* Renderer::LockObjectVertexRange(int32_t first, int32_t last)
{
    if (mObjectBufferLocked)
        return nullptr;
    mObjectBufferLocked = true;
    const uint32_t start = first < 0 ? 0u : uint32_t(first);
    // last is exclusive, and 0 stands for the end of the buffer. With first = 100 and last = 300
    // the lock starts at byte 3200 and covers 6400 bytes.
    const uint32_t end = last == 0 ? kObjectVertexCount : uint32_t(last < 0 ? 0 : last);
    const uint32_t bytes = end > start ? (end - start) * kLitStride : 0u;
    return LockVertices(mObjectVertices, start * kLitStride, bytes, kGfxLockNoOverwrite);
}

void Renderer::UnlockObjectVertices()
{
    // An unlock without an open object lock does nothing, so it cannot lower the count for a lock
    // that was never taken.
    if (!mObjectBufferLocked)
        return;
    mObjectBufferLocked = false;
    UnlockVertices(mObjectVertices);
}

void* Renderer::LockTerrainVertices()
{
    return LockVertices(mTerrainVertices, 0, 0, kGfxLockDiscard);
}

void Renderer::UnlockTerrainVertices()
{
    UnlockVertices(mTerrainVertices);
}

void* Renderer::LockStaticVertices()
{
    // No discard flag here, because this buffer is made without the dynamic usage.
    return LockVertices(mStaticVertices, 0, 0, 0);
}

void Renderer::UnlockStaticVertices()
{
    UnlockVertices(mStaticVertices);
}

void* Renderer::Lock2DVertices()
{
    return LockVertices(mSmallVertices, 0, 0, kGfxLockDiscard);
}

void Renderer::Unlock2DVertices()
{
    UnlockVertices(mSmallVertices);
}

void* Renderer::Lock2DIndices()
{
    return LockIndices(mSmallIndices, 0, 0, kGfxLockDiscard);
}

void Renderer::Unlock2DIndices()
{
    UnlockIndices(mSmallIndices);
}

void* Renderer::LockQuadIndices()
{
    return LockIndices(mQuadIndices, 0, 0, kGfxLockDiscard);
}

void Renderer::UnlockQuadIndices()
{
    UnlockIndices(mQuadIndices);
}

// Binds only what differs from the remembered bindings. A null index buffer leaves the current one
// bound, which is how the vertex-only Bind methods call it.
void Renderer::SetStreams(GfxVertexBuffer* vertices, int32_t stride, GfxIndexBuffer* indices)
{
    if (!mDevice)
        return;
    if (vertices != mCurrentStream) {
        // The format follows from the stride: 24 is coloured, 32 is lit, anything else is the full
        // format. It is set only when the buffer changes, so one buffer must keep one stride.
        const uint32_t fvf = stride == kColouredStride ? kColouredFvf : stride == kLitStride ? kLitFvf : kFullFvf;
        mDevice->SetVertexFormat(fvf);
        mDevice->SetStreamSource(0, vertices, uint32_t(stride));
        mCurrentStream = vertices;
    }
    if (indices && indices != mCurrentIndices) {
        mDevice->SetIndices(indices, 0);
        mCurrentIndices = indices;
    }
}

void Renderer::BindObjectStream()
{
    SetStreams(mObjectVertices, kLitStride, nullptr);
}

void Renderer::BindStaticStream()
{
    SetStreams(mStaticVertices, kLitStride, nullptr);
}

void Renderer::BindColouredStream()
{
    SetStreams(mColouredVertices, kColouredStride, nullptr);
}

void Renderer::Bind2DStreams()
{
    SetStreams(mSmallVertices, kColouredStride, mSmallIndices);
}

void Renderer::BindQuadStreams()
{
    // Shares its vertex buffer with BindColouredStream, so after that call only the index buffer
    // changes.
    SetStreams(mColouredVertices, kColouredStride, mQuadIndices);
}

void Renderer::DrawTriangles(int32_t first, int32_t end)
{
    // end is exclusive and spare vertices are dropped: from 6 to 14 there are 8 vertices, which
    // draw 2 triangles, vertices 6 to 11.
    const int32_t count = (end - first) / 3;
    if (count <= 0 || !mDevice)
        return;
    mDevice->DrawPrimitive(kGfxTriangleList, uint32_t(first), uint32_t(count));
    mTriangleCount += count;
}

void Renderer::DrawIndexedTriangles(int32_t indexCount, int32_t minimumVertex, int32_t vertexCount)
{
    const int32_t count = indexCount / 3;
    if (count <= 0 || !mDevice)
        return;
    // Drawing starts at index 0 of the bound index buffer. The vertex range tells the device which
    // vertices those indices may touch.
    mDevice->DrawIndexedPrimitive(kGfxTriangleList, uint32_t(minimumVertex), uint32_t(vertexCount), 0,
                                  uint32_t(count));
    mTriangleCount += count;
}

void Renderer::DrawPoints(int32_t first, int32_t end)
{
    if (!mDevice)
        return;
    // The texture and the point scale are set before the count is tested, so an empty range
    // changes them too. Render states take 32-bit integers, hence the float passed by its bits.
    SetTexture(0, nullptr);
    SetRenderState(GfxRenderState::PointScaleA, FloatBits(-100.0f));
    const int32_t count = end - first;
    if (count <= 0)
        return;
    mDevice->DrawPrimitive(kGfxPointList, uint32_t(first), uint32_t(count));
    // Points enter the triangle statistic at three to one, so 7 points add 2.
    mTriangleCount += count / 3;
}
