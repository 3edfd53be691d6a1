/*
 * Shows a city's bonus offer in a message box and moves the camera to the city if the player
 * accepts. The city and the font are kept in two file-level variables, because the dialog's layout
 * hook and painter have no argument for them. Both must be set before the dialog opens, and they
 * are cleared once it returns its answer.
 */
#include "Interface/CityOfferPopup.h"

#include "Economy/CityDB.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Render/Font.h"
#include "Engine/UI/ControlCommands.h"
#include "Engine/UI/ImageControl.h"
#include "Engine/UI/MessageDialog.h"
#include "Interface/CompanyRequests.h"
#include "Interface/DialogControls.h"
#include "Interface/MapOverviewControl.h"
#include "World/GameCamera.h"
#include "World/GameHost.h"
#include "World/GameOptions.h"
#include "World/MapOverviewPixels.h"

namespace {

constexpr int32_t kMapId = 47606;
constexpr int32_t kOfferKind = 10;
constexpr float kBodyHeight = 0.5f;
constexpr int32_t kFontNumber = 2;

int32_t gCity = 0;
Font* gFont = nullptr;

City* CityOf(int32_t id)
{
    return gpdCityDB && id > 0 ? gpdCityDB->GetCity(id) : nullptr;
}

void BuildOffer(MessageDialog* dialog, float x, float y, float, float)
{
    if (!dialog)
        return;
    ImageTemplate back;
    back.base.record = PlacedRecord(0, kControlImage, x + 0.01875f, y + 0.0167f, 0.30625f, 0.40833f);
    back.base.imageBagName = "InterfacePanel.imb";
    if (Control* image = CreateObject<ImageControl>(back))
        dialog->AddControl(image);
    ControlTemplate map;
    map.record = PlacedRecord(kMapId, kControlMapOverview, x + 0.02375f, y + 0.0233f, 0.29625f, 0.395f);
    map.record.style = kMapStyleCityMarker;
    // The template holds only a pointer to the help text, so the string needs a name that outlives
    // the control's creation.
    const std::string help = GetText(265);
    map.helpText = help.c_str();
    if (auto* control = CreateObject<MapOverviewControl>(map)) {
        // The redraw is addressed by control id through the dialog, so it comes after the control
        // has its city and has been added.
        control->SetMarkedCity(gCity);
        dialog->AddControl(control);
        dialog->SendControl(kOverviewRedraw, kMapId, 0, 0, 0);
    }
}

void PaintOffer(int32_t, int32_t, float x, float y, float width, float, int32_t)
{
    // Looked up at each paint, so a city that has gone draws no text and the bonus shown is the
    // current one.
    const City* city = CityOf(gCity);
    if (!city || !gFont)
        return;
    const std::string text = CompanyText(264, city->name, Amount(9, double(city->pendingBonus)));
    gFont->DrawText(text.c_str(), x, y + 0.4458f, width, 0.05f, 0xFFFFFFFFu, kAlignCentre, kAlignTop, 0, 1.0f);
}

} // namespace

int32_t GetOfferedCity()
{
    return gCity;
}

void ShowCityOfferPopup(int32_t cityId)
{
    // A city gone before its notice came up has no offer to show.
    if (!GetGameHost().ReadGameOption(GameOption::kCityOfferPopups) || !CityOf(cityId))
        return;
    gCity = cityId;
    gFont = gptPackSystem ? gptPackSystem->GetFont(kFontNumber) : nullptr;
    MessageDialogRequest request;
    request.kind = kOfferKind;
    request.extraHeight = kBodyHeight;
    request.layoutHook = BuildOffer;
    request.picturePainter = PaintOffer;
    const int32_t answer = ShowMessageDialog(request);
    if (gFont && gptPackSystem)
        gptPackSystem->ReleaseResource(gFont);
    gFont = nullptr;
    gCity = 0;
    // Looked up again because the city may have gone while the box was open; the camera then stays
    // put.
    const City* city = CityOf(cityId);
    if (answer == kDialogButtonFirst && city && gptGameCamera)
        gptGameCamera->MoveToCell(city->GetTileX(), city->GetTileY());
}
