// Chat lines (message 1) and their commands: the host's kick, ban and unban act on the host's own
// machine only, the details of a player go to the asker, the emotes and voice jokes everywhere.
#include "Network/MultiplayerSession.h"

#include "Engine/Core/DebugLog.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/Shell/AudioStream.h"
#include "Engine/Shell/SoundSystem.h"
#include "Engine/Shell/World.h"
#include "Network/ChatCommands.h"
#include "Network/SessionHost.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t kTickerChatKind = 5;
constexpr float kVoiceShare = 0.8f;

// A copy of the connected player's record found by name or by address (case ignored).
struct FoundPlayer {
    NetPlayerInfo info;
    bool found = false;
};

// Searches by name when one is given, else by address, and returns a copy, so callers can use the
// result after the lock is left.
FoundPlayer FindConnected(NetTransport& transport, const char* name, const char* address)
{
    FoundPlayer result;
    int32_t count = 0;
    for (const NetPlayer* player = transport.LockPlayers(count); player; player = player->next) {
        const bool match = name ? CompareTextIgnoringCase(player->name, name) == 0
                                : CompareTextIgnoringCase(player->address, address) == 0;
        // Players whose destroy event is still pending stay in the list but no longer count as
        // connected.
        if (match && player->pendingEvents == 0) {
            result.info = *player;
            result.found = true;
            break;
        }
    }
    transport.UnlockPlayers();
    return result;
}

} // namespace

int32_t MultiplayerSession::OnChatLine(MultiplayerSession& session, const ReceivedMessage& message,
                                       const NetPlayerInfo& sender, void*)
{
    // The shortest line is one character and its terminator. The zero in the last byte lets
    // everything below read the payload as a C string without passing its end.
    if (message.length < 2 || message.length > kChatLineBytes || message.payload[message.length - 1] != 0) {
        LogLine("Multiplayer: a chat line without its terminator or beyond its bound is refused", int32_t(sender.id),
                message.length);
        return 1;
    }
    const char* line = reinterpret_cast<const char*>(message.payload);
    if (session.ExecuteChatCommand(line, sender)) {
        // A name of up to 63 characters, the three of the separator and a full line with its
        // terminator need kChatLineBytes + 66 bytes, so nothing is cut.
        char shown[kChatLineBytes + 128];
        std::snprintf(shown, sizeof shown, "%s > %s", sender.name, line);
        session.ShowChatLine(shown);
    }
    return 1;
}

// Returns 1 for an ordinary line, which the caller then shows, and 0 for a command, which is dealt
// with here, even when the sender may not use it.
int32_t MultiplayerSession::ExecuteChatCommand(const char* line, const NetPlayerInfo& sender)
{
    const char* argument = "";
    const ChatCommand command = ParseChatCommand(line, &argument);
    if (command == ChatCommand::kLine)
        return 1;
    // True only on the machine of the player who typed the line. It also implies a transport,
    // which RunKick, RunWhois and RunBan dereference without a test.
    const bool own = mTransport && sender.id == mTransport->GetLocalPlayerId();
    const bool byHost = own && IsHost();
    char text[kChatLineBytes + 256];
    switch (command) {
    case ChatCommand::kKick:
        if (byHost)
            RunKick(argument);
        break;
    case ChatCommand::kClear: Upper().ClearLobbyChat(); break;
    case ChatCommand::kWhois:
        if (own)
            RunWhois(argument);
        break;
    case ChatCommand::kBan:
    case ChatCommand::kUnban:
        if (byHost)
            RunBan(argument, command == ChatCommand::kBan);
        break;
    case ChatCommand::kMe:
        std::snprintf(text, sizeof text, "%s %s", sender.name, argument);
        ShowChatLine(text);
        break;
    case ChatCommand::kSnore:
    case ChatCommand::kSneeze:
    case ChatCommand::kHurry:
        PlayVoiceJoke(command);
        // The language text is the format and the sender's name its argument.
        FormatText(text, int32_t(sizeof text), GetText(VoiceJokeText(command)), sender.name);
        ShowChatLine(text);
        break;
    default: break;
    }
    return 0;
}

