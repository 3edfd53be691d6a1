// A game message's plain payload by its id (the first byte), as the session hands it on once it
// is unpacked and its stamp is off: checked against its id's record, the checked view walked, and
// then run by the session's own handlers as from the host.
#include "Engine/Core/Memory.h"
#include "Network/MessageRules.h"
#include "Network/MultiplayerSession.h"
#include "Support/FuzzSupport.h"
#include "Support/HeadlessDrivers.h"

#include <cstring>

namespace {

constexpr uint32_t kLocal = 1;
constexpr uint32_t kHost = 2;

void WalkView(const MessageView& view, const uint8_t* data, int32_t length)
{
    FUZZ_CHECK(view.length == length && (length == 0 || view.data == data));
    if (view.items) {
        FUZZ_CHECK(view.count >= 0 && view.itemSize > 0);
        FUZZ_CHECK(view.items >= data && view.items + int64_t(view.count) * view.itemSize <= data + length);
        uint32_t sum = 0;
        for (int64_t i = 0; i < int64_t(view.count) * view.itemSize; ++i)
            sum += view.items[i];
        FUZZ_CHECK(sum != 0xFFFFFFFFu);
    }
    if (view.text)
        FUZZ_CHECK(std::memchr(view.text, 0, size_t(length)) != nullptr);
}

MultiplayerSession& FreshSession()
{
    static MultiplayerSession* session = [] {
        UseHeadlessDrivers();
        return CreateObject<MultiplayerSession>();
    }();
    session->Start(0, "Local");
    NetTransport& transport = *session->GetTransport();
    transport.AddPlayer(kLocal, "Local", "127.0.0.1", 1, 0, 0);
    transport.AddPlayer(kHost, "Host", "127.0.0.2", 0, 1, 0);
    return *session;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > size_t(1 + kGameMaxPayload))
        return -1;
    const int32_t id = data[0];
    const uint8_t* payload = data + 1;
    const int32_t length = int32_t(size - 1);
    MessageView view;
    if (DecodeMessage(id, payload, length, view))
        WalkView(view, payload, length);

    MultiplayerSession& session = FreshSession();
    NetPlayerInfo host;
    FUZZ_CHECK(session.GetTransport()->CopyPlayer(kHost, host));
    ReceivedMessage message = {};
    message.header.channel = uint8_t(kGameChannel);
    message.header.id = uint8_t(id);
    message.header.headerLength = uint8_t(kGameHeaderBytes);
    message.payload = length > 0 ? payload : nullptr;
    message.length = length;
    message.sender = kHost;
    session.Dispatch(message, host);
    session.Stop();
    return 0;
}
