// What the laying tool tells the player about the pointer: the game window's status line and the
// cursor's text, with the run's cost, its joins to laid track, the crossings it cannot make, and
// why track cannot go where the pointer is (water, a territory, a building, the one-network rule).
#include "Rail/TrackDB.h"

#include "Economy/Company.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/NumberFormat.h"
#include "Engine/Shell/MouseCursor.h"
#include "Engine/UI/WindowManager.h"
#include "Rail/TrackStructureGround.h"
#include "Rail/TrackStructureModels.h"
#include "World/GameSession.h"
#include "World/GameSessionBlock.h"
#include "World/TerritoryDB.h"
#include "World/WorldMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t kTextOnWater = 734, kTextBeforeBridges = 735, kTextBridgesFrom = 736, kTextWaterStatus = 737;
constexpr int32_t kTextTerritory = 738, kTextTerritoryStatus = 739;
constexpr int32_t kTextBlocked = 740, kTextBlockedStatus = 741;
constexpr int32_t kTextNoGround = 742, kTextNoGroundStatus = 743;
constexpr int32_t kTextJoined = 744, kTextCost = 745, kTextCrossing = 746;
constexpr int32_t kTextFarCrossing = 747, kTextNoOverpass = 748;
constexpr int32_t kTextOneNetwork = 3880, kTextOneNetworkStatus = 3881;
constexpr int32_t kColourDefault = -1;
constexpr int32_t kColourRed = -41121; // 0xFFFF5F5F
constexpr int32_t kStatisticYearNow = 9001;
constexpr int32_t kMoneyStyle = 11, kMoneyWidth = 11;
constexpr int32_t kPlainNumberStyle = 8;
constexpr int32_t kNearLinks = 200;
constexpr size_t kTextBytes = 512;

// Texts joined one after the other, each empty part left out, within a fixed buffer.
class StatusText {
public:
    // Appends one part, with a space before it unless it is the first. Text that does not fit is
    // cut at the end of the buffer.
    void Add(const char* text)
    {
        if (!text || !*text)
            return;
        // One byte is held back for the terminator, so the text never grows past 511 bytes. With
        // 511 stored, room is 0 and the separator 1, and the return below keeps room - separator
        // from wrapping round as an unsigned value.
        const size_t room = sizeof mText - 1 - mLength;
        const size_t separator = mLength > 0 ? 1 : 0;
        if (separator > room)
            return;
        if (separator)
            mText[mLength++] = ' ';
        const size_t n = std::min(std::strlen(text), room - separator);
        std::memcpy(mText + mLength, text, n);
        mLength += n;
        mText[mLength] = '\0';
    }
    void AddText(int32_t number) { Add(GetText(number)); }
    void Clear()
    {
        mLength = 0;
        mText[0] = '\0';
    }
    bool Empty() const { return mLength == 0; }
    const char* Get() const { return mText; }

private:
    char mText[kTextBytes] = {};
    size_t mLength = 0;
};

// Without a game session this is false, so costs are shown.
bool ChargesNothing()
{
    return gptGameSession && (gptGameSession->IsSandbox() || gptGameSession->GetScenarioFlag(kFlagFreeBuild));
}

bool HasBranch(const TrackPiece* piece)
{
    return piece && piece->branch != -1;
}

bool IsLaid(const TrackPiece* piece)
{
    return piece && piece->buildState != kTrackProvisional;
}

// A provisional neighbour of the piece lies within the links of the other piece, searched along
// the run away from the piece.
bool HasProvisionalNeighbourNear(const TrackPiece& piece, int32_t otherId)
{
    for (const TrackPiece* next : {piece.GetEnd0Piece(), piece.GetEnd1Piece(), piece.GetBranchPiece()})
        if (next && next->buildState == kTrackProvisional && next->IsWithinLinks(otherId, kNearLinks, piece.id))
            return true;
    return false;
}

} // namespace

