#pragma once
// The track lines (gpdTrackLineDB): runs of track pieces between two end pieces with one
// territory, one owner and one electrification throughout, the nodes of the route search. Fixed
// 36-byte records, initial capacity 100, growth 50. The database splits a line where a piece
// inside it becomes a junction or goes away, merges neighbouring lines when nothing separates
// them, labels connected networks lazily (the first query after a change relabels), searches
// routes over the lines and saves its block (tags 14701, 14702). Owned by the world map; main
// thread only.

#include "Engine/Core/FlexArray.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct Company;
struct TrackPiece;

// A route's cost in pieces; kNoRoute is no route and lies above every cost.
using RouteCost = uint32_t;
constexpr RouteCost kNoRoute = 0xFFFFFFFFu;

#pragma pack(push, 1)
struct TrackLine {
    int32_t id;
    int32_t endA;        // end piece, -1 none
    int32_t endB;        // end piece, -1 none
    int32_t network;     // connected-component label, -1 none
    int32_t pieceCount;  // the line goes when it drops to 0
    int32_t length;      // in pieces, the cost of crossing the line; always the piece count
    int32_t territory;   // owning territory of its pieces, -1 none
    uint8_t electrified; // both end pieces are electrified
    uint8_t mergeable;
    int32_t owner;       // company id (the pieces' owner), -1 none
    uint8_t reserved[2];

    // A new line's values with its id.
    void Reset(int32_t newId);
    void SetId(int32_t newId) { id = newId; }
    bool HasEndPiece(int32_t pieceId) const { return pieceId != -1 && (endA == pieceId || endB == pieceId); }
    // Adds n to the piece count and the length; the new count.
    int32_t AddLength(int32_t n);
    // A line without ends takes the piece as both ends with its territory, owner and
    // electrification; otherwise the piece must agree with the line and fills end A when that
    // is free, else end B.
    bool AddEndPiece(int32_t pieceId);
    // The old end piece becomes the new one (which must agree in territory and owner); the
    // electrified flag is derived again either way. False when the old piece is no end.
    bool ReplaceEndPiece(int32_t newPiece, int32_t oldPiece);
    // Electrified when both end pieces are; a change lets the line try to merge.
    void UpdateElectrified();
    // Territory (version 9523 or older) and owner (9525 or older) from the end pieces.
    void FixUpAfterLoad(int32_t fileVersion);
    // The end piece at the other end from `pieceId` (end B for end A, else end A).
    int32_t OtherEnd(int32_t pieceId) const { return endA == pieceId ? endB : endA; }
};
#pragma pack(pop)
static_assert(sizeof(TrackLine) == 36);
static_assert(offsetof(TrackLine, endA) == 4);
static_assert(offsetof(TrackLine, network) == 12);
static_assert(offsetof(TrackLine, length) == 20);
static_assert(offsetof(TrackLine, territory) == 24);
static_assert(offsetof(TrackLine, electrified) == 28);
static_assert(offsetof(TrackLine, mergeable) == 29);
static_assert(offsetof(TrackLine, owner) == 30);

class TrackLineDB : public flexarray {
public:
    static constexpr int32_t kRecordSize = 36;
    static constexpr int32_t kTagStart = 14701, kTagEnd = 14702;
    // Saves of these versions or older get their territories, and owners, from the end pieces.
    static constexpr int32_t kLastVersionWithoutTerritory = 9523;
    static constexpr int32_t kLastVersionWithoutOwner = 9525;

    TrackLineDB();

    // TrackLineDB::RemoveLine: the line goes and the networks become dirty.
    void RemoveRecord(int32_t id) override;

    TrackLine* GetLine(int32_t id) const { return static_cast<TrackLine*>(GetById(id)); }

