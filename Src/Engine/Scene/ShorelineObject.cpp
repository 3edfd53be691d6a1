// Building, joining and emitting the shore and river strips of one terrain chunk.
#include "Engine/Scene/ShorelineObject.h"

#include "Engine/Core/MapUnits.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/Random.h"
#include "Engine/Scene/FilledArray.h"
#include "Engine/Scene/Ground.h"

#include <cmath>

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.2831853f;
constexpr int32_t kChunkVertices = MapUnits::kChunkCells;

// Angles of the 3-bit river direction: steps of a quarter of pi.
float DirectionAngle(uint8_t direction)
{
    return float(direction & 7) * (kPi / 4.0f);
}

// River speed factors by the 3-bit speed class.
constexpr float kSpeedFactors[8] = {0.65f, 0.775f, 0.925f, 1.0f, 1.25f, 1.45f, 1.65f, 1.85f};

// The eight neighbours with the angle of the direction toward each.
struct Neighbour {
    int32_t dx, dz;
    float angle;
};
// Angle 0 points toward -x and pi / 2 toward +z; opposite neighbours differ by pi. RiverCourse
// folds the angles in table order, and its running mean depends on that order.
constexpr Neighbour kNeighbours[8] = {
    {0, -1, 3.0f * kPi / 2.0f}, {1, -1, 5.0f * kPi / 4.0f}, {1, 0, kPi},         {1, 1, 3.0f * kPi / 4.0f},
    {0, 1, kPi / 2.0f},         {-1, 1, kPi / 4.0f},        {-1, 0, 0.0f},       {-1, -1, 7.0f * kPi / 4.0f},
};

float CellCentre(int32_t index)
{
    return float(index * MapUnits::kCellSize + MapUnits::kCellSize / 2);
}

// (p, q) turned by t.
void Turn(float p, float q, float t, float& outX, float& outZ)
{
    // p runs along (sin t, cos t) and q along (cos t, -sin t), as x and z, so an angle of 0 puts p
    // on +z and q on +x. Lengths are kept.
    outX = p * std::sin(t) + q * std::cos(t);
    outZ = p * std::cos(t) - q * std::sin(t);
}

// The angular distance of two angles, wrapping at 2 pi.
float AngularDistance(float a, float b)
{
    // fmod first brings back differences that run past 2 pi, as RiverHeading passes course + pi. 7
    // pi / 4 and 0 then come out pi / 4 apart.
    float d = std::fmod(std::fabs(a - b), kTwoPi);
    return d > kPi ? kTwoPi - d : d;
}

float DistanceXZ(const float* a, const float* b)
{
    float dx = a[0] - b[0], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dz * dz);
}

// The x, z mean of four corners into two of them.
void MeanInto(float* a, float* b, const float* p, const float* q, const float* r, const float* s)
{
    // Both means are taken before anything is written, because a and b are themselves among the
    // four corners the callers pass. The heights at index 1 stay as they were.
    float x = (p[0] + q[0] + r[0] + s[0]) * 0.25f;
    float z = (p[2] + q[2] + r[2] + s[2]) * 0.25f;
    a[0] = b[0] = x;
    a[2] = b[2] = z;
}

ShoreStrip* NewStrip(int32_t vertex)
{
    // link and the unpinned corner states are read later without being set by the makers, so they
    // start as AllocateFilled leaves them.
    ShoreStrip* strip = AllocateFilled<ShoreStrip>(1);
    if (strip)
        strip->vertex = vertex;
    return strip;
}

} // namespace

ShorelineObject::ShorelineObject(int32_t chunkColumn, int32_t chunkRow, Ground* ground)
    : mFirstCellX(chunkColumn * MapUnits::kChunkCells),
      mFirstCellY(chunkRow * MapUnits::kChunkCells),
      mGround(ground),
      mShore(1, 100),
      mRivers(1, 100)
{
    Rebuild();
}

