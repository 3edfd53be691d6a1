// The game room of the multiplayer lobby: its sub-pages, the chosen map and its header, the seats
// of the humans and the computer players within the map's limits, the player rows with their
// ready boxes, the game list, the option buttons, the start year and the start.
#include "Interface/MultiplayerWindow.h"

#include "Engine/Core/Language.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/Shell/UiSounds.h"
#include "Engine/UI/CheckBox.h"
#include "Engine/UI/ControlCommands.h"
#include "Engine/UI/EditField.h"
#include "Engine/UI/ListBox.h"
#include "Engine/UI/MessageDialog.h"
#include "Interface/LobbyMessages.h"
#include "Network/InternetLobby.h"
#include "Network/MessageIds.h"
#include "Network/MultiplayerSession.h"
#include "World/GameSetup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

// A seat value of 0 is a free seat, 1 to 99 a human and 100 plus the seat a computer player, so a
// computer on seat 2 is stored as 102. ShowMap keeps these values in bytes, so they must stay
// below 256.
constexpr int32_t kComputerBase = 100;
// The list can show more players than there are ready boxes; rows 10 to 15 have none.
constexpr int32_t kMostShownPlayers = 16;
constexpr int32_t kReadyBoxes = 10;
// The boxes are the controls 3681 to 3690, one for each of the first ten rows. The captions 3689
// and 3690 below are numbers of texts and have nothing to do with the last two boxes.
constexpr int32_t kFirstReadyBox = 3681;
constexpr int32_t kPlayersText = 3692;
constexpr int32_t kMoreComputersText = 696;
constexpr int32_t kFewerComputersText = 697;
constexpr int32_t kClientStartText = 719;
constexpr int32_t kNotReadyText = 3861;
constexpr int32_t kReadyCaption = 3689;
constexpr int32_t kNotReadyCaption = 3690;
constexpr int32_t kHostOptions = 5;
constexpr int32_t kSeatCount = GameSetup::kSeatCount;

void Say(int32_t text)
{
    ShowMessageDialog(GetText(text), kDialogOk);
}

void SendEmpty(MultiplayerSession& session, int32_t id)
{
    GameMessage message;
    message.id = id;
    message.flags = session.IsHost() ? kMessageFlagGuaranteed | kMessageFlagNotToSelf : kMessageFlagGuaranteed;
    session.Send(message);
}

// The host changed the setup: every player's ready mark is cleared and the setup goes to all.
void SendSetupChange()
{
    if (!gptMultiplayerSession)
        return;
    // The marks are cleared before the setup goes out, so a mark given to the old settings does
    // not count for the new ones.
    SendEmpty(*gptMultiplayerSession, kMessageClearReady);
    SendGameSetup(*gptMultiplayerSession, nullptr);
}

} // namespace

bool ReadChosenMapTitle(char* title, int32_t capacity)
{
    // Byte 16 is the mark that a map is chosen; ShowMap sets it to 1 once it has read the map's
    // header and to 0 when there is no map. On failure the title is left untouched.
    if (!gptGameSetup || !gptGameSetup->bytes[16] || capacity <= 0)
        return false;
    char name[51] = {};
    gptGameSetup->CopyFileName(name);
    if (!name[0])
        return false;
    char kept[51] = {};
    // The title takes 50 bytes from offset 68 and may fill them without an ending zero, which the
    // 51st byte of the buffer supplies.
    std::memcpy(kept, gptGameSetup->bytes + 68, 50);
    CopyTextBounded(title, kept, capacity - 1);
    return true;
}

void MultiplayerWindow::AddChatLine(const char* text)
{
    // Kept before the list is looked up, so the line is stored even when the page has no chat
    // list.
    mChatLines.emplace_back(text ? text : "");
    if (ListBox* chat = dynamic_cast<ListBox*>(FindControl(mPage == kPageInternet ? 3676 : 3634))) {
        ListItem item;
        item.text = const_cast<char*>(mChatLines.back().c_str());
        chat->AddItem(item);
        chat->Refresh(1);
    }
}

