/*
 * Shows the ticker's messages as rows of a text line and an icon, and turns a press on an icon
 * into a change of the game window's mode, a selection or a camera move. A refresh runs the
 * ticker's tick, walks its messages in sequence and writes all the rows anew, with one running y
 * that grows by the measured height of each text. Between refreshes a row keeps only the sequence
 * number of its message, 0 when it is empty. A press looks that number up in the ticker again, so
 * a message that has gone in the meantime is simply not found.
 */
#include "Interface/MessageListWindow.h"
#include "Interface/StockBuyWindow.h"

#include "Economy/BuildingDB.h"
#include "Economy/CityDB.h"
#include "Economy/Company.h"
#include "Economy/CompanyDB.h"
#include "Economy/Player.h"
#include "Economy/PlayerDB.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/TickClock.h"
#include "Engine/Shell/UiSounds.h"
#include "Engine/UI/ControlCommands.h"
#include "Engine/UI/EditField.h"
#include "Engine/UI/ImageControl.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/GameWindow.h"
#include "World/GameCamera.h"
#include "World/GameHost.h"
#include "World/GameOptions.h"
#include "World/GameSession.h"
#include "World/MessageTicker.h"

#include <algorithm>

MessageListWindow* gptGameMessageWindow = nullptr;

namespace {

// Must match the rows of kKinds, as IsKnownKind guards the table with it.
constexpr int32_t kKindCount = 19;
constexpr uint32_t kWhite = 0xFFFFFFFFu, kGreen = 0xFF00FF00u, kYellow = 0xFFFFFF00u, kAlarm = 0xFFFF2200u;
constexpr int32_t kPressSound = 33;
constexpr int32_t kModeTrainDetail = 2, kModeBuildingDetail = 10, kModeStockBuy = 11;
constexpr int32_t kSelectFlyingObject = 3;

// Layout of the rows, in screen units.
constexpr float kTopWhileFollowing = 0.1f;
constexpr float kTop = 0.008333334f;
constexpr float kTextX = 0.046875f, kEditorTextX = 0.171875f;
constexpr float kIconX = 0.003125f, kEditorIconX = 0.128125f;
// One line is 33 / 1200 = 0.0275 high, so a text of three lines moves the next row down by 0.0825.
constexpr float kLineHeight = 33.0f * 0.00083333335f;
constexpr float kIconDrop = 0.0025f;
constexpr float kIconWidth = 0.04375f, kIconHeight = 0.025f;
constexpr float kPictureWidth = 0.040625f, kPictureHeight = 0.026666667f;

struct KindRow {
    uint32_t colour;
    const char* bag;
};

// The message kind is the index, so the order of the rows matters: kind 3 is yellow with the note,
// kind 14 green with the portrait.
const KindRow kKinds[kKindCount] = {
    {kWhite, "smalleye.imb"},     {kAlarm, "smalleye.imb"},     {kGreen, "smalleye.imb"},
    {kYellow, "note.imb"},        {kWhite, "computer.imb"},     {kYellow, "smiley.imb"},
    {kGreen, "computer.imb"},     {kGreen, "smalleye.imb"},     {kGreen, "computer.imb"},
    {kWhite, "smalleye.imb"},     {kWhite, "smalleye.imb"},     {kWhite, "computer.imb"},
    {kYellow, "computer.imb"},    {kGreen, "computer.imb"},     {kGreen, "Portrait.imb"},
    {kGreen, "Portrait.imb"},     {kGreen, "CompanyLogo.imb"},  {kGreen, "CompanyLogo.imb"},
    {kGreen, "CompanyLogo.imb"},
};

bool IsKnownKind(int32_t kind)
{
    return kind >= 0 && kind < kKindCount;
}

// The settings' byte of the kind: 1 when its messages take rows.
bool IsKindShown(int32_t kind)
{
    // The kind is checked first because it is added to the option's number; an unknown kind would
    // read some other option. Only the low byte decides.
    return IsKnownKind(kind) && (ReadGameOption(GameOption::kTickerKinds + kind) & 0xFF) != 0;
}

bool IsEditor()
{
    return GetGameHost().IsMapEditorOpen();
}

bool IsFollowing()
{
    return gptGameCamera && gptGameCamera->GetFollowObject();
}

// The camera to a map cell (a city's or a building's place; neither is a world object yet).
void FocusCameraOnCell(float x, float y)
{
    if (gptGameCamera)
        gptGameCamera->MoveToCell(x, y);
}

void FocusCameraOnCity(int32_t cityId)
{
    // Without the database or the city the camera stays where it is.
    if (const City* city = gpdCityDB ? gpdCityDB->GetCity(cityId) : nullptr)
        FocusCameraOnCell(city->GetTileX(), city->GetTileY());
}

void ShowBuilding(int32_t buildingId)
{
    // An id without a building changes neither the mode nor the camera.
    const Building* building = gpdBuildingDB ? gpdBuildingDB->GetBuilding(buildingId) : nullptr;
    if (!building)
        return;
    if (gptGameWindow)
        gptGameWindow->SetMode(kModeBuildingDetail, buildingId);
    FocusCameraOnCell(building->GetTileX(), building->GetTileY());
}

const Company* ActiveCompany(int32_t id)
{
    // An inactive company counts as none, so callers need to test only the pointer.
    const Company* company = gpdCompanyDB ? gpdCompanyDB->GetCompany(id) : nullptr;
    return company && company->active ? company : nullptr;
}

} // namespace

