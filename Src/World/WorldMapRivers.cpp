// The world map's rivers: river cells added and removed with their wet ground, rivers tidied to
// one cell wide, and the flow directions filled along a river from one of its cells. The fill
// walks the river depth first on a stack of its own (a long river would overrun the call stack),
// in the order a recursive walk would take.
#include "World/WorldMap.h"

#include "Engine/Scene/GroundVertexInfo.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/UI/UIEvent.h"
#include "World/GameCamera.h"
#include "World/GameHost.h"

#include <cstdlib>
#include <vector>

namespace {

// Even directions are orthogonal, odd ones diagonal, and (d + 4) & 7 is the opposite of d. The
// parity tests and the neighbour bit masks below rest on this order.
constexpr const int32_t* kDirX = EconomyZone::kDirectionX; // N, NE, E, SE, S, SW, W, NW
constexpr const int32_t* kDirY = EconomyZone::kDirectionY;
// Direction -> flow code.
constexpr uint8_t kFlowOfDirection[8] = {4, 3, 2, 1, 0, 7, 6, 5};
constexpr uint8_t kStartFlag = 0x08; // byte 1
constexpr uint8_t kEndFlag = 0x04;
constexpr uint8_t kRiverLodBias = 196;

void InvalidateCamera()
{
    if (gptGameCamera)
        gptGameCamera->Invalidate();
}

bool HasSteepShore(const GroundVertexInfo* record) { return record && record->GetSteepBit(); }

} // namespace

// The cell itself may lie off the map: it isn't read, and each neighbour is checked against the
// grid first.
int32_t WorldMap::CountRiverNeighbours(int32_t x, int32_t y) const
{
    int32_t n = 0;
    for (int32_t d = 0; d < 8; ++d) {
        const int32_t nx = x + kDirX[d], ny = y + kDirY[d];
        if (nx >= 0 && ny >= 0 && nx < mCellsX && ny < mCellsY && IsRiverVertex(nx, ny))
            ++n;
    }
    return n;
}

// A cell is wet when it or one of its eight neighbours is river, so a change to one cell calls for
// a refresh of the 3x3 block around it.
void WorldMap::RefreshWetBits(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    if (!ClampCellRect(x0, y0, x1, y1))
        return;
    // Near the map edge only neighbours strictly inside the grid count.
    const bool nearEdge = x0 < 3 || y0 < 3 || x1 > mCellsX - 4 || y1 > mCellsY - 4;
    for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x) {
            bool wet = IsRiverVertex(x, y);
            for (int32_t d = 0; d < 8 && !wet; ++d) {
                const int32_t nx = x + kDirX[d], ny = y + kDirY[d];
                // Away from the edge the test can be left out: with x0 at 3 or more, nx is at
                // least 2, so nothing would be skipped. Near it, a river cell in column 0 is wet
                // itself but doesn't wet column 1.
                if (nearEdge && (nx < 1 || ny < 1 || nx > mCellsX - 2 || ny > mCellsY - 2))
                    continue;
                wet = IsRiverVertex(nx, ny);
            }
            if (GroundVertexInfo* record = GetVertexInfo(x, y))
                record->SetWetBit(wet ? 1 : 0);
        }
}

void WorldMap::AddRiverCell(int32_t x, int32_t y)
{
    GroundVertexInfo* record = GetVertexInfo(x, y);
    // Without the river test a second add would reach the default case and turn kWaterWithRiver
    // into kRiver, losing the water under the river.
    if (!record || record->IsRiver())
        return;
    switch (record->GetWaterCode()) {
    case GroundVertexInfo::kWater: record->SetWaterCode(GroundVertexInfo::kWaterWithRiver); break;
    case GroundVertexInfo::kLevelWater: record->SetWaterCode(GroundVertexInfo::kLevelWaterWithRiver); break;
    default: record->SetWaterCode(GroundVertexInfo::kRiver); break;
    }
    SetFlowX(x, y, 1);
    SetFlowZ(x, y, 1);
    RemoveTrees(x, y, 6);
    InvalidateCamera();
    SetCoarseMaskByte(x, y, kRiverLodBias);
    // Comes after the water code is set, so that the wet bits are worked out from the cell's new
    // state.
    RefreshWetBits(x - 1, y - 1, x + 1, y + 1);
}