ShorelineObject::~ShorelineObject()
{
    // The strips are taken out of the ground's table as they are freed, so a ground that was given
    // must still exist here.
    ClearStrips();
}

void ShorelineObject::ClearStrips()
{
    ShoreStrip** table = mGround ? mGround->GetShorelineElements() : nullptr;
    for (PtrList* list : {&mShore, &mRivers}) {
        for (PtrList::Node* node = list->HeadNode(); node; node = node->next) {
            auto* strip = static_cast<ShoreStrip*>(node->item);
            // An element is emptied only while it still points at this strip, so a strip that
            // another one has replaced there does not wipe its successor.
            if (table && table[strip->vertex] == strip)
                table[strip->vertex] = nullptr;
            ReleaseMemory(strip);
        }
        list->Clear();
    }
}

void ShorelineObject::Rebuild()
{
    ClearStrips();
    if (!mGround)
        return;
    Ground& ground = *mGround;
    const int8_t* flowX = ground.GetFlowXMap();
    const int8_t* flowZ = ground.GetFlowZMap();
    const GroundVertexInfo* records = ground.GetVertexRecords();
    ShoreStrip** table = ground.GetShorelineElements();
    if (!flowX || !flowZ || !records || !table)
        return;
    const int32_t stride = ground.GetRowStride();
    for (int32_t d = mFirstCellY; d < mFirstCellY + kChunkVertices && d <= ground.GetSizeY(); ++d) {
        for (int32_t u = mFirstCellX; u < mFirstCellX + kChunkVertices && u <= ground.GetSizeX(); ++u) {
            const int32_t v = u + d * stride;
            // Emptied before the tests, so a vertex that gets no strip now keeps no old pointer.
            table[v] = nullptr;
            if (!flowX[v] && !flowZ[v])
                continue;
            const GroundVertexInfo& record = records[v];
            const uint8_t code = record.GetWaterCode();
            if (code == GroundVertexInfo::kWater || code == GroundVertexInfo::kLevelWater) {
                if (record.GetCalmBit())
                    continue;
                if (ShoreStrip* strip = MakeShoreStrip(u, d, float(flowX[v]), float(flowZ[v]))) {
                    if (mShore.Append(strip))
                        table[v] = strip;
                    else
                        ReleaseMemory(strip);
                }
            } else if (record.IsRiver()) {
                ShoreStrip* strip = MakeRiverStrip(u, d);
                if (!strip)
                    continue;
                if (strip->stripAlpha && mRivers.Append(strip))
                    table[v] = strip;
                else
                    ReleaseMemory(strip);
            }
        }
    }
    if (mShore.Count() >= 2)
        JoinShoreStrips();
    // Welding comes last because the join has moved corners and dropped strips by now. The window
    // reaches two vertices past the chunk's 16 on each side, to take in the border with the
    // neighbouring chunks.
    ground.WeldStrips(mFirstCellX - 2, mFirstCellY - 2, mFirstCellX + 18, mFirstCellY + 18);
}

ShoreStrip* ShorelineObject::MakeShoreStrip(int32_t u, int32_t d, float fx, float fz)
{
    ShoreStrip* strip = NewStrip(u + d * mGround->GetRowStride());
    if (!strip)
        return nullptr;
    // The wave's centre lies twice the flow out in the water; its corners turn the flow by
    // quarters of pi around it.
    const float k = CellCentre(u) - 2.0f * fx;
    const float l = CellCentre(d) - 2.0f * fz;
    // Corners 0 and 1 fall on the side the flow points to, 2 and 3 behind. A flow of (10, 0) puts
    // the centre 20 toward -x of the cell centre and the corners at about (7, 7), (7, -7), (-7,
    // -7) and (-7, 7) from it, a square whose size grows with the flow.
    const float turns[4] = {kPi / 4.0f, 3.0f * kPi / 4.0f, 5.0f * kPi / 4.0f, -kPi / 4.0f};
    for (int32_t c = 0; c < 4; ++c) {
        float ox, oz;
        Turn(fx, -fz, turns[c], ox, oz);
        strip->corners[c][0] = k + ox;
        strip->corners[c][2] = l + oz;
        // Each corner samples the ground for itself and floats 2 above it. Joining later moves x
        // and z but leaves this height.
        strip->corners[c][1] = mGround->GetHeightAt(strip->corners[c][0], strip->corners[c][2]) + 2.0f;
        strip->cornerAlphas[c] = 255;
    }
    // The offset changes slowly with the place, one full wave in about 4189 units, so waves close
    // together run nearly in step. It stays within 2047 ms either way, about 23 atlas cells.
    strip->phase = int32_t(std::cos(l * 0.0015f) * std::sin(k * 0.0015f) * 2047.0f);
    return strip;
}