uint32_t GetTickerKindColour(int32_t kind)
{
    return IsKnownKind(kind) ? kKinds[kind].colour : kWhite;
}

const char* GetTickerKindIconBag(int32_t kind)
{
    // An unknown kind, negative ones included, falls back to row 0, so the result is never null.
    return IsKnownKind(kind) ? kKinds[kind].bag : kKinds[0].bag;
}

MessageListWindow::MessageListWindow() : Window("GameMessage.win")
{
    LoadLayoutIfPresent(0.0f, 0.0f, "GameMessage.win");
    // Comes after the layout, whose controls these commands address; the rows then stay hidden
    // until a refresh fills them.
    for (int32_t row = 0; row < kRowCount; ++row)
        ClearRow(row);
}

void MessageListWindow::Open()
{
    OpenOwnedWindow(gptGameMessageWindow);
}

void MessageListWindow::Close()
{
    CloseOwnedWindow(gptGameMessageWindow);
}

bool MessageListWindow::IsOpen()
{
    return gptGameMessageWindow != nullptr;
}

void MessageListWindow::Refresh()
{
    if (gptGameMessageWindow)
        gptGameMessageWindow->RefreshRows();
}

void MessageListWindow::ClearRow(int32_t row)
{
    // With 0 here a press that still reaches the icon finds no message.
    mRowSequence[row] = 0;
    SendControl(kCommandClearState, kFirstText + row, kStateVisible | kStateEnabled, 0, 0);
    SendControl(kCommandClearState, kFirstIcon + row, kStateVisible | kStateEnabled, 0, 0);
}

// Fills one row and moves y down by the row's height, so the caller can pass the same y on to the
// next row.
void MessageListWindow::FillRow(int32_t row, TickerMessage& message, float& y)
{
    mRowSequence[row] = message.sequence;
    const bool editor = IsEditor();
    const int32_t textId = kFirstText + row, iconId = kFirstIcon + row;

    SendControl(kCommandSetState, textId, kStateVisible | kStateEnabled, 0, 0);
    SendControl(kEditSetText, textId, reinterpret_cast<intptr_t>(message.text), 0, 0);
    SendControl(kCommandSetColour, textId, intptr_t(GetTickerKindColour(message.kind)), 0, 0);
    SendControlRect(kCommandSetPosition, textId, editor ? kEditorTextX : kTextX, y);
    // Measured only after the text was set above, because the height follows from the number of
    // lines.
    auto* text = dynamic_cast<EditField*>(FindControl(textId));
    // A row takes at least one line (a field without its font measures none).
    const float height = float(std::max(text ? text->MeasureText() : 0, 1)) * kLineHeight;
    SendControlRect(kCommandSetHeight, textId, height, 0.0f);

    float iconX = editor ? kEditorIconX : kIconX;
    float iconY = y + kIconDrop;
    int32_t frame = 0;
    float scaleX = 1.0f, scaleY = 1.0f, width = kIconWidth, iconHeight = kIconHeight;
    if (message.kind == 14 || message.kind == 15) {
        // For kinds 14 and 15 the object is a player, whose creationValue picks the frame in the
        // portrait bag; an unknown player gets frame 0.
        const Player* player = gpdPlayerDB ? gpdPlayerDB->GetPlayer(message.objectId) : nullptr;
        frame = player ? player->creationValue : 0;
        // The portrait is drawn at about a third of its size and moved to sit in the icon column:
        // outside the editor x goes from 0.003125 to 0.01125.
        scaleX = 0.35f, scaleY = 0.33f;
        iconX += 0.008125f, iconY -= 0.0025f;
        width = kPictureWidth, iconHeight = kPictureHeight;
    } else if (message.kind >= 16 && message.kind <= 18) {
        // For kinds 16 to 18 the object is a company, and its logo number is the frame in the logo
        // bag.
        const Company* company = gpdCompanyDB ? gpdCompanyDB->GetCompany(message.objectId) : nullptr;
        frame = company ? company->logo : 0;
        scaleX = 0.32f, scaleY = 0.3f;
        iconX += 0.006875f, iconY -= 0.00083333335f;
        width = kPictureWidth, iconHeight = kPictureHeight;
    }
    SendControl(kCommandSetState, iconId, kStateVisible | kStateEnabled, 0, 0);
    // The bag changes before the frame is set, since the frame number is meant for the new bag.
    SendControl(kCommandChangeImageBag, iconId, reinterpret_cast<intptr_t>(GetTickerKindIconBag(message.kind)), 0, 0);
    SendControl(kImageSetFrame, iconId, frame, 0, 0);
    SendControlRect(kCommandSetPosition, iconId, iconX, iconY);
    SendControlRect(kCommandSetSize, iconId, width, iconHeight);
    if (auto* icon = dynamic_cast<ImageControl*>(FindControl(iconId)))
        icon->SetFrameScale(scaleX, scaleY);

    y += height;
}

