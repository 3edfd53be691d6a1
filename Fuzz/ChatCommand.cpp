// A chat line through the session as the host's own line and as another player's: its bounds
// checked, its command parsed and run (kick, ban and unban on the host's list, the details of a
// player, emotes and jokes); and the line's text through the ban list's add, test and removal.
#include "Engine/Core/Memory.h"
#include "Engine/Core/TextHelpers.h"
#include "Network/BanList.h"
#include "Network/ChatCommands.h"
#include "Network/MultiplayerSession.h"
#include "Support/FuzzSupport.h"
#include "Support/HeadlessDrivers.h"

#include <cstring>
#include <string>

namespace {

constexpr uint32_t kHost = 1;
constexpr uint32_t kOther = 2;

MultiplayerSession& Session()
{
    static MultiplayerSession* session = [] {
        UseHeadlessDrivers();
        MultiplayerSession* made = CreateObject<MultiplayerSession>();
        made->Start(0, "Hana");
        NetTransport& transport = *made->GetTransport();
        transport.AddPlayer(kHost, "Hana", "", 1, 1, 0); // whois fills the host's address
        transport.AddPlayer(kOther, "Bert", "127.0.0.2", 0, 0, 0);
        transport.AddPlayer(3, "Cleo", "", 0, 0, 0);
        return made;
    }();
    return *session;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1024)
        return -1;
    MultiplayerSession& session = Session();
    NetTransport& transport = *session.GetTransport();
    for (const uint32_t from : {kHost, kOther}) {
        NetPlayerInfo sender;
        FUZZ_CHECK(transport.CopyPlayer(from, sender));
        ReceivedMessage line = {};
        line.header.id = uint8_t(kMessageChat);
        line.payload = data;
        line.length = int32_t(size);
        line.sender = from;
        session.Dispatch(line, sender);
    }
    session.SetBanned("127.0.0.2", false);

    const std::string text(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
    const char* argument = nullptr;
    ParseChatCommand(text.c_str(), &argument);
    FUZZ_CHECK(argument >= text.c_str() && argument <= text.c_str() + text.size());
    BanList bans;
    bans.Add("10.0.0.1");
    if (bans.Add(text.c_str())) {
        FUZZ_CHECK(bans.Contains(text.c_str()));
        FUZZ_CHECK(bans.Remove(text.c_str()));
        FUZZ_CHECK(!bans.Contains(text.c_str()) || text == "10.0.0.1");
    }
    FUZZ_CHECK(bans.Contains("10.0.0.1") || CompareTextIgnoringCase(text.c_str(), "10.0.0.1") == 0);
    return 0;
}