namespace {

// The terrain's vertex records around one river vertex (u, d).
struct RiverSite {
    const GroundVertexInfo* records;
    int32_t sizeX, sizeY, stride;
    int32_t u, d;

    const GroundVertexInfo& At(int32_t c, int32_t r) const { return records[c + r * stride]; }
};

// Centre: between two river neighbours, else at the vertex's own cell centre; and whether a steep
// vertex lies around it.
void RiverCentre(const RiverSite& site, float& k, float& l, bool& steepNearby)
{
    const int32_t u = site.u, d = site.d;
    // The vertex's own centre counts twice, which is why the count starts at 2.
    float sumX = 2.0f * CellCentre(u), sumZ = 2.0f * CellCentre(d);
    int32_t centreCount = 2;
    steepNearby = false;
    for (int32_t r = d - 1; r <= d + 1; ++r) {
        for (int32_t c = u - 1; c <= u + 1; ++c) {
            if (c < 0 || c > site.sizeX || r < 0 || r > site.sizeY || (c == u && r == d))
                continue;
            const GroundVertexInfo& near = site.At(c, r);
            if (near.IsRiver()) {
                sumX += CellCentre(c);
                sumZ += CellCentre(r);
                ++centreCount;
            }
            if (near.GetSteepBit())
                steepNearby = true;
        }
    }
    k = CellCentre(u);
    l = CellCentre(d);
    // A count of 4 means exactly two river neighbours. With these at (u - 1, d) and (u, d + 1) the
    // centre moves a quarter cell toward each; at ends and junctions it stays on the cell centre.
    if (centreCount == 4) {
        k = sumX / 4.0f;
        l = sumZ / 4.0f;
    }
}

// The river's course: the mean of the directions toward its river neighbours (steep ones left out
// where there are three or more), a quarter turn across where one or none gives it; `combined`
// counts the directions taken.
float RiverCourse(const RiverSite& site, int32_t& combined)
{
    const int32_t u = site.u, d = site.d;
    int32_t riverNeighbours = 0;
    bool isRiver[8] = {};
    for (int32_t n = 0; n < 8; ++n) {
        int32_t c = u + kNeighbours[n].dx, r = d + kNeighbours[n].dz;
        if (c < 0 || c > site.sizeX - 1 || r < 0 || r > site.sizeY - 1)
            continue;
        isRiver[n] = site.At(c, r).IsRiver();
        riverNeighbours += isRiver[n] ? 1 : 0;
    }
    float course = 0.0f;
    combined = 0;
    for (int32_t n = 0; n < 8; ++n) {
        if (!isRiver[n])
            continue;
        const GroundVertexInfo& near = site.At(u + kNeighbours[n].dx, d + kNeighbours[n].dz);
        if (riverNeighbours >= 3 && near.GetSteepBit())
            continue;
        float x = kNeighbours[n].angle;
        if (combined == 0) {
            course = x;
        } else {
            // Angles more than half a turn apart are brought onto the same turn before averaging.
            // With 0 and 7 pi / 4, 0 becomes 2 pi and the mean is 15 pi / 8; the plain mean 7 pi /
            // 8 would point the opposite way.
            if (std::fabs(x - course) > kPi) {
                if (x < course)
                    x += kTwoPi;
                else
                    course += kTwoPi;
            }
            // A running mean: with three directions the last weighs a half and the first two a
            // quarter each.
            course = std::fmod((course + x) / 2.0f, kTwoPi);
        }
        ++combined;
    }
    if (combined == 0)
        course = kPi / 2.0f;
    // Corners are laid along (sin, cos) of the heading, so a table angle becomes a heading by
    // taking off a quarter turn: a lone neighbour at (1, 0) has angle pi, course pi / 2 and a
    // strip along x. Two opposite neighbours need no turn, as the mean of 3 pi / 2 and pi / 2 is
    // pi, already along z.
    if (combined <= 1) {
        course -= kPi / 2.0f;
        if (course < 0.0f)
            course += kTwoPi;
    }
    return course;
}

// Of the two ways along the course, the one closer to the river's flow direction; the reverse one
// on a tie (within the rounding of the angles); then turned by pi.
float RiverHeading(float course, float flowAngle)
{
    float heading = AngularDistance(course + kPi, flowAngle) <= AngularDistance(course, flowAngle) + 1e-4f
                        ? course + kPi
                        : course;
    // With course 0 and flow angle pi / 4 the course itself is closer and the heading becomes pi.
    // Results may exceed 2 pi, since just sines and cosines are taken of them.
    heading += kPi;
    return heading;
}

// The fade where the river runs into open water: by the distance to the nearest plain river
// vertex; 255 for a plain river vertex.
int32_t RiverFade(const RiverSite& site, uint8_t code)
{
    if (code != GroundVertexInfo::kWaterWithRiver && code != GroundVertexInfo::kLevelWaterWithRiver)
        return 255;
    int32_t m = 6;
    for (int32_t dz = -6; dz <= 6; ++dz) {
        for (int32_t dx = -6; dx <= 6; ++dx) {
            int32_t c = site.u + dx, r = site.d + dz;
            if (c < 0 || c > site.sizeX - 2 || r < 0 || r > site.sizeY - 2)
                continue;
            if (site.At(c, r).GetWaterCode() == GroundVertexInfo::kRiver) {
                int32_t steps = (dx < 0 ? -dx : dx) + (dz < 0 ? -dz : dz);
                if (steps < m)
                    m = steps;
            }
        }
    }
    // One step gives 212, three give 127, five give 42.
    int32_t alpha = m <= 5 ? int32_t(255.0f * (1.0f - float(m) * 0.16666667f)) : 0;
    // Raised to 1 because Rebuild throws away a strip whose alpha is 0.
    if (alpha == 0)
        alpha = 1;
    return alpha;
}

// The corners' offsets along the heading and across it: a strip that starts or ends the river is
// longer on that side.
void RiverShape(const GroundVertexInfo& own, float heading, float speed, float jitter, float offsets[4][2])
{
    float front = 1.0f, back = 1.0f, backShift = 0.0f, frontShift = 0.0f;
    const float skew = std::fabs(std::sin(heading) * std::cos(heading)) * 32.0f;
    if (own.GetSteepBit()) {
        if (own.GetLongBackBit()) {
            backShift = -36.8f;
            front = 1.5f;
            frontShift = skew + 92.0f;
        }
        // When both bits are set, the shifts of this block replace those of the first, while front
        // and back both keep the width 1.5.
        if (own.GetLongFrontBit()) {
            back = 1.5f;
            backShift = -92.0f - skew;
            frontShift = 36.8f;
        }
    } else {
        if (own.GetLongBackBit()) {
            backShift = -23.0f;
            front = 0.5f;
        }
        if (own.GetLongFrontBit()) {
            back = 0.5f;
            frontShift = 23.0f;
        }
    }
    // Along the heading first, across it second; the corners go round the outline. A plain strip
    // at factor 1 is 94.3 long and 128.8 wide. Jitter has the same sign on both sides, so it moves
    // the strip sideways and leaves its width.
    const float shape[4][2] = {
        {frontShift + 47.15f, jitter + front * speed * 64.4f},
        {frontShift + 47.15f, jitter - front * speed * 64.4f},
        {backShift - 47.15f, jitter - back * speed * 64.4f},
        {backShift - 47.15f, jitter + back * speed * 64.4f},
    };
    for (int32_t n = 0; n < 4; ++n) {
        offsets[n][0] = shape[n][0];
        offsets[n][1] = shape[n][1];
    }
}

} // namespace

