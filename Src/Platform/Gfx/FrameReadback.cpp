/*
 * Copies the presented picture from GL into a caller's array, reading all of it into a temporary
 * buffer and then copying row by row to put the top row first.
 */
#include "Platform/Gfx/GlFrame.h"

#include <cstring>
#include <vector>

bool GfxReadPresentedFrame(uint32_t* destination, int32_t x, int32_t y, int32_t rowStep)
{
    if (!destination || x < 0 || y < 0 || !GlBindPresentedForReading())
        return false;
    const int32_t w = GfxFrameWidth();
    const int32_t h = GfxFrameHeight();
    // A shorter step would make rows overlap: with x 10 and a width of 640 it must be at least
    // 650.
    if (rowStep < x + w)
        return false;
    // BGRA bytes are ARGB words on a little-endian host.
    std::vector<uint32_t> rows(size_t(w) * size_t(h));
    // Drops older errors, so that the check after the read does not blame it for them.
    ClearGlErrors();
    gGl.PixelStorei(GL_PACK_ALIGNMENT, 4);
    gGl.ReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, rows.data());
    const bool ok = gGl.GetError() == GL_NO_ERROR;
    gGl.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    if (!ok)
        return false;
    // The presented copy's rows run from the bottom.
    for (int32_t row = 0; row < h; ++row) {
        const uint32_t* source = rows.data() + size_t(h - 1 - row) * size_t(w);
        std::memcpy(destination + size_t(y + row) * size_t(rowStep) + size_t(x), source, size_t(w) * 4u);
    }
    return true;
}