void MultiplayerWindow::ClearChat()
{
    mChatLines.clear();
    // Both lists are emptied, the room's and the Internet page's, whichever page is showing.
    for (int32_t id : {3634, 3676})
        if (ListBox* chat = dynamic_cast<ListBox*>(FindControl(id)))
            chat->RemoveAll();
}

int32_t MultiplayerWindow::GetStartYear() const
{
    return gptGameSetup ? gptGameSetup->GetStartYear() : 0;
}

int32_t MultiplayerWindow::GetComputerCount() const
{
    return gptGameSetup ? gptGameSetup->GetComputerOpponents() : 0;
}

void MultiplayerWindow::SetSubPage(int32_t value)
{
    // Any other value keeps the sub-page but still sets all the controls again; Rebuild relies on
    // this refresh when it passes the current one.
    if (value == kSubPageMaps || value == kSubPageOptions || value == -1)
        mSubPage = value;
    // At most one of the two groups shows. With -1 both are hidden, and on the room page group
    // 3604 takes their place.
    for (int32_t group : {kSubPageMaps, kSubPageOptions})
        SendControl(group == mSubPage ? kCommandSetGroupBits : kCommandClearGroupBits, group, 3, 0, 0);
    SendControl(mSubPage == kSubPageMaps ? kCommandSetState : kCommandClearState, 3620, 0x20, 0, 0);
    SendControl(mSubPage == kSubPageOptions ? kCommandSetState : kCommandClearState, 3621, 0x20, 0, 0);
    SendControl(mSubPage == -1 && mPage == kPageRoom ? kCommandSetGroupBits : kCommandClearGroupBits, 3604, 3, 0, 0);
    if (mSubPage != kSubPageMaps) {
        // Away from the map list the map's fields are filled again only during a rebuild. The call
        // is forced because ShowMap returns at once for the map already chosen.
        if (mRefreshing && mMapChosen)
            ShowMap(mMapFile.c_str(), mMapTitle.c_str(), true);
        return;
    }
    char year[16];
    std::snprintf(year, sizeof year, "%d", GetStartYear());
    SetFieldText(3631, year);
    const bool justLoaded = !mMapsLoaded;
    // The list of maps is built on the first visit and reused afterwards.
    if (!mMapsLoaded) {
        mMaps = BuildSavedGameList(kListMultiplayerMaps);
        mMapsLoaded = true;
    }
    const bool host = Session() && Session()->IsHost();
    // With nothing chosen yet the first map is taken: for the host on each visit, for a client
    // only on the visit that built the list.
    if (!mMaps.empty() && (justLoaded || host) && !mMapChosen)
        ShowMap(mMaps[0].fileName.c_str(), mMaps[0].displayName.c_str(), false);
    if (ListBox* list = dynamic_cast<ListBox*>(FindControl(3632))) {
        int32_t chosen = -1;
        // The chosen map is found by its file name, ignoring case; -1 leaves the list without a
        // selection when it is not there.
        for (size_t n = 0; n < mMaps.size(); ++n)
            if (mMapChosen && strcasecmp(mMaps[n].fileName.c_str(), mMapFile.c_str()) == 0)
                chosen = int32_t(n);
        FillSavedGameListBox(*list, mMaps, chosen);
    }
    if (mMapChosen)
        ShowMap(mMapFile.c_str(), mMapTitle.c_str(), true);
}

void MultiplayerWindow::SelectListedMap(int32_t row)
{
    if (row < 0 || row >= int32_t(mMaps.size()))
        return;
    // Must be found out before ShowMap, which overwrites mMapFile.
    const bool other = !mMapChosen || strcasecmp(mMaps[size_t(row)].fileName.c_str(), mMapFile.c_str()) != 0;
    ShowMap(mMaps[size_t(row)].fileName.c_str(), mMaps[size_t(row)].displayName.c_str(), false);
    // Only a different map brings its own start year. A second press on the same row keeps a year
    // the player has stepped to, as ShowMap then returns early too.
    if (other && mHeader && gptGameSetup)
        gptGameSetup->SetStartYear(mHeader->startYear & 0xFFFF);
    char year[16];
    std::snprintf(year, sizeof year, "%d", GetStartYear());
    SetFieldText(3631, year);
}