void WorldMap::RemoveRiverCell(int32_t x, int32_t y)
{
    GroundVertexInfo* record = GetVertexInfo(x, y);
    if (!record || !record->IsRiver())
        return;
    SetCoarseMaskByte(x, y, 0);
    SetFlowX(x, y, 0);
    SetFlowZ(x, y, 0);
    // Undoes the mapping of AddRiverCell: water under the river comes back, and a plain river cell
    // becomes land.
    switch (record->GetWaterCode()) {
    case GroundVertexInfo::kWaterWithRiver: record->SetWaterCode(GroundVertexInfo::kWater); break;
    case GroundVertexInfo::kLevelWaterWithRiver: record->SetWaterCode(GroundVertexInfo::kLevelWater); break;
    default: record->SetWaterCode(GroundVertexInfo::kLand); break;
    }
    // The removed cell can stay wet, if another river cell still touches it.
    RefreshWetBits(x - 1, y - 1, x + 1, y + 1);
}

// Bars the step between a cell with a steep shore and a cell with three or more river neighbours,
// whichever of the two the walk stands on.
bool WorldMap::IsRiverFillExcluded(int32_t x, int32_t y, int32_t nx, int32_t ny) const
{
    if (mRiverFillCtrl)
        return false;
    const auto steepWithBranches = [this](int32_t ax, int32_t ay, int32_t bx, int32_t by) {
        return HasSteepShore(VertexRecord(ax, ay)) && CountRiverNeighbours(bx, by) >= 3;
    };
    return steepWithBranches(x, y, nx, ny) || steepWithBranches(nx, ny, x, y);
}

bool WorldMap::IsRiverFillNeighbour(int32_t x, int32_t y, int32_t d, int32_t& nx, int32_t& ny) const
{
    nx = x + kDirX[d];
    ny = y + kDirY[d];
    return nx >= 0 && ny >= 0 && nx < mCellsX && ny < mCellsY && IsRiverVertex(nx, ny);
}

void WorldMap::FillRiverFlow(int32_t x, int32_t y)
{
    // A refused cell leaves the bounds of the previous fill in place.
    if (x < 0 || y < 0 || x >= mCellsX || y >= mCellsY || !IsRiverVertex(x, y))
        return;
    // Read once, so that the same exclusion rule holds for the whole fill even if the key is let
    // go meanwhile.
    mRiverFillCtrl = gptInputManager && (gptInputManager->GetFlags() & kFlagCtrl) ? 1 : 0;
    mRiverFill[0] = mRiverFill[2] = x;
    mRiverFill[1] = mRiverFill[3] = y;
    std::vector<uint8_t> visited(size_t(mCellsX) * size_t(mCellsY), 0);
    mRiverVisited = visited.data();
    // Marked up front so that a neighbour's walk can't run back through the start cell, which is
    // settled last.
    mRiverVisited[y * mCellsX + x] = 1;

    // The flow code read as a signed 3-bit value, -4..3.
    const int32_t code = VertexRecord(x, y)->GetFlowDirection();
    // This gives the opposite of the direction the code stands for. Code 0 is S in the table, but
    // g becomes 0, N; so a straight north-south river flowing south is refilled to flow north.
    int32_t g = kFlowOfDirection[(code >= 4 ? code - 8 : code) + 4];
    // Without a neighbour the cell's own direction stands for the last one.
    int32_t f = g;
    bool reverse = false;
    bool first = true;
    for (int32_t i = 0; i < 8; ++i) {
        int32_t nx, ny;
        if (!IsRiverFillNeighbour(x, y, i, nx, ny) || IsRiverFillExcluded(x, y, nx, ny))
            continue;
        const int32_t delta = i - g;
        const int32_t o = delta + 8 < 0 ? std::abs(delta - 8) : std::min(std::abs(delta), std::abs(delta + 8));
        reverse = o > 2;
        if (first) {
            // The first neighbour walked fixes the reference for the later ones: g becomes the
            // direction of the new flow along that line, i itself or its opposite.
            g = o < 3 ? i : (i - 4) & 7;
            first = false;
        }
        PropagateRiverFlow(nx, ny, i, reverse ? 1 : 0);
        f = i;
    }
    // Both the direction and the reverse flag are turned round, which gives the start cell the
    // flow of its last neighbour. With that neighbour at E (2) and reverse 0, the call gets 6 and
    // 1, and (6 - 4) & 7 is E again.
    PropagateRiverFlow(x, y, (f + 4) & 7, reverse ? 0 : 1);
    // The table is local to this call, and a pointer left set would make a later direct
    // PropagateRiverFlow use freed memory.
    mRiverVisited = nullptr;
}