ShoreStrip* ShorelineObject::MakeRiverStrip(int32_t u, int32_t d)
{
    Ground& ground = *mGround;
    const RiverSite site{ground.GetVertexRecords(), ground.GetSizeX(), ground.GetSizeY(), ground.GetRowStride(),
                         u, d};
    const GroundVertexInfo& own = site.At(u, d);
    ShoreStrip* strip = NewStrip(u + d * site.stride);
    if (!strip)
        return nullptr;

    float k, l;
    bool steepNearby;
    RiverCentre(site, k, l, steepNearby);
    int32_t combined = 0;
    const float course = RiverCourse(site, combined);
    const float flowAngle = DirectionAngle(own.GetFlowDirection());
    float heading = RiverHeading(course, flowAngle);

    const int32_t alpha = RiverFade(site, own.GetWaterCode());
    strip->stripAlpha = uint8_t(alpha);
    for (uint8_t& cornerAlpha : strip->cornerAlphas)
        cornerAlpha = uint8_t(alpha);

    // The factor scales the strip's width. Speed class 3 at alpha 127 gives 1 + 128 / 255, about
    // 1.5, so the river spreads as it fades; steep ground nearby limits it to 1.
    float speed = kSpeedFactors[own.GetSpeedClass()] + float(255 - alpha) * (1.0f / 255.0f);
    if (steepNearby && speed > 1.0f)
        speed = 1.0f;
    // The seed comes from the vertex alone, so the shift does not depend on the order of building.
    // It is at most 8 units either way, and none where three or more directions meet.
    const float jitter = combined < 3 ? float(GetSeededRandom(u * 7 + d * 61, -256, 256)) / 32.0f : 0.0f;
    float offsets[4][2];
    // Shaped with the course's heading, before an end strip is turned to the flow below.
    RiverShape(own, heading, speed, jitter, offsets);
    // A strip that starts or ends the river is pinned there and lies along the flow.
    if (own.GetLongBackBit()) {
        strip->cornerStates[0] = strip->cornerStates[1] = ShoreStrip::kCornerPinned;
        heading = flowAngle + kPi;
    }
    if (own.GetLongFrontBit()) {
        strip->cornerStates[2] = strip->cornerStates[3] = ShoreStrip::kCornerPinned;
        heading = flowAngle + kPi;
    }

    strip->phase = (u + d) * 2;
    const float s = std::sin(heading), c = std::cos(heading);
    for (int32_t n = 0; n < 4; ++n) {
        strip->corners[n][0] = k + (offsets[n][0] * s + offsets[n][1] * c);
        strip->corners[n][2] = l + (offsets[n][0] * c - offsets[n][1] * s);
    }
    // Each edge lies level across the river.
    const float frontHeight = ground.GetHeightAt((strip->corners[0][0] + strip->corners[1][0]) * 0.5f,
                                                 (strip->corners[0][2] + strip->corners[1][2]) * 0.5f) + 5.0f;
    const float backHeight = ground.GetHeightAt((strip->corners[2][0] + strip->corners[3][0]) * 0.5f,
                                                (strip->corners[2][2] + strip->corners[3][2]) * 0.5f) + 5.0f;
    strip->corners[0][1] = strip->corners[1][1] = frontHeight;
    strip->corners[2][1] = strip->corners[3][1] = backHeight;
    return strip;
}