// Makes the named map the chosen one, reads its header and thumbnail, and fills the setup and the
// room's fields from them. Without force the map already chosen is not read again. An empty name
// stands for no map, but it drops an existing choice only with force.
void MultiplayerWindow::ShowMap(const char* name, const char* title, bool force)
{
    if (name && name[0]) {
        if (mMapChosen && !force && strcasecmp(mMapFile.c_str(), name) == 0)
            return;
        mMapChosen = true;
        // The name may point into mMapFile itself, as it does when SetSubPage calls, so the string
        // must not be cleared before this. Both texts are cut to 50 bytes, the room the setup has
        // for the title.
        mMapFile.assign(name, strnlen(name, 50));
        mMapTitle.assign(title ? title : "", title ? strnlen(title, 50) : 0);
    } else {
        if (!force && mMapChosen)
            return;
        mMapChosen = false;
        mMapFile.clear();
        mMapTitle.clear();
    }
    GameSetup* setup = gptGameSetup;
    // Without a map the title, description and size go blank, and byte 16 tells ReadChosenMapTitle
    // that there is none.
    if (!mMapChosen || !mHeader) {
        for (int32_t id : {3619, 3630, 3659})
            SetFieldText(id, "");
        if (setup)
            setup->bytes[16] = 0;
        return;
    }
    // Cleared first, so nothing of the former map remains in the header if the file cannot be
    // read.
    std::memset(mHeader, 0, sizeof *mHeader);
    if (!ReadListedGameHeader(kListMultiplayerMaps, mMapFile.c_str(), *mHeader, mThumbnail) || !mHeader->valid) {
        // A damaged or vanished map file: nothing is chosen.
        mMapChosen = false;
        mMapFile.clear();
        mMapTitle.clear();
        for (int32_t id : {3619, 3630, 3659})
            SetFieldText(id, "");
        if (setup)
            setup->bytes[16] = 0;
        return;
    }
    // The header's total is held within 0 to 4, so 6 counts as 4. The plus makes an int of the
    // field, because std::clamp wants three arguments of one type.
    mMostPlayers = std::clamp(+mHeader->lobbyPlayerTotal, 0, 4);
    const bool host = Session() && Session()->IsHost();
    if (setup) {
        setup->bytes[16] = 1;
        setup->SetFileName(mMapFile.c_str());
        // Cleared over its full length, so a shorter title leaves no end of a longer one behind.
        std::memset(setup->bytes + 68, 0, 50);
        std::memcpy(setup->bytes + 68, mMapTitle.data(), std::min<size_t>(mMapTitle.size(), 50));
        const int32_t year = setup->GetStartYear();
        // The counts and the seat values are saved before CopyFromScenario and written back after
        // it.
        const int32_t humans = setup->GetHumanPlayers(), computers = setup->GetComputerOpponents();
        uint8_t seats[kSeatCount];
        for (int32_t seat = 0; seat < kSeatCount; ++seat)
            seats[seat] = uint8_t(setup->GetSeatValue(seat));
        SGameHeader scenario = *mHeader; // its opponents are chosen into the copy
        setup->CopyFromScenario(scenario, true);
        // The room's seats stay the room's: the map only gives its start settings.
        setup->SetHumanPlayers(humans);
        setup->SetComputerOpponents(computers);
        for (int32_t seat = 0; seat < kSeatCount; ++seat)
            setup->SetSeatValue(seat, seats[seat]);
        // The host takes over the map's start year; a client keeps the year its setup had before
        // the copy.
        setup->SetStartYear(host ? mHeader->startYear & 0xFFFF : year);
    }
    char line[256];
    std::snprintf(line, sizeof line, "%d", GetStartYear());
    SetFieldText(3407, line);
    SetFieldText(3619, mMapTitle.c_str());
    // One byte longer than the header's field, so a description that fills the field still ends
    // with a zero.
    char description[sizeof mHeader->description + 1] = {};
    std::memcpy(description, mHeader->description, sizeof mHeader->description);
    SetFieldText(3630, description);
    SetFieldText(3659, MapSizeText(*mHeader).c_str());
    ShowPlayerCount();
    if (host)
        TellLobbyService();
    std::snprintf(line, sizeof line, "%d", GetStartYear());
    SetFieldText(3631, line);
}

