// The ledger's editing of the shown player (name and portrait) and of the shown company (name and
// logo) in a text-input dialog with a picture and two buttons that step through the free pictures.
// Single play changes the records at once; a multiplayer game asks the host, and every machine
// changes them when the replies come.
#include "Interface/LedgerEditing.h"

#include "Economy/Company.h"
#include "Economy/CompanyDB.h"
#include "Economy/Player.h"
#include "Economy/PlayerDB.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/UI/ControlCommands.h"
#include "Interface/CompanyRequests.h"
#include "Interface/DialogControls.h"
#include "Interface/LedgerWindow.h"
#include "Network/CommandRecords.h"
#include "Network/MessageIds.h"
#include "Network/NetTransport.h"

#include <cstdio>
#include <cstring>

namespace {

// Runs the modal dialog that renames a player or a company and steps its picture, then applies or
// requests the result. The dialog's callbacks receive no record, so EditLedgerPlayer and
// EditLedgerCompany set gEdit before RunEditDialog, and the callbacks look the record up from it.
// The stepping buttons write the picture into the live record as a preview, while the typed name
// stays in a local buffer until the dialog returns. A multiplayer game takes the preview back
// before it sends the request, and no new edit starts while one is pending.
constexpr int32_t kFirstPortrait = 1, kLastPortrait = 40;
constexpr int32_t kFirstLogo = 0, kLastLogo = kCompanyLogoCount - 1;
constexpr const char* kButtonBag = "Setup_Choose_Map_Buttons.imb";

struct EditState {
    // Selects the database in which id is looked up: true for a player, false for a company.
    bool player = true;
    int32_t id = 0;
};
EditState gEdit;

void LargePortraitName(char* name, size_t size, int32_t portrait)
{
    // Portrait 7 gives "portraitL0701.imb": two digits for the portrait, then a fixed 01.
    std::snprintf(name, size, "portraitL%02d01.imb", portrait);
}

bool PortraitUsed(int32_t portrait)
{
    // The loop condition tests the database, so without one every portrait is free. Inactive
    // players do not hold on to theirs.
    for (int32_t n = 0; gpdPlayerDB && n < gpdPlayerDB->Count(); ++n)
        if (const Player* player = gpdPlayerDB->GetPlayer(gpdPlayerDB->IdAt(n, 0));
            player && player->active && player->creationValue == portrait)
            return true;
    return false;
}

// Has the signature NextFreePicture expects of its test. The logo of an inactive company counts as
// free again.
bool LogoUsed(int32_t logo)
{
    for (int32_t n = 0; gpdCompanyDB && n < gpdCompanyDB->Count(); ++n)
        if (const Company* company = gpdCompanyDB->GetCompany(gpdCompanyDB->IdAt(n, 0));
            company && company->active && company->logo == logo)
            return true;
    return false;
}

void BuildEditControls(MessageDialog* dialog, float x, float y, float width, float height)
{
    char bag[32] = "CompanyLogo.imb";
    int32_t frame = 0;
    if (gEdit.player) {
        const Player* player = gpdPlayerDB ? gpdPlayerDB->GetPlayer(gEdit.id) : nullptr;
        // Each portrait has a bag of its own, so its number goes into the bag name and the frame
        // stays 0. Logos share one bag and differ by frame.
        LargePortraitName(bag, sizeof bag, player ? player->creationValue : 0);
    } else if (const Company* company = gpdCompanyDB ? gpdCompanyDB->GetCompany(gEdit.id) : nullptr) {
        frame = company->logo;
    }
    const float size = gEdit.player ? 0.073f : 0.08f;
    const float top = y + height - size - 0.005f;
    // The picture is centred at the bottom of the area. The next button starts 0.01 right of it,
    // and the previous button starts 0.09 left of it and is 0.08 wide, which leaves the same 0.01
    // gap.
    AddDialogImage(dialog, LedgerWindow::kEditImage, bag, frame, x + 0.5f * (width - size), top, size, size);
    AddDialogButton(dialog, LedgerWindow::kEditNext, kButtonBag, 2, 3, x + 0.5f * (width + size) + 0.01f, top,
                    0.08f, 0.03f);
    AddDialogButton(dialog, LedgerWindow::kEditPrevious, kButtonBag, 4, 5, x + 0.5f * (width - size) - 0.09f, top,
                    0.08f, 0.03f);
    dialog->SendControl(kButtonSetCaption, LedgerWindow::kEditNext,
                        reinterpret_cast<intptr_t>(GetText(gEdit.player ? 3025 : 3026)), 0, 0);
    dialog->SendControl(kButtonSetCaption, LedgerWindow::kEditPrevious,
                        reinterpret_cast<intptr_t>(GetText(gEdit.player ? 3027 : 3028)), 0, 0);
}

// Claims only clicks on the two stepping buttons and passes every other event on. Such a click is
// consumed even when the record can no longer be found.
int32_t EditHook(MessageDialog* dialog, UIEvent& event)
{
    if (event.code != kEventControlClicked)
        return kEventPassOn;
    const int32_t id = SourceControlId(event);
    if (id != LedgerWindow::kEditNext && id != LedgerWindow::kEditPrevious)
        return kEventPassOn;
    const int32_t direction = id == LedgerWindow::kEditNext ? 1 : -1;
    if (gEdit.player) {
        Player* player = gpdPlayerDB ? gpdPlayerDB->GetPlayer(gEdit.id) : nullptr;
        if (!player)
            return kEventConsumed;
        // The change goes into the live record, where EditLedgerPlayer later compares it with the
        // remembered value. PortraitUsed would report the player's own portrait as taken, but
        // NextFreePicture stops at the current picture before asking.
        player->creationValue =
            uint8_t(NextFreePicture(player->creationValue, direction, kFirstPortrait, kLastPortrait, PortraitUsed));
        char bag[32];
        LargePortraitName(bag, sizeof bag, player->creationValue);
        dialog->SendControl(kCommandSetImageBag, LedgerWindow::kEditImage, reinterpret_cast<intptr_t>(bag), 0, 0);
    } else if (Company* company = gpdCompanyDB ? gpdCompanyDB->GetCompany(gEdit.id) : nullptr) {
        company->logo = NextFreePicture(company->logo, direction, kFirstLogo, kLastLogo, LogoUsed);
        dialog->SendControl(kImageSetFrame, LedgerWindow::kEditImage, company->logo, 0, 0);
    }
    return kEventConsumed;
}


bool OtherCompanyHasName(int32_t companyId, const char* name)
{
    // The company's own id is left out, so only a clash with another active company counts.
    for (int32_t n = 0; gpdCompanyDB && n < gpdCompanyDB->Count(); ++n)
        if (const Company* company = gpdCompanyDB->GetCompany(gpdCompanyDB->IdAt(n, 0));
            company && company->active && company->id != companyId && CompareTextIgnoringCase(company->name, name) == 0)
            return true;
    return false;
}

// Runs the dialog on the buffer; the picture may change meanwhile.
void RunEditDialog(char* buffer, int32_t capacity)
{
    MessageDialogRequest request;
    request.text = GetText(1941);
    request.kind = kDialogInput;
    request.extraHeight = 0.1667f;
    request.input = buffer;
    // One byte of the buffer is kept back for the terminator.
    request.inputLength = capacity - 1;
    request.layoutHook = BuildEditControls;
    request.eventHook = EditHook;
    ShowPanelDialog(request);
}

bool EditWaiting()
{
    // The session is touched only in a multiplayer game; the order of the two tests guards the
    // pointer.
    return IsMultiplayerGame() && gptMultiplayerSession->GetPendingEdits() > 0;
}

} // namespace