    // ---- Lines (TrackLineDB.cpp).
    // A new line with the initial values; its id (0 when none could be added).
    int32_t CreateLine();
    void RemoveLine(int32_t id) { RemoveRecord(id); }
    // Adds n to the line's counts; the line goes when they reach 0.
    void AddPieceCount(int32_t lineId, int32_t n);
    // Builds the line of a laid piece whose line id names no line, from the pieces joined to it
    // through their ends that carry the same stale id; the new line's id, or -1.
    int32_t BuildLineFrom(int32_t pieceId);
    bool CanMergeAt(int32_t pieceA, int32_t pieceB);
    // Moves every piece of line a into line b at a joint of their end pieces.
    bool Merge(int32_t lineA, int32_t lineB);
    // The line's end pieces try to merge it with the lines beyond them.
    void TryMergeEnds(int32_t lineId);
    // The line's electrified flag anew from its end pieces; ClearElectrified sets it to 0.
    void RederiveElectrified(int32_t lineId);
    void ClearElectrified(int32_t lineId);

    // ---- Splits and removals (TrackLineSplit.cpp).
    // Splits the piece's line at it: an end piece leaves for a line of its own, a piece inside
    // takes one side with it (the end 0 side with `flag` on a piece without a branch).
    void SplitAt(int32_t pieceId, int32_t flag);
    // A removed piece leaves its line: split first when it is inside, counts lowered, the end
    // moved on, the line removed when empty.
    void RemovePieceFromLine(int32_t pieceId, int32_t lineId);

    // ---- Networks (TrackNetworkLabels.cpp).
    void MarkNetworksDirty() { mNetworksDirty = 1; }
    void LabelNetworks();
    int32_t GetNetworkId(int32_t lineId);
    bool AreLinesConnected(int32_t lineA, int32_t lineB);

    // ---- Routes (TrackRouteSearch.cpp, TrackRouteToward.cpp). Costs in pieces.
    // The top-level search between two line-end pieces: the next piece to move to from `from`
    // (-1 none) with the route's cost and foreign count. With a company, other companies' track
    // costs double and counts as foreign, and territories it may not build in are closed.
    int32_t SearchRoute(int32_t from, int32_t target, RouteCost& cost, bool electricOnly, const Company* company,
                        int32_t* foreign, bool allowUncommitted);
    // The next piece from `from` toward `to`, anywhere in their lines; -1 and kNoRoute none.
    int32_t FindNextPieceToward(int32_t from, int32_t to, RouteCost& cost, bool electricOnly, const Company* company,
                                int32_t* foreign, bool allowUncommitted);
    bool IsReachable(int32_t from, int32_t to, bool electricOnly);