void MultiplayerWindow::ShowPlayerCount()
{
    if (!mMapChosen)
        return;
    // Without a session or transport the line shows 0 players.
    const int32_t players = Session() && Session()->GetTransport() ? Session()->GetTransport()->GetPlayerCount() : 0;
    char count[16], most[16], line[256];
    std::snprintf(count, sizeof count, "%d", players);
    std::snprintf(most, sizeof most, "%d", mMostPlayers);
    mPlayerCountText = FormatText(line, int32_t(sizeof line), GetText(kPlayersText), count, most);
    SetFieldText(3664, mPlayerCountText.c_str());
}

// Three limits apply: the map's seats, its maximumOpponents, and a free seat that allows a
// computer. With 4 seats, 2 humans and 2 computers the answer is no before any seat is looked at.
bool MultiplayerWindow::CanAddComputer() const
{
    const GameSetup* setup = gptGameSetup;
    if (!setup || !mMapChosen || !mHeader)
        return false;
    const int32_t humans = setup->GetHumanPlayers(), computers = setup->GetComputerOpponents();
    // Limited to kSeatCount because it bounds the index into the header's seats.
    const int32_t seats = std::clamp(+mHeader->seatsInUse, 0, kSeatCount);
    if (humans + computers >= seats || computers >= mHeader->maximumOpponents)
        return false;
    // Runs from the setup's last seat down, so seats beyond the map's own have to be skipped by
    // the test. AddComputer and CountSeats search in the same order and must find the same seat.
    for (int32_t seat = kSeatCount - 1; seat >= 0; --seat)
        if (setup->GetSeatValue(seat) == 0 && seat < seats && mHeader->seats[seat].computerAllowed)
            return true;
    return false;
}

bool MultiplayerWindow::AddComputer()
{
    GameSetup* setup = gptGameSetup;
    // Also fails without a setup, a chosen map or a header, which is why the code below uses them
    // unchecked.
    if (!CanAddComputer()) {
        Say(kMoreComputersText);
        return false;
    }
    const int32_t seats = std::clamp(+mHeader->seatsInUse, 0, kSeatCount);
    for (int32_t seat = kSeatCount - 1; seat >= 0; --seat) {
        if (setup->GetSeatValue(seat) == 0 && seat < seats && mHeader->seats[seat].computerAllowed) {
            // The seat value and the count have to change together, as the limits are checked
            // against the count and the free seats against the values.
            setup->SetSeatValue(seat, kComputerBase + seat);
            setup->SetComputerOpponents(setup->GetComputerOpponents() + 1);
            break;
        }
    }
    ShowComputerCount();
    SendSetupChange();
    return true;
}

void MultiplayerWindow::RemoveComputer()
{
    GameSetup* setup = gptGameSetup;
    if (!setup || !mHeader || setup->GetComputerOpponents() == 0)
        return;
    const int32_t computers = setup->GetComputerOpponents(), humans = setup->GetHumanPlayers();
    const int32_t seats = std::clamp(+mHeader->seatsInUse, 0, kSeatCount);
    // A closed seat has no opponent row and admits no human, so a computer must fill it;
    // unassigned counts all seats without an opponent row. With 4 map seats, 3 unassigned, 1 of
    // them closed, 2 humans and 2 computers, one computer may go (1 < 2 and 3 < 4). After that
    // closed equals the computers left, and the next removal is refused.
    int32_t closed = 0, unassigned = 0;
    for (int32_t seat = 0; seat < seats; ++seat) {
        const SGameHeaderSeat& record = mHeader->seats[seat];
        if (record.opponentRow == 0 && record.humanAllowed == 0)
            ++closed;
        if (record.opponentRow == 0)
            ++unassigned;
    }
    if (closed >= computers || unassigned >= computers + humans) {
        Say(kFewerComputersText);
        return;
    }
    // Frees the highest seat a computer holds: with computers on 2 and 3, seat 3 goes first. The
    // loop stops after one, so the count drops by exactly one.
    for (int32_t seat = kSeatCount - 1; seat >= 0; --seat) {
        if (setup->GetSeatValue(seat) >= kComputerBase) {
            setup->SetSeatValue(seat, 0);
            setup->SetComputerOpponents(computers - 1);
            break;
        }
    }
    ShowComputerCount();
    SendSetupChange();
}