// Length is counted in bytes without the terminator. Changing "Acme" to "ACME" is not a new name,
// and a null current name accepts any typed name that is not empty and fits.
bool IsAcceptedNewName(const char* typed, const char* current, int32_t maxLength)
{
    if (!typed || !typed[0] || int32_t(std::strlen(typed)) > maxLength)
        return false;
    return !current || CompareTextIgnoringCase(typed, current) != 0;
}

int32_t NextFreePicture(int32_t current, int32_t direction, int32_t first, int32_t last, bool (*used)(int32_t))
{
    const int32_t span = last - first + 1;
    int32_t candidate = current;
    for (int32_t step = 0; step < span; ++step) {
        // The second modulo brings a negative remainder back into range. Stepping back from 1
        // within 1..40 gives -1 % 40 = -1, then 39, so the candidate is 40.
        candidate = first + ((candidate - first + direction) % span + span) % span;
        // Back at the start, nothing is free. If current lies outside first..last this never
        // matches, and the span limits the loop instead.
        if (candidate == current)
            break;
        if (!used || !used(candidate))
            return candidate;
    }
    return current;
}

void EditLedgerPlayer(int32_t playerId)
{
    Player* player = gpdPlayerDB ? gpdPlayerDB->GetPlayer(playerId) : nullptr;
    if (!player || EditWaiting())
        return;
    gEdit = {true, playerId};
    // The dialog overwrites the portrait in place, so the old value is needed to detect a change
    // and to restore it.
    const int32_t remembered = player->creationValue;
    char buffer[kRenameBytes] = {};
    // Prefilling with the current name means an untouched name fails IsAcceptedNewName and nothing
    // is renamed.
    CopyTextBounded(buffer, player->name, kPlayerNameLength);
    RunEditDialog(buffer, int32_t(sizeof buffer));
    const bool multiplayer = IsMultiplayerGame();
    if (IsAcceptedNewName(buffer, player->name, kPlayerNameLength)) {
        if (!multiplayer) {
            CopyTextBounded(player->name, buffer, kPlayerNameLength);
        } else if (gptMultiplayerSession->IsPlayerConnected(buffer)) {
            ShowPanelDialog(GetText(2947), kDialogOk);
        } else {
            SRenameRequest request = {};
            request.requester = LocalNetId();
            // Requests name the record by its database position, not by its id.
            request.position = gpdPlayerDB->PositionOf(player->id, 0);
            CopyTextBounded(request.name, buffer, kRenameBytes - 1);
            SendCompanyRequest(kMessageRenamePlayer, request);
            // A rename has no old picture to remember, so both values are -1. A portrait request
            // passes the old portrait first, a logo request the old logo second.
            gptMultiplayerSession->BeginPendingEdit(-1, -1);
        }
    }
    // Independent of the name: one dialog can send both a rename and a picture request. In single
    // play the preview already is the final value.
    if (multiplayer && player->creationValue != remembered) {
        const int32_t chosen = player->creationValue;
        // Restored before the request goes out, so this machine keeps the old portrait until the
        // change is answered.
        player->creationValue = uint8_t(remembered);
        SendCompanyRequest(kMessagePlayerPortrait,
                           SPictureRequest{LocalNetId(), gpdPlayerDB->PositionOf(player->id, 0), chosen});
        gptMultiplayerSession->BeginPendingEdit(remembered, -1);
    }
}