void MessageListWindow::RefreshRows()
{
    MessageTicker* ticker = gptMessageTicker;
    int32_t row = 0;
    float y = IsFollowing() ? kTopWhileFollowing : kTop;
    if (ticker) {
        // Runs before the walk, so that a message which expires now gets no row and no pointer to
        // it is in use.
        ticker->Tick();
        const uint32_t now = uint32_t(GetTickMs());
        for (TickerMessage* message = ticker->GetOldest(0); message && row < kRowCount;
             message = ticker->GetNext(message->sequence)) {
            // A skipped message takes no row, so the ones behind it move up.
            if (message->hidden || !IsKindShown(message->kind))
                continue;
            // 0 means not shown yet. The time is taken when the message first gets a row, so one
            // that waits behind seven others keeps its 0.
            if (message->firstShown == 0)
                message->firstShown = now;
            FillRow(row++, *message, y);
        }
    }
    // With three messages rows 3 to 6 are cleared; without a ticker all seven are.
    for (; row < kRowCount; ++row)
        ClearRow(row);
}

bool MessageListWindow::ActOn(const TickerMessage& message)
{
    GameSession* session = gptGameSession;
    switch (message.kind) {
    case 0:
    case 1:
        // The camera's move to the train's head car comes with the rail cars' world objects.
        PlayUiSound(kPressSound, 0.5f);
        if (gptGameWindow)
            gptGameWindow->SetMode(kModeTrainDetail, message.objectId);
        return true;
    case 7:
        PlayUiSound(kPressSound, 0.5f);
        if (session)
            session->SelectObject(1, kSelectFlyingObject, message.objectId);
        return true;
    case 9:
    case 17:
        PlayUiSound(kPressSound, 0.5f);
        // A kind 9 message has the building as its object; in kind 17 the object is the company
        // whose logo the row shows, so the building is in extra.
        ShowBuilding(message.kind == 9 ? message.objectId : message.extra);
        return true;
    case 10:
    case 16:
        PlayUiSound(kPressSound, 0.5f);
        // The same split for a city: the object itself in kind 10, extra in kind 16.
        FocusCameraOnCity(message.kind == 10 ? message.objectId : message.extra);
        return true;
    case 14:
    case 15: {
        const Player* player = gpdPlayerDB ? gpdPlayerDB->GetPlayer(message.objectId) : nullptr;
        // Needs a player who chairs a company and an active company in extra; otherwise the press
        // does nothing and makes no sound.
        if (!player || !player->chairedCompany || !ActiveCompany(message.extra))
            return false;
        PlayUiSound(kPressSound, 0.5f);
        if (gptGameWindow)
            gptGameWindow->SetMode(kModeStockBuy, -1);
        // This call and the next take database indexes, so both ids are converted first.
        SetStockBuyPlayer(gpdPlayerDB->GetPlayerIndex(player->id));
        StockBuyWindow::SelectCompany(gpdCompanyDB ? gpdCompanyDB->GetCompanyIndex(message.extra) : -1);
        return true;
    }
    // Kinds 2 to 6, 8, 11 to 13 and 18 have no action.
    default:
        return false;
    }
}

int32_t MessageListWindow::HandleEvent(UIEvent& event)
{
    if (event.code != kEventControlPressed)
        return kEventPassOn;
    const int32_t id = int32_t(event.value ? event.value : event.id);
    // Only the icons react: 36010 is the icon of row 2, while the text lines from 36001 to 36007
    // fall outside the range and are passed on.
    if (id < kFirstIcon || id >= kFirstIcon + kRowCount)
        return kEventPassOn;
    const int32_t sequence = mRowSequence[id - kFirstIcon];
    TickerMessage* message = sequence && gptMessageTicker ? gptMessageTicker->FindBySequence(sequence) : nullptr;
    if (message)
        ActOn(*message);
    // A press on a row's icon is used up even when its message is gone or has no action.
    return kEventConsumed;
}