void MultiplayerWindow::ShowComputerCount()
{
    char count[16];
    std::snprintf(count, sizeof count, "%d", GetComputerCount());
    SetFieldText(3638, count);
}

// Deals the computer players anew: all are taken out, then one comes in for each map seat from the
// number of humans upwards whose opponentRow is 0, as long as CanAddComputer agrees. With 4 seats,
// 2 humans and no opponent row on seats 2 and 3 that makes up to two computers. Nothing is sent to
// the players here.
void MultiplayerWindow::CountSeats()
{
    GameSetup* setup = gptGameSetup;
    if (!setup)
        return;
    for (int32_t seat = 0; seat < kSeatCount; ++seat)
        if (setup->GetSeatValue(seat) >= kComputerBase)
            setup->SetSeatValue(seat, 0);
    setup->SetComputerOpponents(0);
    if (mHeader && mMapChosen) {
        const int32_t seats = std::clamp(+mHeader->seatsInUse, 0, kSeatCount);
        for (int32_t seat = setup->GetHumanPlayers(); seat < seats; ++seat) {
            if (mHeader->seats[seat].opponentRow != 0 || !CanAddComputer())
                continue;
            // The outer loop only counts how many computers are wanted; the seat each one gets is
            // searched here from the top and may be a different one.
            for (int32_t free = kSeatCount - 1; free >= 0; --free) {
                if (setup->GetSeatValue(free) == 0 && free < seats && mHeader->seats[free].computerAllowed) {
                    setup->SetSeatValue(free, kComputerBase + free);
                    setup->SetComputerOpponents(setup->GetComputerOpponents() + 1);
                    break;
                }
            }
        }
    }
    ShowComputerCount();
}

void MultiplayerWindow::PlayerLeft()
{
    GameSetup* setup = gptGameSetup;
    NetTransport* transport = Session() ? Session()->GetTransport() : nullptr;
    if (!setup || !transport)
        return;
    // Acts only when fewer players are connected than the setup has humans, and gives up one seat
    // for each call: with 3 humans in the setup and 2 connected, the highest human seat is freed
    // and the count becomes 2.
    if (transport->GetPlayerCount() < setup->GetHumanPlayers()) {
        for (int32_t seat = kSeatCount - 1; seat >= 0; --seat) {
            const int32_t value = setup->GetSeatValue(seat);
            if (value >= 1 && value < kComputerBase) {
                setup->SetSeatValue(seat, 0);
                setup->SetHumanPlayers(setup->GetHumanPlayers() - 1);
                break;
            }
        }
        // The number of computers depends on the number of humans, so they are dealt anew.
        CountSeats();
    }
}

void MultiplayerWindow::Rebuild(bool keep)
{
    // While this is set, SetSubPage also shows the map again when another sub-page is open.
    mRefreshing = true;
    if (gptGameSetup && gptGameSetup->bytes[16]) {
        char name[51];
        gptGameSetup->CopyFileName(name);
        char title[51] = {};
        std::memcpy(title, gptGameSetup->bytes + 68, 50);
        const int32_t year = gptGameSetup->GetStartYear();
        // With keep and an unchanged file name this call returns before it reads the file; in all
        // other cases it is forced.
        ShowMap(name, title, !keep || strcasecmp(name, mMapFile.c_str()) != 0);
        gptGameSetup->SetStartYear(year);
    }
    SetSubPage(mSubPage);
    RefreshOptionButtons();
    ShowComputerCount();
    char year[16];
    std::snprintf(year, sizeof year, "%d", GetStartYear());
    SetFieldText(3631, year);
    mRefreshing = false;
}