void MultiplayerSession::ShowChatLine(const char* text)
{
    if (InGame())
        Upper().PostTickerMessage(text, kTickerChatKind);
    else
        Upper().AddLobbyChatLine(text);
}

void MultiplayerSession::SetBanned(const char* address, bool add)
{
    const bool done = add ? mBans.Add(address) : mBans.Remove(address);
    // Only a failed addition is logged; removing an address that is not listed passes silently.
    if (add && !done)
        LogLine("Multiplayer: the address cannot go into the ban list");
}

void MultiplayerSession::RunKick(const char* argument)
{
    const FoundPlayer player = FindConnected(*mTransport, argument, nullptr);
    // The host is left out, so he cannot remove himself from his own session.
    if (player.found && !player.info.host)
        mTransport->KickPlayer(player.info.id);
}

void MultiplayerSession::RunWhois(const char* argument)
{
    FoundPlayer player = FindConnected(*mTransport, argument, nullptr);
    if (!player.found)
        return;
    if (!player.info.address[0] && player.info.host) {
        mTransport->GetOwnAddress(player.info.address, int32_t(sizeof player.info.address));
        // The copy was filled without the lock, so the record is looked up again by id before it
        // is written. Null means the player has gone meanwhile, and then no lock is held.
        if (NetPlayer* record = mTransport->LockPlayerById(player.info.id)) {
            CopyTextBounded(record->address, player.info.address, int32_t(sizeof record->address) - 1);
            mTransport->UnlockPlayers();
        }
    }
    const NetPlayerInfo& info = player.info;
    char text[1024];
    std::snprintf(text, sizeof text, "%s Ip = %s\n%s Cpu = %d mhz\n%s Game = %.3f", info.name, info.address, info.name,
                  info.cpuMhz, info.name, double(info.programVersion));
    ShowChatLine(text);
}

// An argument with a "." is an address, anything else a player's name; a player's address is
// that of his link, never what he reports of himself.
void MultiplayerSession::RunBan(const char* argument, bool add)
{
    if (std::strchr(argument, '.')) {
        const FoundPlayer player = FindConnected(*mTransport, nullptr, argument);
        if (!add) {
            SetBanned(argument, false);
            return;
        }
        // An address in use by the host is not banned, while one that no connected player has
        // still goes into the list.
        if (player.found && player.info.host)
            return;
        SetBanned(argument, true);
        if (player.found)
            mTransport->KickPlayer(player.info.id);
        return;
    }
    const FoundPlayer player = FindConnected(*mTransport, argument, nullptr);
    // A name works only while its player is connected, for unban too, since the address comes from
    // his record. Otherwise the address itself must be given.
    if (!player.found || player.info.host)
        return;
    SetBanned(player.info.address, add);
    // The player data is a copy, so the id stays valid here whatever the kick does to the table.
    if (add)
        mTransport->KickPlayer(player.info.id);
}

void MultiplayerSession::PlayVoiceJoke(ChatCommand command)
{
    if (!gptSoundSystem || !gptSoundSystem->IsEnabled())
        return;
    // One stream serves all jokes, so a new one cuts off the one still playing.
    if (mJokeStream)
        mJokeStream->Close();
    else
        mJokeStream = CreateObject<AudioStream>();
    if (!mJokeStream)
        return;
    // The step runs in unsigned arithmetic, where overflow wraps modulo 2^32; in signed arithmetic
    // it would be undefined. A state of 0 gives 1013904223. The new state is stored for the next
    // draw and also passed to the choice of the file.
    const int32_t state = int32_t(uint32_t(GetFreeRandomState()) * 1664525u + 1013904223u);
    SetFreeRandomState(state);
    const float effects = gptWorld ? gptWorld->Settings().soundVolume : 1.0f;
    // Jokes play at four fifths of the effects volume: a setting of 0.5 gives 0.4, and without a
    // world the full 1.0 gives 0.8.
    mJokeStream->StoreVolume(effects * kVoiceShare);
    mJokeStream->Open(VoiceJokeFile(command, state), gptSoundSystem->GetDigitalDriver(), nullptr);
}