void WorldMap::PropagateRiverFlow(int32_t x, int32_t y, int32_t b, int32_t reverse)
{
    // One frame per cell on the walk: what the cell's visit found, and the next direction to go.
    struct Frame {
        int32_t x, y, b;
        // Bit d of has marks a river neighbour in direction d; go holds just those this cell
        // claimed for its own walk.
        uint8_t has, go, next, n, nOrtho;
    };
    std::vector<Frame> stack;
    // FillRiverFlow shares one table across its walks; a direct call makes its own and checks the
    // cell's range itself.
    const bool ownTable = mRiverVisited == nullptr;
    std::vector<uint8_t> table;
    if (ownTable) {
        if (x < 0 || y < 0 || x >= mCellsX || y >= mCellsY)
            return;
        table.assign(size_t(mCellsX) * size_t(mCellsY), 0);
        mRiverVisited = table.data();
    }

    const auto enter = [&](int32_t cx, int32_t cy, int32_t direction) {
        mRiverFill[0] = std::min(mRiverFill[0], cx);
        mRiverFill[1] = std::min(mRiverFill[1], cy);
        mRiverFill[2] = std::max(mRiverFill[2], cx);
        mRiverFill[3] = std::max(mRiverFill[3], cy);
        mRiverVisited[cy * mCellsX + cx] = 1;
        // The table maps d to (4 - d) & 7. In reverse the flow points back to where the walk came
        // from: entered eastward, (2 - 4) & 7 = 6, W.
        GetVertexInfo(cx, cy)->SetFlowDirection(kFlowOfDirection[(reverse ? direction - 4 : direction) & 7]);
        Frame frame = {cx, cy, direction, 0, 0, 0, 0, 0};
        for (int32_t i = 0; i < 8; ++i) {
            int32_t nx, ny;
            if (!IsRiverFillNeighbour(cx, cy, i, nx, ny))
                continue;
            ++frame.n;
            if ((i & 1) == 0)
                ++frame.nOrtho;
            frame.has = uint8_t(frame.has | (1 << i));
            uint8_t& seen = mRiverVisited[ny * mCellsX + nx];
            if (!seen && !IsRiverFillExcluded(cx, cy, nx, ny)) {
                // Claimed before it is walked, so that a loop in an earlier branch can't reach
                // this neighbour first and give it another direction.
                seen = 1;
                frame.go = uint8_t(frame.go | (1 << i));
            }
        }
        stack.push_back(frame);
    };
    const auto leave = [&](const Frame& frame) {
        GroundVertexInfo* record = GetVertexInfo(frame.x, frame.y);
        const bool border = frame.x == 0 || frame.y == 0 || frame.x == mCellsX - 1 || frame.y == mCellsY - 1;
        record->bytes[1] = uint8_t(record->bytes[1] & ~(kStartFlag | kEndFlag));
        // A dead end reached with the flow is the river's end, one reached against it the start.
        // On the map border a single neighbour earns no flag.
        if (frame.n == 1 && !border)
            record->bytes[1] = uint8_t(record->bytes[1] | (reverse ? kStartFlag : kEndFlag));
        if (!record->GetSteepBit())
            return;
        // Looks back along the walk, to the cell this one was entered from; for the start cell
        // that is its last neighbour.
        const int32_t k = (frame.b + 4) & 7;
        const int32_t branches = CountRiverNeighbours(frame.x + kDirX[k], frame.y + kDirY[k]);
        // Against the flow, a cell behind with at most two river neighbours gives the start flag,
        // otherwise the end flag; with the flow it is the other way round. A dead-end flag set
        // above stays, so a cell may hold both.
        const bool start = (reverse && branches <= 2) || (!reverse && branches > 2);
        record->bytes[1] = uint8_t(record->bytes[1] | (start ? kStartFlag : kEndFlag));
        if (frame.nOrtho <= 1)
            return;
        const auto has = [&](int32_t d) { return (frame.has >> (d & 7)) & 1; };
        for (int32_t i = 1; i < 8; i += 2) {
            // Looks for an orthogonal neighbour, i - 1, with a river diagonal right beside it; the
            // first match lays the flow along that line. Walking east (b = 2) with the flow and
            // river at W, E and SE, i = 3 matches, o is 0, and (2 - 4 - 4) & 7 = 2 keeps the flow
            // east.
            if (!has(i - 1) || !(has(i) || has((i + 6) & 7)))
                continue;
            const int32_t o = std::min(std::abs(i - frame.b - 1), std::abs(i - frame.b + 7));
            record->SetFlowDirection(kFlowOfDirection[(i - 1 - (reverse ? 0 : 4) - (o < 2 ? 4 : 0)) & 7]);
            break;
        }
    };

    // Each cell's neighbours are visited in direction order, each walk finishing before the next
    // neighbour's starts, and a cell's flags are settled once its walks are done.
    enter(x, y, b);
    while (!stack.empty()) {
        Frame& top = stack.back();
        int32_t i = top.next;
        while (i < 8 && !((top.go >> i) & 1))
            ++i;
        if (i < 8) {
            // Stored before enter, whose push may move the stack's memory and leave top dangling.
            top.next = uint8_t(i + 1);
            enter(top.x + kDirX[i], top.y + kDirY[i], i);
            continue;
        }
        // Copied, because pop_back ends the life of the frame top refers to.
        const Frame done = top;
        stack.pop_back();
        leave(done);
    }
    if (ownTable)
        mRiverVisited = nullptr;
}