void MultiplayerWindow::RefreshOptionButtons()
{
    const int32_t option = gptGameSetup ? gptGameSetup->GetDifficulty() : 0;
    // The difficulty is the button's place in the row, so difficulty 2 marks control 3624 and
    // clears the other four.
    for (int32_t n = 0; n < kHostOptions; ++n)
        SendControl(n == option ? kCommandSetState : kCommandClearState, 3622 + n, 0x20, 0, 0);
}

void MultiplayerWindow::SetOption(int32_t option)
{
    if (gptGameSetup)
        gptGameSetup->SetDifficulty(option);
    SendSetupChange();
    RefreshOptionButtons();
}

void MultiplayerWindow::StepStartYear(int32_t step)
{
    if (!gptGameSetup)
        return;
    int32_t year = GetStartYear() + step;
    // Limits the year to the map's range: from 1830 to 1900, a step of 5 from 1898 ends at 1900. A
    // header whose first year lies after the last sets no limit, as std::clamp must not get its
    // bounds reversed.
    if (mMapChosen && mHeader && mHeader->firstYear <= mHeader->lastYear)
        year = std::clamp(year, +mHeader->firstYear, +mHeader->lastYear);
    gptGameSetup->SetStartYear(year);
    char text[16];
    std::snprintf(text, sizeof text, "%d", year);
    SetFieldText(3631, text);
}

void MultiplayerWindow::SendReady()
{
    MultiplayerSession* session = Session();
    if (!session)
        return;
    const uint8_t ready = mReady ? 1 : 0;
    GameMessage message;
    message.id = kMessageReady;
    message.length = 1;
    message.data = &ready;
    message.flags = kMessageFlagGuaranteed | kMessageFlagNotToSelf;
    session->Send(message);
    // The message does not come back to its sender, so the flag in the own player record is
    // changed here, under the transport's lock.
    if (NetTransport* transport = session->GetTransport()) {
        if (NetPlayer* local = transport->LockPlayerById(transport->GetLocalPlayerId())) {
            local->flags = mReady ? (local->flags | kNetPlayerReady) : (local->flags & ~kNetPlayerReady);
            transport->UnlockPlayers();
        }
    }
}

// Searches the ids stored by RefreshPlayers, so the row is the one of the last refresh; -1 without
// a transport or when the own player is not listed.
int32_t MultiplayerWindow::FindOwnRow() const
{
    const NetTransport* transport = Session() ? Session()->GetTransport() : nullptr;
    for (size_t row = 0; transport && row < mPlayerRowIds.size(); ++row)
        if (mPlayerRowIds[row] == transport->GetLocalPlayerId())
            return int32_t(row);
    return -1;
}

void MultiplayerWindow::PressReadyBox(int32_t id)
{
    const int32_t row = id - kFirstReadyBox;
    NetTransport* transport = Session() ? Session()->GetTransport() : nullptr;
    CheckBox* box = dynamic_cast<CheckBox*>(FindControl(id));
    const bool local = transport && row >= 0 && row < int32_t(mPlayerRowIds.size()) &&
                       mPlayerRowIds[size_t(row)] == transport->GetLocalPlayerId();
    if (!local) {
        // The box of another player or of an empty row is switched back, so a press can change
        // only the player's own mark.
        if (box)
            box->fields.checked = box->fields.checked ? 0 : 1;
        return;
    }
    if (NetTransport* own = Session()->GetTransport()) {
        // The mark is read from the player record first, so the switch below starts from its
        // current state and not from an older copy in mReady.
        NetPlayerInfo info;
        if (own->CopyPlayer(own->GetLocalPlayerId(), info))
            mReady = (info.flags & kNetPlayerReady) != 0;
    }
    mReady = !mReady;
    if (box)
        box->fields.checked = mReady ? 1 : 0;
    SetFieldText(id, GetText(mReady ? kReadyCaption : kNotReadyCaption));
    SendReady();
}