void ShorelineObject::JoinShoreStrips()
{
    // Each pair is looked at once, since t starts behind r. A chunk has at most 256 shore strips,
    // so at most 32640 pairs.
    for (PtrList::Node* rn = mShore.HeadNode(); rn; rn = rn->next) {
        auto* r = static_cast<ShoreStrip*>(rn->item);
        for (PtrList::Node* tn = rn->next; tn; tn = tn->next) {
            auto* t = static_cast<ShoreStrip*>(tn->item);
            if (r->link >= 3 || t->link >= 3)
                continue;
            const uint8_t start = r->link;
            if (start <= 1 && t->link != 2) {
                float gap = DistanceXZ(r->corners[0], t->corners[1]);
                if (gap > 23.0f && gap < 184.0f) {
                    // The facing corners meet in the middle of the two strips. With r's front
                    // corners at x 40 and 0 and t's at 120 and 80, the gap is 40 and both facing
                    // corners go to 60.
                    MeanInto(r->corners[0], t->corners[1], r->corners[0], r->corners[1], t->corners[0], t->corners[1]);
                    MeanInto(r->corners[3], t->corners[2], r->corners[2], r->corners[3], t->corners[2], t->corners[3]);
                    r->link = r->link ? 3 : ShoreStrip::kLinkFrontEdge;
                    t->link = t->link ? 3 : ShoreStrip::kLinkBackEdge;
                    if (start == 1)
                        continue;
                }
            }
            if ((start == 0 || start == 2) && t->link != 1) {
                float gap = DistanceXZ(r->corners[1], t->corners[0]);
                if (gap > 23.0f && gap < 184.0f) {
                    MeanInto(r->corners[1], t->corners[0], r->corners[0], r->corners[1], t->corners[0], t->corners[1]);
                    MeanInto(r->corners[2], t->corners[3], r->corners[2], r->corners[3], t->corners[2], t->corners[3]);
                    r->link = r->link ? 3 : ShoreStrip::kLinkBackEdge;
                    t->link = t->link ? 3 : ShoreStrip::kLinkFrontEdge;
                }
            }
        }
    }

    // Only joined strips stay, each doubled about its centre; a lone wave is dropped.
    ShoreStrip* kept[kChunkVertices * kChunkVertices];
    // Strips are collected aside because the list is emptied and refilled. Rebuild adds one strip
    // per vertex at most, so they fit the array's 256 places.
    int32_t keptCount = 0;
    ShoreStrip** table = mGround->GetShorelineElements();
    for (PtrList::Node* node = mShore.HeadNode(); node; node = node->next) {
        auto* strip = static_cast<ShoreStrip*>(node->item);
        if (strip->link == 0 || keptCount == kChunkVertices * kChunkVertices) {
            if (table[strip->vertex] == strip)
                table[strip->vertex] = nullptr;
            ReleaseMemory(strip);
            continue;
        }
        kept[keptCount++] = strip;
    }
    mShore.Clear();
    for (int32_t i = 0; i < keptCount; ++i) {
        ShoreStrip* strip = kept[i];
        float meanX = 0.0f, meanZ = 0.0f;
        for (const float* corner : strip->corners) {
            meanX += corner[0];
            meanZ += corner[2];
        }
        meanX *= 0.25f;
        meanZ *= 0.25f;
        for (float* corner : strip->corners) {
            // Done after all joins, since the gap limits measure the first size. A mean of 100
            // takes a corner at 90 to 80, so joined strips then overlap instead of meeting edge to
            // edge. Heights stay.
            corner[0] = meanX + (corner[0] - meanX) * 2.0f;
            corner[2] = meanZ + (corner[2] - meanZ) * 2.0f;
        }
        if (!mShore.Append(strip)) {
            // A strip the list cannot take again must leave the table too, or the ground would
            // point at freed memory.
            if (table[strip->vertex] == strip)
                table[strip->vertex] = nullptr;
            ReleaseMemory(strip);
        }
    }
}

