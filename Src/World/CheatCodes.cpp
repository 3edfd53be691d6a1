// The typed codes of the developer and player cheats, asked for with a hot key.
#include "World/GameSession.h"

#include "Economy/CompanyDB.h"
#include "Economy/LocomotiveTypeDB.h"
#include "Economy/PlayerDB.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/UI/ControlCommands.h"
#include "Engine/UI/MessageDialog.h"
#include "Engine/UI/WindowManager.h"
#include "Rail/TrainDB.h"
#include "World/GameHost.h"
#include "World/TerritoryDB.h"

namespace {

constexpr int32_t kCodeInputMax = 100;
constexpr int32_t kModeCompanyDetail = 8;
constexpr int32_t kControlTerritoryAccess = 38028;

// One row of the code table. The kind selects the case in ApplyCheatCode; the parameter is an
// amount of money or an outcome number less one, and the model is read for kind 4 alone.
struct CheatCode {
    int32_t textNumber; // 0: the literal is the code
    const char* literal;
    int32_t kind;
    int32_t parameter;
    const char* model;
};

// Compared in this order, without regard to case.
constexpr CheatCode kCheatCodes[] = {
    {3618, nullptr, 0, 3, nullptr},
    {3619, nullptr, 0, 2, nullptr},
    {3620, nullptr, 0, 1, nullptr},
    {3621, nullptr, 0, 2, nullptr},
    {3622, nullptr, 1, 0, nullptr},
    {3623, nullptr, 3, 10000000, nullptr},
    {3624, nullptr, 3, 1000000, nullptr},
    {3625, nullptr, 2, 10000000, nullptr},
    {3626, nullptr, 2, 1000000, nullptr},
    {3627, nullptr, 5, 0, nullptr},
    {3628, nullptr, 6, 0, nullptr},
    {3629, nullptr, 7, 0, nullptr},
    {3630, nullptr, 10, 0, nullptr},
    {3631, nullptr, 9, 0, nullptr},
    {3632, nullptr, 8, 0, nullptr},
    {3633, nullptr, 4, 0, "HST125L"},
    {3634, nullptr, 4, 0, "WhaleL"},
    {0, "Mirna", 4, 0, "RE66L"},
    {0, "Roald", 4, 0, "ShinkansenSeries0L"},
    {0, "Brenok", 4, 0, "GG1L"},
    {0, "Ilse", 4, 0, "MallardL"},
    {0, "Pavel", 4, 0, "BigBoyL"},
    {0, "Oren", 4, 0, "Ge66CrocodileL"},
    {0, "Tovi", 4, 0, "C132L"},
    {0, "Marwen", 4, 0, "Northern484L"},
    {0, "Halvard", 4, 0, "F3L"},
};
// Catches a row added or dropped by accident; a deliberate change to the table has to change this
// count too.
static_assert(sizeof kCheatCodes / sizeof kCheatCodes[0] == 26);

// Trains of the company (every company for 0), from the last id to the first.
template <typename Step>
void ForTrainsBackwards(int32_t companyId, Step step)
{
    // Ids start at 1, and a slot may hold no train, hence the null check on each one.
    if (!gpdTrainDB)
        return;
    for (int32_t id = gpdTrainDB->Capacity() - 1; id >= 1; --id) {
        Train* train = gpdTrainDB->GetTrain(id);
        if (train && (companyId == 0 || train->ownerCompany == companyId))
            step(*train);
    }
}

} // namespace

// Does nothing with more than one human player. The keyboard stays captured until the typed code
// has been applied, so every path after the capture must reach the release.
void GameSession::EnterCheatCode()
{
    if (CountHumanPlayers() > 1)
        return;
    if (gptWindowManager)
        gptWindowManager->CaptureKeyboard();
    // One byte more than the length given to the dialog, for the ending zero. Zeroed, so a buffer
    // left untouched reads as an empty code, which ApplyCheatCode ignores.
    char typed[kCodeInputMax + 1] = {};
    ShowMessageDialog(GetText(2922), kDialogInput, typed, kCodeInputMax);
    ApplyCheatCode(typed);
    if (gptWindowManager)
        gptWindowManager->ReleaseKeyboard();
}

// Returns 1 once a code is recognised, even if it could change nothing, and 0 for empty or unknown
// text.
int32_t GameSession::ApplyCheatCode(const char* typed)
{
    if (!typed || !typed[0])
        return 0;
    const CheatCode* match = nullptr;
    for (const CheatCode& row : kCheatCodes) {
        const char* code = row.textNumber ? GetText(row.textNumber) : row.literal;
        // A code missing from the language file matches nothing.
        if (code && code[0] && CompareTextIgnoringCase(code, typed) == 0) {
            // The first matching row wins, so a text that equals an earlier code hides the later
            // one.
            match = &row;
            break;
        }
    }
    if (!match)
        return 0;

    Company* company = GetCurrentCompany();
    Player* player = GetCurrentPlayer();
    // Kinds 2 to 5 use the company or the player through a pointer, so they need both to exist.
    // The other kinds work without an owner.
    const bool needsOwner = match->kind >= 2 && match->kind <= 5;
    if (needsOwner && (!company || !player))
        return 1;
    switch (match->kind) {
    case 0:
    case 1:
        // Outcomes are one above the parameter: kind 1 with 0 sets outcome 1, and kind 0 with 3
        // sets outcome 4.
        SetOutcome(match->parameter + 1);
        break;
    case 2:
        company->AddToStatisticAndCash(kStatOtherIncome, float(match->parameter), 1);
        break;
    case 3:
        player->AddCash(match->parameter);
        break;
    case 4: {
        // An id of 0 stands for no such type, and then no train is touched. Otherwise each train
        // of the current company gets the new locomotive.
        const int32_t typeId = gptLocomotiveTypeDB ? gptLocomotiveTypeDB->FindIdByName(match->model) : 0;
        if (typeId)
            ForTrainsBackwards(company->id, [typeId](Train& train) { train.ReplaceLocomotive(typeId, 1); });
        break;
    }
    case 5:
        if (gpdTerritoryDB) {
            // Territory ids start at 1 and may have gaps, so each one is looked up before access
            // is granted.
            for (int32_t id = 1; id < gpdTerritoryDB->Capacity(); ++id) {
                if (gpdTerritoryDB->GetTerritory(id))
                    company->SetTerritoryAccess(id, 1);
            }
        }
        // The access list is redrawn only while the game window is in the mode that shows it.
        if (GetGameHost().GetGameWindowMode() == kModeCompanyDetail)
            GetGameHost().SendGameWindowControl(kOverviewRedraw, kControlTerritoryAccess, 0, 0, 0);
        break;
    case 6:
        block.cheatFlags[kCheatDoubleSpeed] = 1;
        break;
    case 7:
        // Company 0 selects the trains of every company, the player's own included.
        ForTrainsBackwards(0, [](Train& train) { train.CatchFire(1); });
        break;
    case 8:
        block.cheatFlags[kCheatNoFires] = 1;
        break;
    case 9:
        block.cheatFlags[kCheatDoubleProduction] = 1;
        break;
    case 10:
        block.cheatFlags[kCheatAllLocomotives] = 1;
        break;
    default:
        break;
    }
    return 1;
}
