#pragma once
// The track line world with a company that lays track and a map with something in the way: the
// footprint of a building (quarter cells occupied on the layer runs test), a lake, and a
// territory where the company may not build. Runs are laid as the game lays them, through the
// track database's run request.

#include "Economy/CompanyDB.h"
#include "Rail/TrackBuildRequest.h"
#include "Rail/TrackDB.h"
#include "World/GameSession.h"
#include "World/TerritoryDB.h"
#include "World/WorldMap.h"

#include "TrackLineWorld.h"

#include <cstring>
#include <utility>
#include <vector>

class TrackLayingWorld : public TrackLineWorld {
protected:
    // The building covers cells 14..15 x 10..11, the lake cells 20..23 x 20..23, the forbidden
    // territory cells 4..7 x 24..28.
    static constexpr int32_t kBuildingX0 = 14, kBuildingX1 = 16, kBuildingY0 = 10, kBuildingY1 = 12;
    static constexpr float kCash = 1000000.0f;

    TrackLayingWorld()
    {
        fixture.SetOption(kQuickBuildOption, 1);
        // The map is one open territory with the forbidden one inside, both known to the
        // company when it is founded.
        const int32_t open = fixture.AddTerritory();
        forbiddenTerritory = fixture.AddTerritory();
        for (int32_t x = 0; x < gptGameMap->GetCellsX(); ++x)
            for (int32_t y = 0; y < gptGameMap->GetCellsY(); ++y)
                gptGameMap->SetTerritoryIdAt(x, y, x >= 4 && x < 8 && y >= 24 && y < 29 ? forbiddenTerritory : open);
        player = fixture.CreatePlayer(1, 500000.0);
        company = fixture.FoundCompany(player, 5000000, "Laying Lines");
        fixture.Session().SetCurrentPlayer(player);
        fixture.Session().SetCurrentCompanyId(company);
        SetBuildingFootprint(1);
        for (int32_t x = 20; x < 24; ++x)
            for (int32_t y = 20; y < 24; ++y)
                gptGameMap->GetVertexInfo(x, y)->SetWaterCode(GroundVertexInfo::kWater);
        Company& c = Co();
        c.SetTerritoryAccess(forbiddenTerritory, 0);
        cashAtStart = c.GetCash();
    }

    Company& Co() { return *FindCompany(company); }

    void SetBuildingFootprint(int32_t on)
    {
        for (int32_t qx = kBuildingX0 * 4; qx < kBuildingX1 * 4; ++qx)
            for (int32_t qy = kBuildingY0 * 4; qy < kBuildingY1 * 4; ++qy)
                gptGameMap->SetSubCellBlocked(qx, qy, on, WorldMap::kLayerA, 0);
    }

    TrackRunRequest Request(TrackPoint from, TrackPoint to, int32_t mode, bool doubleTrack = false,
                            int32_t startPiece = -1, int32_t endPiece = -1, bool searchEnd = false)
    {
        return {from.x, from.y, to.x, to.y, company, uint8_t(mode), uint8_t(doubleTrack ? 1 : 0), startPiece,
                endPiece, uint8_t(searchEnd ? 1 : 0)};
    }

    // The build request another machine sends for this company's drag from a point to the pointer,
    // with the default laying options and the sender's eye 600 above the pointer.
    TrackBuildRequestRecord BuildRequest(TrackPoint from, TrackPoint to, int32_t startPiece = -1,
                                         uint8_t startProvisional = 0)
    {
        TrackBuildRequestRecord r = {};
        r.laying = 1;
        r.startProvisional = startProvisional;
        r.style = kTrackStyleSingle;
        r.bridgeReadiness = r.tunnelReadiness = 2;
        r.overpasses = 1;
        r.company = company;
        r.startPiece = startPiece;
        r.startX = from.x;
        r.startY = from.y;
        r.pointerX = to.x;
        r.pointerY = to.y;
        r.eye[0] = to.x * 92.0f;
        r.eye[1] = 600.0f;
        r.eye[2] = to.y * 92.0f;
        return r;
    }

    // A run laid into the open build action and pushed on the undo stack, as the laying panel
    // does on release: its pieces, oldest first.
    std::vector<int32_t> Build(TrackPoint from, TrackPoint to, bool doubleTrack = false, int32_t startPiece = -1,
                               int32_t endPiece = -1)
    {
        const std::vector<int32_t> before = AllPieces();
        Db().laying.chargedInBuild = 0.0f;
        TrackRunRequest request = Request(from, to, kRunBuild, doubleTrack, startPiece, endPiece);
        Db().LayRun(request);
        Db().PushUndo(Db().laying.chargedInBuild, company);
        return NewSince(before);
    }

    std::vector<int32_t> AllPieces()
    {
        std::vector<int32_t> ids;
        for (int32_t n = 0; n < Db().Count(); ++n)
            if (Db().GetPiece(Db().IdAt(n, 0)))
                ids.push_back(Db().IdAt(n, 0));
        return ids;
    }
    std::vector<int32_t> NewSince(const std::vector<int32_t>& before)
    {
        std::vector<int32_t> added;
        for (int32_t id : AllPieces())
            if (std::find(before.begin(), before.end(), id) == before.end())
                added.push_back(id);
        return added;
    }

    // The pieces joined one after the other from a piece through its end links.
    std::vector<int32_t> ChainFrom(int32_t first)
    {
        std::vector<int32_t> chain;
        int32_t previous = -1, at = first;
        while (at != -1 && chain.size() <= size_t(Db().Count())) {
            chain.push_back(at);
            const TrackPiece& piece = P(at);
            const int32_t next = piece.end0 == previous ? piece.end1 : piece.end0;
            previous = at;
            at = next;
        }
        return chain;
    }

    bool AnyCornerBlocked(int32_t id)
    {
        const TrackPiece& piece = P(id);
        TrackPoint corners[4];
        for (int32_t i = 0; i < 4; ++i)
            corners[i] = {piece.section.corners[i][0] / 92.0f, piece.section.corners[i][2] / 92.0f};
        const TrackPoint points[] = {corners[0], corners[1], corners[2], corners[3],
                                     {piece.GetCenterX(), piece.GetCenterY()}};
        for (const TrackPoint& p : points)
            if (gptGameMap->IsSubCellBlocked(int32_t(p.x * 4.0f), int32_t(p.y * 4.0f), WorldMap::kLayerA))
                return true;
        return false;
    }

    double Spent() { return cashAtStart - Co().GetCash(); }

    // The track database's saved block as it would go into a saved game.
    std::vector<uint8_t> SavedTrackBlock() { return SavedBlockOf(Db(), "data\\track.bin"); }

    static constexpr int32_t kQuickBuildOption = 36;
    int32_t player = 0;
    int32_t company = 0;
    int32_t forbiddenTerritory = 0;
    double cashAtStart = 0.0;
};

// What the same steps give in two fresh games made one after the other, as two machines of one
// multiplayer game would have them.
template <typename Game>
std::pair<std::vector<uint8_t>, std::vector<uint8_t>> InTwoGames(std::vector<uint8_t> (Game::*steps)())
{
    std::pair<std::vector<uint8_t>, std::vector<uint8_t>> results;
    {
        Game game;
        results.first = (game.*steps)();
    }
    {
        Game game;
        results.second = (game.*steps)();
    }
    return results;
}
