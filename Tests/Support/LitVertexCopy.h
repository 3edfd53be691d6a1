#pragma once
// Packed vertices may sit at any address; tests compare copies of their fields, so that no
// reference is bound to a misaligned float.

#include "Engine/Scene/LitVertex.h"

#include <cstdint>

struct VertexCopy {
    float x, y, z;
    uint32_t color;
    float u, v;
};

inline VertexCopy CopyOf(const LitVertex& vertex)
{
    return {vertex.x, vertex.y, vertex.z, vertex.color, vertex.u, vertex.v};
}
