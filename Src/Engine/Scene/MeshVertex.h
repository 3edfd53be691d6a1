#pragma once
// The vertex in which world objects hand their model triangles to the renderer: a position, a
// normal and one pair of texture coordinates, 32 bytes. (Flat-coloured output uses LitVertex.)

#include <cstddef>

struct MeshVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};

static_assert(sizeof(MeshVertex) == 32);
static_assert(offsetof(MeshVertex, nx) == 12);
static_assert(offsetof(MeshVertex, u) == 24);