void MultiplayerWindow::RefreshPlayers()
{
    // A nested call would empty the rows while the outer one is still filling them.
    if (mInPlayerRefresh)
        return;
    mInPlayerRefresh = true;
    ListBox* list = dynamic_cast<ListBox*>(FindControl(mPage == kPageInternet ? 3671 : 3637));
    // The selection is remembered as a row number and not as a player; it is restored at the end
    // if the list still has that many rows.
    const int32_t selected = list ? list->GetSelected() : -1;
    if (list)
        list->RemoveAll();
    mPlayerRows.clear();
    mPlayerRowIds.clear();
    MultiplayerSession* session = Session();
    int32_t rows = 0;
    // The room page, or an active launcher, lists the players; otherwise the Internet page lists
    // the names of the open rooms through the same rows.
    if (session && (mPage == kPageRoom || mLauncher.active)) {
        if (NetTransport* transport = session->GetTransport()) {
            const uint32_t localId = transport->GetLocalPlayerId();
            const bool localHost = session->IsHost();
            int32_t count = 0;
            struct Row {
                uint32_t id;
                bool ready;
                std::string text;
            };
            // The rows are copied while the players are locked, and the list and boxes are filled
            // after the unlock, so no control is touched under the lock.
            std::vector<Row> found;
            for (const NetPlayer* player = transport->LockPlayers(count); player && int32_t(found.size()) < kMostShownPlayers;
                 player = player->next) {
                if (player->pendingEvents)
                    continue;
                char text[128];
                // The star marks the host. The host sees the round trip of each other player, a
                // client only the host's, as in "Name * (40 ms)".
                if (player->host && localHost)
                    std::snprintf(text, sizeof text, "%s *", player->name);
                else if (player->host)
                    std::snprintf(text, sizeof text, "%s * (%d ms)", player->name, player->roundTripMs);
                else if (localHost)
                    std::snprintf(text, sizeof text, "%s (%d ms)", player->name, player->roundTripMs);
                else
                    std::snprintf(text, sizeof text, "%s", player->name);
                const bool ready = (player->flags & kNetPlayerReady) != 0;
                // Takes the own mark from the player record, so the SendReady at the end repeats
                // the current state, also after the mark was cleared.
                if (player->id == localId)
                    mReady = ready;
                found.push_back({player->id, ready, text});
            }
            transport->UnlockPlayers();
            for (const Row& row : found) {
                if (list) {
                    ListItem item;
                    item.text = const_cast<char*>(row.text.c_str());
                    item.value = int32_t(row.id);
                    list->AddItem(item);
                }
                // From the eleventh player on a row has no box, but it still gets its text and id.
                if (rows < kReadyBoxes)
                    if (CheckBox* box = dynamic_cast<CheckBox*>(FindControl(kFirstReadyBox + rows)))
                        box->fields.checked = row.ready ? 1 : 0;
                // The texts and the ids grow together, so an index means the same player in both;
                // PressReadyBox and FindOwnRow depend on it.
                mPlayerRows.push_back(row.text + (row.ready ? " +" : ""));
                mPlayerRowIds.push_back(row.id);
                ++rows;
            }
        }
    } else if (session && mPage == kPageInternet) {
        if (InternetLobby* lobby = session->GetInternetLobby()) {
            lobby->RefreshRoomNames();
            char name[InternetLobby::kRoomNameBytes];
            for (int32_t index = 0;; ++index) {
                lobby->ReadRoomName(index, name, int32_t(sizeof name));
                // The first empty name ends the list.
                if (!name[0])
                    break;
                if (list) {
                    ListItem item;
                    item.text = name;
                    item.value = index;
                    list->AddItem(item);
                }
                mPlayerRows.emplace_back(name);
                ++rows;
            }
        }
    }
    // The boxes of rows no player fills show nothing ticked.
    for (int32_t row = std::min(rows, kReadyBoxes); row < kReadyBoxes && mPage == kPageRoom; ++row)
        if (CheckBox* box = dynamic_cast<CheckBox*>(FindControl(kFirstReadyBox + row)))
            box->fields.checked = 0;
    if (list && selected >= 0 && selected < list->GetItemCount()) {
        // Selecting the old row again should make no sound. The value is counted up and down
        // rather than set, so it also works inside another suppression.
        ++giUiSoundSuppress;
        list->Select(selected, 0, 0);
        --giUiSoundSuppress;
    }
    // Cleared before the calls below, so that a refresh they may lead to is not dropped.
    mInPlayerRefresh = false;
    // No rows at all, whether players or rooms, starts a new session of the same kind, unless the
    // launcher is active.
    if (rows == 0 && !mLauncher.active) {
        NewSession(mInternet);
        return;
    }
    if (mPage == kPageRoom) {
        // The map's players line follows the room as players come and go.
        ShowPlayerCount();
        // Sent on every refresh in the room, so a player who has just joined gets the mark too.
        SendReady();
    }
}