    // ---- Saved block (TrackLineBlock.cpp). Load: the bytes read, or -1 for a damaged block (the
    // database is then empty).
    int32_t Save(int32_t slot);
    int32_t Load(int32_t slot, int32_t fileVersion);

private:
    // ---- The route search (TrackRouteSearch.cpp): a search's filters, a move it may make from an
    // end piece, and the table of costs to one target, kept between searches only as capacity.
    struct RouteFilters {
        bool electricOnly = false;
        const Company* company = nullptr;
        bool allowUncommitted = false;
    };
    // A move from an end piece: the piece it leads to and what it costs.
    struct RouteMove {
        int32_t to;
        RouteCost weight;
    };
    struct RouteHeapEntry {
        RouteCost cost;
        int32_t piece;
    };
    // A piece as the search sees it, in one cache line: the moves it may make in the order it
    // tries them (none when it is no line end it may leave from), the first the crossing of its
    // line when `crosses`, and the pieces that may move to it (-1 where none).
    struct alignas(64) RouteNode {
        RouteMove moves[4];
        int32_t into[4] = {-1, -1, -1, -1};
        uint32_t made = 0;        // the query it was worked out for
        int32_t crossForeign = 0; // the foreign pieces the crossing counts
        uint8_t moveCount = 0;
        uint8_t foreignSteps = 0; // bit k: move k steps onto a foreign piece
        bool crosses = false;
        int32_t ForeignOf(int32_t k) const { return crosses && k == 0 ? crossForeign : (foreignSteps >> k) & 1; }
    };
    static_assert(sizeof(RouteNode) == 64);
    // A piece in the table being settled: its cost, the table it was offered and settled in, and
    // the goals its cheapest routes reach (bit 0 the first, bit 1 the second).
    struct RouteMark {
        RouteCost cost = kNoRoute;
        uint32_t offered = 0, settled = 0;
        uint8_t reach = 0;
    };
    // Worked out once per piece and query.
    const RouteNode& NodeOf(int32_t pieceId);
    void FindMoves(TrackPiece& piece, RouteNode& node);
    // The costs to the nearer of up to two goals from every piece, settled up to the cheapest of
    // the starts (with all as cheap) or up to `bound`, whichever is lower; a start left dearer is
    // left unsettled. A route ends at the first goal it reaches.
    void BuildCostToGo(const int32_t* goals, int32_t goalCount, const int32_t* starts, int32_t count,
                       RouteCost bound);
    // The cheapest route from a start to that goal through the table: its first piece (-1 none),
    // cost and foreign count; none when the route to the other goal is cheaper.
    int32_t TraceRoute(int32_t start, int32_t goal, RouteCost& cost, int32_t* foreign);
    RouteCost SettledCost(int32_t piece) const;
    void Offer(int32_t piece, RouteCost cost);
    bool IsGoal(int32_t piece) const;
    // The piece `to` was settled at `cost`: each piece that moves there is offered its cost beyond.
    void Relax(int32_t to, RouteCost cost);
    // The goals (bit 0 the first, bit 1 the second) that a cheapest route from the piece reaches.
    uint8_t ReachOf(int32_t piece, RouteCost cost);
    int32_t SearchOnce(int32_t from, int32_t target, RouteCost& cost, int32_t* foreign);
    // A new query with its filters: the moves worked out for the last one are forgotten.
    void StartQuery(bool electricOnly, const Company* company, bool allowUncommitted);
    // The searches from up to two starts to up to two goals through one table: the costs and
    // foreign counts of the cheapest pairs, at start * goalCount + goal; every dearer pair none.
    void SearchEnds(const int32_t* starts, int32_t startCount, const int32_t* goals, int32_t goalCount,
                    RouteCost* costs, int32_t* counts);

    // The piece's line record, built first when its id names none; null when none can be.
    TrackLine* LineOf(TrackPiece& piece);
    // Moves the pieces of a line from `start` (entered from `cameFrom`) into another line while
    // they still carry `fromLine`; the pieces moved, the last in `last`.
    int32_t MovePieces(int32_t start, int32_t cameFrom, int32_t fromLine, int32_t toLine, int32_t limit,
                       int32_t& last, int32_t& after);
    bool ValidateLoadedLines() const;
    // One walk inside a line of FindNextPieceToward's last steps.
    bool WalkInLine(int32_t start, int32_t goal, const Company* company, RouteCost& cost, int32_t& foreign,
                    int32_t& beforeGoal);

    int32_t mNetworksDirty = 1;
    int32_t mSplitting = 0;
    // The labelling's work stack, grown with the lines built meanwhile.
    std::vector<int32_t> mWork;
    RouteFilters mFilters;
    int32_t mGoals[2] = {-1, -1};
    uint32_t mStamp = 0;     // per table
    uint32_t mMoveStamp = 0; // per query: its filters and the network stay as they are

    std::vector<RouteMark> mMarks;
    std::vector<RouteNode> mNodes;
    std::vector<RouteHeapEntry> mHeap;
};

extern TrackLineDB* gpdTrackLineDB;

// The line record of that id in the game's line database, or null.
inline TrackLine* FindTrackLine(int32_t id)
{
    return gpdTrackLineDB ? gpdTrackLineDB->GetLine(id) : nullptr;
}