void ShorelineObject::EmitShore(LitVertex* destination, int32_t capacity, int32_t& count, uint32_t color,
                                uint32_t tickMs)
{
    Emit(mShore, destination, capacity, count, color, 0.0f, tickMs);
}

void ShorelineObject::EmitRivers(LitVertex* destination, int32_t capacity, int32_t& count, uint32_t color,
                                 float lift, uint32_t tickMs)
{
    Emit(mRivers, destination, capacity, count, color, lift, tickMs);
}

void ShorelineObject::Emit(PtrList& list, LitVertex* destination, int32_t capacity, int32_t& count, uint32_t color,
                           float lift, uint32_t tickMs)
{
    if (!destination)
        return;
    const int32_t red = int32_t((color >> 16) & 0xFF), green = int32_t((color >> 8) & 0xFF);
    const uint32_t blue = color & 0xFF;
    for (PtrList::Node* node = list.HeadNode(); node; node = node->next) {
        // Stops at the first strip that does not fit whole, so the buffer holds complete
        // triangles.
        if (count < 0 || count > capacity - kVerticesPerStrip)
            return;
        auto* strip = static_cast<ShoreStrip*>(node->item);
        // The atlas cell advances every 88 ms through its 8 × 8 cells.
        const uint32_t frame = 255u - (tickMs + uint32_t(strip->phase)) / 88u;
        // The frame counts down and its low six bits pick the cell. 880 ms with phase 0 gives 255
        // - 10 = 245, which is column 5, row 6; the cycle takes 64 × 88 = 5632 ms.
        const float column = float(frame & 7), row = float((frame >> 3) & 7);
        // Columns are 128/1024 wide; taking 3/1024 off either side keeps filtering from drawing in
        // the neighbouring cell.
        const float uA = column / 8.0f + 3.0f / 1024.0f, uB = column / 8.0f + 125.0f / 1024.0f;
        const float vA = row / 8.0f, vB = row / 8.0f + 1.0f / 8.0f;

        uint32_t colors[4];
        for (int32_t c = 0; c < 4; ++c) {
            // Red and green lose half of the missing alpha and blue keeps its value, so faded
            // water turns bluer: alpha 127 takes 64 off both. The test against 0 keeps a dark
            // colour from wrapping round.
            const int32_t dim = (255 - strip->cornerAlphas[c]) >> 1;
            const int32_t r = red - dim > 0 ? red - dim : 0;
            const int32_t g = green - dim > 0 ? green - dim : 0;
            colors[c] = uint32_t(r) << 16 | uint32_t(g) << 8 | blue;
        }
        // An open edge fades out.
        if (strip->link == 2) {
            strip->cornerAlphas[1] = strip->cornerAlphas[3] = 0;
            colors[1] = colors[3] = 0xFFFFFF;
        } else if (strip->link == 1) {
            strip->cornerAlphas[0] = strip->cornerAlphas[2] = 0;
            colors[0] = colors[2] = 0xFFFFFF;
        }
        for (int32_t c = 0; c < 4; ++c)
            if (strip->cornerStates[c] != ShoreStrip::kCornerPinned)
                colors[c] |= uint32_t(strip->cornerAlphas[c]) << 24;

        struct Corner {
            int32_t index;
            float u, v;
        };
        // Two triangles, 0-1-3 and 1-2-3, over the shared diagonal 1-3. The front edge takes the
        // larger v of the atlas cell and the back edge the smaller.
        const Corner order[kVerticesPerStrip] = {{0, uA, vB}, {1, uB, vB}, {3, uA, vA},
                                                 {1, uB, vB}, {2, uB, vA}, {3, uA, vA}};
        LitVertex* out = destination + count;
        for (const Corner& corner : order) {
            const float* p = strip->corners[corner.index];
            *out++ = LitVertex{p[0], p[1] + lift, p[2], colors[corner.index], corner.u, corner.v};
        }
        count += kVerticesPerStrip;
    }
}
