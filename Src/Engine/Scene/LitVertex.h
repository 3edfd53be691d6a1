#pragma once
// The vertex the scene model hands to the renderer for its own meshes (track sections, shoreline
// and river strips): a position, an ARGB colour and one pair of texture coordinates, 24 bytes.
// Track sections store theirs in their saved image, so the layout is packed and fixed.

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct LitVertex {
    float x, y, z;
    uint32_t color; // ARGB
    float u, v;
};
#pragma pack(pop)

static_assert(sizeof(LitVertex) == 24);
static_assert(offsetof(LitVertex, color) == 12);
static_assert(offsetof(LitVertex, u) == 16);
