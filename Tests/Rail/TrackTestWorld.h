#pragma once
// A game session on the flat 33 x 33 test map with helpers that lay track pieces along a row:
// piece n of a row at angle 0 lies 0.362 cells further along x than piece n - 1, so consecutive
// pieces share their end corners.

#include "Economy/Company.h"
#include "Rail/TrackDB.h"
#include "Rail/TrackPieceSection.h"
#include "Support/SessionFixture.h"
#include "World/GameSession.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

class TrackTestWorld : public ::testing::Test {
protected:
    static constexpr float kStep = 0.362f;

    TrackDB& Db() { return *gpdTrackDB; }
    TrackPiece& P(int32_t id) { return *gpdTrackDB->GetPiece(id); }

    int32_t Lay(float x, float y, int32_t style = kTrackStyleSingle, int32_t state = kTrackCommitted,
                int32_t company = 0, float angle = 0.0f)
    {
        return Db().AddPiece(x, y, angle, state, company, style, 1);
    }
    // A joined row of pieces from (x, y) along x.
    std::vector<int32_t> Row(float x, float y, const std::vector<int32_t>& styles,
                             int32_t state = kTrackCommitted, int32_t company = 0)
    {
        std::vector<int32_t> ids;
        for (size_t n = 0; n < styles.size(); ++n) {
            ids.push_back(Lay(x + kStep * float(n), y, styles[n], state, company));
            if (n > 0) {
                EXPECT_TRUE(Db().ConnectPieces(ids[n - 1], ids[n], true, true));
            }
        }
        return ids;
    }

    // The database's counts of committed pieces against a count of the pieces themselves.
    void ExpectTalliesMatchPieces(const char* what)
    {
        int32_t single = 0, doubled = 0, transition = 0, electrified = 0;
        for (int32_t n = 0; n < Db().Count(); ++n) {
            const TrackPiece* piece = Db().GetPiece(Db().IdAt(n, 0));
            if (!piece || piece->buildState != kTrackCommitted)
                continue;
            single += piece->style == kTrackStyleSingle;
            doubled += piece->style == kTrackStyleDouble;
            transition += piece->style == kTrackStyleTransition;
            electrified += piece->IsElectrified();
        }
        EXPECT_EQ(Db().countSingle, single) << what;
        EXPECT_EQ(Db().countDouble, doubled) << what;
        EXPECT_EQ(Db().countTransition, transition) << what;
        EXPECT_EQ(Db().countElectrified, electrified) << what;
    }

    SessionFixture fixture;
};
