// A received game message through the session, in every form the wire carries (plain, packed,
// tick-stamped, both, in the host's order, the host's sequence messages and chat lines): injected
// as the network layer hands it to the transport, taken by the session's receive, held in the
// host's order or dispatched, unpacked and unstamped, to handlers that read every byte.
#include "Engine/Core/Memory.h"
#include "Network/MultiplayerSession.h"
#include "Support/FuzzSupport.h"
#include "Support/HeadlessDrivers.h"

#include <cstring>

namespace {

constexpr uint32_t kLocal = 1;
constexpr uint32_t kSender = 2;

int32_t ReadEveryByte(MultiplayerSession&, const ReceivedMessage& message, const NetPlayerInfo& sender, void*)
{
    FUZZ_CHECK(message.length >= 0 && message.length <= kGameMaxPayload);
    FUZZ_CHECK((message.header.flags & (kHeaderPacked | kHeaderStamped)) == 0);
    FUZZ_CHECK(sender.id == kSender);
    uint32_t sum = 0;
    for (int32_t i = 0; i < message.length; ++i)
        sum += message.payload[i];
    return sum == 0xFFFFFFFFu ? 0 : 1;
}

// A host session with one other player, started anew for each input so that the host's order
// begins at its first sequence.
MultiplayerSession& FreshSession()
{
    static MultiplayerSession* session = [] {
        UseHeadlessDrivers();
        return CreateObject<MultiplayerSession>();
    }();
    session->Start(0, "Local");
    for (int32_t id = 2; id <= 255; ++id)
        session->RegisterHandler(id, ReadEveryByte);
    NetTransport& transport = *session->GetTransport();
    transport.AddPlayer(kLocal, "Local", "127.0.0.1", 1, 1, 0);
    transport.AddPlayer(kSender, "Sender", "127.0.0.2", 0, 0, 0);
    return *session;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > size_t(kGameHeaderBytes + kGameMaxPayload))
        return -1;
    MultiplayerSession& session = FreshSession();
    NetTransport& transport = *session.GetTransport();
    NetPlayerInfo sender;
    FUZZ_CHECK(transport.CopyPlayer(kSender, sender));
    // The sender has asked for two sequences: the first is the host's next, the second waits for it.
    for (int32_t ask = 0; ask < 2; ++ask) {
        ReceivedMessage request = {};
        request.header.id = uint8_t(kMessageAskSequence);
        request.sender = kSender;
        session.Dispatch(request, sender);
    }

    NetNotice notice = {};
    notice.kind = kNetNoticeReceive;
    notice.member = kSender;
    notice.data = data;
    notice.length = int32_t(size);
    notice.guaranteed = 1;
    NetTransport::OnNetNotice(&transport, notice);
    session.Receive(0);
    session.FlushOrdered(0);
    session.Stop();
    return 0;
}