// The bounds are inclusive cell coordinates.
void WorldMap::GetRiverFillBounds(int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1) const
{
    x0 = mRiverFill[0];
    y0 = mRiverFill[1];
    x1 = mRiverFill[2];
    y1 = mRiverFill[3];
}

int32_t WorldMap::TidyRivers(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    if (!ClampCellRect(x0, y0, x1, y1))
        return 0;
    // Removals take effect at once, so the second pass sees cells whose neighbours went after
    // their own turn in the first.
    for (int32_t pass = 0; pass < 2; ++pass)
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x) {
                if (!IsRiverVertex(x, y))
                    continue;
                uint8_t has = 0;
                int32_t n = 0, nOrtho = 0, only = 0;
                for (int32_t d = 0; d < 8; ++d) {
                    const int32_t nx = x + kDirX[d], ny = y + kDirY[d];
                    if (nx < 0 || ny < 0 || nx >= mCellsX || ny >= mCellsY || !IsRiverVertex(nx, ny))
                        continue;
                    has = uint8_t(has | (1 << d));
                    ++n;
                    nOrtho += (d & 1) == 0 ? 1 : 0;
                    only = d;
                }
                if (n == 0)
                    continue;
                GroundVertexInfo* record = GetVertexInfo(x, y);
                if (n == 1) {
                    const bool border = x == 0 || y == 0 || x == mCellsX - 1 || y == mCellsY - 1;
                    // Flags that a fill has already set are kept.
                    if (!(record->bytes[1] & (kStartFlag | kEndFlag)) && !border)
                        record->bytes[1] = uint8_t(record->bytes[1] |
                                                   (record->GetFlowDirection() == only ? kStartFlag : kEndFlag));
                    continue;
                }
                const int32_t nDiagonal = n - nOrtho;
                // For the corner test below, river at N and E gives has = 5: d = 0 finds bits 0
                // and 2, and the cell goes, as those two still touch diagonally. N with S doesn't
                // match, and a T of three orthogonal neighbours is spared by nOrtho <= 2.
                bool remove = nOrtho == 4 || nDiagonal == 4 || n > 5;
                // A corner: two orthogonal neighbours side by side. Cutting it keeps rivers one
                // cell wide.
                for (int32_t d = 0; d < 8 && !remove; d += 2)
                    remove = ((has >> d) & 1) && (((has >> ((d + 2) & 7)) & 1) || ((has >> ((d + 6) & 7)) & 1)) &&
                             nOrtho <= 2;
                if (remove)
                    RemoveRiverCell(x, y);
            }
    int32_t sx = -1, sy = -1;
    // The fill runs after the tidying, on the final shape. The result is 1 even if FillRiverFlow
    // refuses the cell, for instance because it was just removed.
    if (GetGameHost().TakeRiverStartCell(sx, sy) && sx != -1) {
        FillRiverFlow(sx, sy);
        return 1;
    }
    return 0;
}