// Gathers two texts side by side, status for the window's line and cursor for the tooltip, and
// hands both over at the end even when they are empty, so that the text of an earlier pointer
// position does not linger. The hovered piece counts only before a drag starts; during one the
// pieces kept in the laying state are used.
void TrackDB::UpdateLayingStatus(int32_t hoverPiece)
{
    const TrackLayingState& s = laying;
    Company* company = gptGameSession ? gptGameSession->GetCurrentCompany() : nullptr;
    StatusText status, cursor;
    int32_t colour = kColourDefault;
    float x = 0.0f, y = 0.0f;
    const bool picked = PickTerrainPoint(x, y) != 0;
    // Whether cost, joins and crossings are reported. A drag starts with them on and keeps them
    // when no ground is picked; water turns them off, and without a drag only ground that passes
    // the checks below turns them on.
    bool connections = s.active != 0;
    // Shared scratch space for the formatted texts. Add copies the bytes out, so the next
    // FormatText may overwrite it.
    char buffer[kTextBytes];

    if (!picked) {
        if (!s.active) {
            cursor.AddText(kTextNoGround);
            status.AddText(kTextNoGroundStatus);
        }
    } else if (gptGameMap && gptGameMap->IsWaterOrShore(int32_t(x), int32_t(y))) {
        connections = false;
        cursor.AddText(kTextOnWater);
        // Both conditions are needed: a cell that counts as water or shore but fails IsWater gets
        // the general water status even before the first bridge year.
        if (TrackStructures::GameYear() < TrackStructures::kFirstRiverBridgeYear &&
            TrackStructures::IsWater({x, y})) {
            cursor.AddText(kTextBeforeBridges);
            char year[16];
            FormatNumber(year, sizeof year, kPlainNumberStyle, double(TrackStructures::kFirstRiverBridgeYear),
                         kUnshortenedWidth, 0, 0);
            status.Add(FormatText(buffer, sizeof buffer, GetText(kTextBridgesFrom), year));
        } else {
            status.AddText(kTextWaterStatus);
        }
    } else if (!s.active) {
        const int32_t territory = gptGameMap ? gptGameMap->GetTerritoryIdAt(x, y) : 0;
        if (company && !company->CanBuildInTerritory(territory)) {
            const Territory* record = gptGameMap->GetTerritoryAt(x, y);
            cursor.Add(FormatText(buffer, sizeof buffer, GetText(kTextTerritory), record ? record->name : ""));
            status.AddText(kTextTerritoryStatus);
        } else if (gptGameMap && gptGameMap->IsSubCellBlocked(int32_t(x * 4.0f), int32_t(y * 4.0f), WorldMap::kLayerA)) {
            cursor.AddText(kTextBlocked);
            status.AddText(kTextBlockedStatus);
        } else {
            connections = true;
        }
    }

    if (connections) {
        // The first join is the start itself: the drag's start piece, or the hovered piece while
        // no drag is active, when it is laid and not provisional.
        int32_t count = IsLaid(GetPiece(s.active ? s.startPiece : hoverPiece)) ? 1 : 0;
        bool joined = false;
        // A provisional start can still hang on laid track through a switch, which shows as a
        // branch on the junction, end or previous end piece.
        if (s.active && count == 0 &&
            (HasBranch(GetPiece(s.junctionPiece)) || HasBranch(GetPiece(s.endPiece)) ||
             HasBranch(GetPiece(s.previousEndPiece)))) {
            count = 1;
            joined = true;
        }
        // The search for the far join sets out from the junction piece when there is one, else
        // from the start piece.
        const TrackPiece* from = GetPiece(s.junctionPiece != -1 ? s.junctionPiece : s.startPiece);
        // The far end counts only when the provisional run really leads from this piece to the
        // laid end piece within 200 links. A laid start and a laid end give a count of 2, shown as
        // " x 2".
        if (s.active && IsLaid(GetPiece(s.endPiece)) && from && HasProvisionalNeighbourNear(*from, s.endPiece)) {
            ++count;
            joined = true;
        }
        char junction[kTextBytes] = "";
        if (count >= 1)
            std::snprintf(junction, sizeof junction, "%s%s", GetText(kTextJoined), count > 1 ? " x 2" : "");

        // Whole money only: a run cost of 0.8 becomes 0 and shows no cost, 1234.9 becomes 1234.
        const double cost = std::trunc(double(s.runCost));
        char money[64] = "";
        StatusText costLine;
        if (s.active && cost > 0 && !ChargesNothing()) {
            FormatNumberDefault(money, sizeof money, kMoneyStyle, cost, kMoneyWidth);
            costLine.Add(FormatText(buffer, sizeof buffer, GetText(kTextCost), money));
        }
        int32_t warning = 0;
        if (s.crossing[kCrossesLine]) {
            // A far level crossing is not warned about once the run has joined track, but an
            // impossible overpass still is. With both flags set, an unjoined run warns of the far
            // crossing and a joined one of the overpass.
            const bool far = s.crossing[kFarLevelCrossing] && !joined;
            if (far || s.crossing[kOverpassImpossible])
                warning = far ? kTextFarCrossing : kTextNoOverpass;
        }
        status.Add(costLine.Get());
        // On the status line the warning takes the place of the join text; the cursor shows the
        // joins and adds its own crossing text.
        if (warning)
            status.AddText(warning);
        else
            status.Add(junction);
        cursor.Add(money);
        cursor.Add(junction);
        if (warning)
            cursor.AddText(kTextCrossing);
        // Cash equal to the cost already turns the text red, and at a cost of 0 so does a balance
        // of zero or less.
        if (company && !ChargesNothing() && company->GetStatistic(kStatCash, kStatisticYearNow) <= cost)
            colour = kColourRed;
    }

    // The one-network notice gives way to any cursor text gathered above, such as the join text
    // over a laid piece. An action that can still be undone counts like existing track, even when
    // the company's three track counts are 0.
    if (cursor.Empty() && picked && gptGameSession && gptGameSession->singleNetworkTrack && !s.active && company &&
        (company->trackSingle + company->trackDouble + company->trackTransition > 0 || CanUndo())) {
        cursor.Clear();
        status.Clear();
        cursor.AddText(kTextOneNetwork);
        status.AddText(kTextOneNetworkStatus);
        colour = kColourRed;
    }

    if (gptWindowManager)
        gptWindowManager->SetHelpText(status.Get(), 1, 0);
    if (gptMouseCursor)
        gptMouseCursor->SetTooltip(cursor.Empty() ? nullptr : cursor.Get(), colour);
}