// Works like EditLedgerPlayer, but the company must also be active, and a multiplayer name is
// checked against the other companies instead of the connected players.
void EditLedgerCompany(int32_t companyId)
{
    Company* company = gpdCompanyDB ? gpdCompanyDB->GetCompany(companyId) : nullptr;
    if (!company || !company->active || EditWaiting())
        return;
    gEdit = {false, companyId};
    const int32_t remembered = company->logo;
    char buffer[kRenameBytes] = {};
    CopyTextBounded(buffer, company->name, kCompanyNameLength);
    RunEditDialog(buffer, int32_t(sizeof buffer));
    const bool multiplayer = IsMultiplayerGame();
    if (IsAcceptedNewName(buffer, company->name, kCompanyNameLength)) {
        if (!multiplayer) {
            CopyTextBounded(company->name, buffer, kCompanyNameLength);
        } else if (OtherCompanyHasName(company->id, buffer)) {
            ShowPanelDialog(GetText(2949), kDialogOk);
        } else {
            SRenameRequest request = {};
            request.requester = LocalNetId();
            request.position = gpdCompanyDB->PositionOf(company->id, 0);
            CopyTextBounded(request.name, buffer, kRenameBytes - 1);
            SendCompanyRequest(kMessageRenameCompany, request);
            gptMultiplayerSession->BeginPendingEdit(-1, -1);
        }
    }
    if (multiplayer && company->logo != remembered) {
        const int32_t chosen = company->logo;
        // The preview is undone here too; the chosen logo travels only in the request.
        company->logo = remembered;
        SendCompanyRequest(kMessageCompanyLogo,
                           SPictureRequest{LocalNetId(), gpdCompanyDB->PositionOf(company->id, 0), chosen});
        gptMultiplayerSession->BeginPendingEdit(-1, remembered);
    }
}

void LedgerWindow::EditPlayer()
{
    EditLedgerPlayer(mShownPlayer);
}

void LedgerWindow::EditCompany()
{
    EditLedgerCompany(mShownCompany);
}