void MultiplayerWindow::RefreshGames()
{
    if (mLauncher.active || !Session())
        return;
    ListBox* list = dynamic_cast<ListBox*>(FindControl(mPage == kPageInternet ? 3670 : 3618));
    std::string kept;
    // The selected game is kept by its name, since its row may change when the list is filled
    // again.
    if (list && list->GetSelected() >= 0)
        kept = list->GetItemText(list->GetSelected());
    if (list)
        list->RemoveAll();
    mGameRows.clear();
    // On the direct page a text in field 3655 leaves the game list empty.
    if (mPage == kPageDirect && !FieldText(3655).empty())
        return;
    const LanGameEntry* games = Session()->GetGameList();
    int32_t reselect = -1;
    for (int32_t n = 0; n < MultiplayerSession::kGameListEntries; ++n) {
        // Port 0 marks an unused entry. It is skipped and does not end the loop, as used entries
        // can follow it.
        if (games[n].port == 0)
            continue;
        char name[sizeof games[n].name + 1] = {};
        std::memcpy(name, games[n].name, sizeof games[n].name);
        mGameRows.emplace_back(name);
        if (list) {
            ListItem item;
            item.text = name;
            // The value is the entry's index in the session's game list, which differs from the
            // row once an unused entry was skipped.
            item.value = n;
            list->AddItem(item);
            // Of several games with the same name the last one is selected again.
            if (!kept.empty() && kept == name)
                reselect = list->GetItemCount() - 1;
        }
    }
    if (list && reselect >= 0) {
        ++giUiSoundSuppress;
        list->Select(reselect, 0, 0);
        --giUiSoundSuppress;
    }
}

// Starts the game from the host once every player is ready. The order of the sends matters: the
// settings, then the setup with the random seed in it, and the launch message last.
void MultiplayerWindow::Start()
{
    MultiplayerSession* session = Session();
    if (!session || !session->IsHost()) {
        Say(kClientStartText);
        return;
    }
    NetTransport* transport = session->GetTransport();
    bool allReady = true;
    if (transport) {
        int32_t count = 0;
        // Goes over all player records, the host's own included, so the host has to tick its box
        // as well.
        for (const NetPlayer* player = transport->LockPlayers(count); player; player = player->next)
            if (!(player->flags & kNetPlayerReady))
                allReady = false;
        transport->UnlockPlayers();
    }
    if (!allReady) {
        Say(kNotReadyText);
        return;
    }
    GetLobbyHost().SendSettings(*session);
    // Drawn from the free generator on the host alone; the seed travels in the setup, so it must
    // be in place before SendGameSetup.
    const int32_t seed = GetFreeRandom(0, 32767);
    // Copied bytewise, because offset 131 is odd and need not suit a 32-bit write.
    if (gptGameSetup)
        std::memcpy(gptGameSetup->bytes + 131, &seed, sizeof seed);
    SendGameSetup(*session, nullptr);
    // The host starts its synchronised random numbers from the very value it has just sent.
    SetSyncRandomSeed(seed);
    GameMessage launch;
    launch.id = kMessageLaunch;
    // Unlike the ready message this one lacks the not-to-self flag.
    launch.flags = kMessageFlagGuaranteed;
    session->Send(launch);
}
