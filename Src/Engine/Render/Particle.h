#pragma once
// One live particle sprite, the node that files it in exactly one list, and the wind its flight
// feels. Positions are in world units, velocities in units per millisecond of the particle clock.

#include "Engine/Core/MathTypes.h"
#include "Engine/Scene/LitVertex.h"

#include <cstdint>

// The wind particles feel in flight; the gust value moves between 0 and 0.45 each frame.
struct ParticleWind {
    static constexpr float kStrength = 0.02f;
    Vector3 direction = {-0.2f, -0.04f, 0.3f};
    float gust = 0.05f;
    float gustStep = -0.01f;
    int32_t gustPeriod = 1024;
    int32_t gustCountdown = 0;
};
extern ParticleWind gParticleWind;

// One quad corner of the coloured vertex buffer.
using ParticleVertex = LitVertex;

class Particle {
public:
    Particle() = default;
    // Starts a flight of life milliseconds (0: nothing).
    void Start(int32_t life, const Vector3& position, const Vector3& velocity, float startSize, float growth);
    // Moves by step milliseconds; false once the life is spent.
    bool Move(int32_t step);
    // Writes the particle's six vertices at *count (offset added to its position); count grows by 6.
    void Draw(ParticleVertex* vertices, int32_t& count, const Vector3& offset) const;
    // The alpha (0..255) its fade flags give it now.
    uint8_t GetAlpha() const;

    Vector3 position = {0, 0, 0};
    Vector3 velocity = {0, 0, 0};
    Vector3 target = {0, 0, 0}; // target velocity, or the wind direction
    float windFactor = 0.0f;
    float blend = 0.0f;
    float uv[4] = {0, 0, 0, 0}; // left u, first v, right u, second v
    float spinRate = 0.0f;
    float angle = 0.0f;
    float size = 0.0f;
    int32_t lifeLeft = 0;
    int32_t totalLife = 1;
    float alphaStep = 0.0f;
    int32_t frame = 0;
    int32_t lastFrameTime = 0;
    uint32_t flags = 0;
    float opacity = 0.0f;
    float growth = 0.0f;
    float endSize = 0.0f;
    float gravity = 0.0f;
    uint32_t colour = 0;     // drawn (lit) colour, 24-bit RGB
    uint32_t baseColour = 0; // before the light
};

// Where the particle pass writes quads: when the next quad would pass the limit, flush draws what
// was written and resets count to 0 (without a flush the writing stops there).
struct ParticleSink {
    ParticleVertex* vertices = nullptr;
    int32_t count = 0;
    int32_t limit = 0;
    void (*flush)(ParticleSink& sink) = nullptr;
    void* context = nullptr;

    // Room for one more quad, flushing first when needed.
    bool Room()
    {
        if (count + 6 <= limit)
            return true;
        if (flush)
            flush(*this);
        return count + 6 <= limit;
    }
};

struct ParticleNode {
    ParticleNode* next;
    Particle* particle;
};

struct ParticleList {
    ParticleNode* first = nullptr;
    ParticleNode* last = nullptr;
    int32_t count = 0;

    void Push(ParticleNode* node);
    ParticleNode* Pop();
    // Moves every node of other onto the end of this list.
    void Splice(ParticleList& other);
};

// Process-wide particle state: the particle clock (World clock units), and the flags of the
// manager's warm-up update, of an emitter's restart and of the shared-pool update.
struct ParticleClockState {
    int32_t clock = 0;
    int32_t catchUp = 0;
    int32_t restart = 0;
    int32_t pulse = 0;
};
extern ParticleClockState gParticleState;

// The camera-facing basis: the forward vector and the unit square's corners c1..c4.
struct BillboardBasis {
    Vector3 forward = {0, 0, 1};
    Vector3 corners[4] = {{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {1, 1, 0}};
};
extern BillboardBasis gBillboardBasis;
// The eye the particle pass draws for (the World camera's).
extern Vector3 gParticleEye;

class Texture;
// The shared particle atlas, loaded once and held until released.
Texture* LoadParticlesTexture(const char* name);
Texture* GetParticlesTexture();
void ReleaseParticlesTexture();

// Rebuilds the basis from the camera's right and up vectors and steps the wind gusts.
void UpdateBillboardBasis(const Vector3& right, const Vector3& up, const Vector3& forward);
// The corners rotated about the forward vector by angle (radians).
void RotateCorners(float angle, Vector3 corners[4]);
