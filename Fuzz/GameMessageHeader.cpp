// A received game message through the transport as the network layer hands it over: the header
// is checked first (size, header length, channel), a damaged one closes its sender; a sound one
// is queued, taken by the main thread and given back.
#include "Network/NetTransport.h"

#include "Engine/Core/Memory.h"
#include "Support/FuzzSupport.h"
#include "Support/HeadlessDrivers.h"

#include <cstring>

namespace {

constexpr uint32_t kLocal = 1;
constexpr uint32_t kSender = 2;

NetTransport& Transport()
{
    static NetTransport* transport = [] {
        UseHeadlessDrivers();
        NetTransport* made = CreateObject<NetTransport>();
        made->Init();
        made->AddPlayer(kLocal, "Local", "127.0.0.1", 1, 1, 0);
        made->AddPlayer(kSender, "Sender", "127.0.0.2", 0, 0, 0);
        return made;
    }();
    return *transport;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > size_t(kGameHeaderBytes + kGameMaxPayload))
        return -1;
    NetTransport& transport = Transport();
    transport.FindPlayerById(kSender)->closed = false;
    NetNotice notice = {};
    notice.kind = kNetNoticeReceive;
    notice.member = kSender;
    notice.data = data;
    notice.length = int32_t(size);
    notice.guaranteed = size % 2;
    const int32_t kept = NetTransport::OnNetNotice(&transport, notice);
    const bool sound = NetTransport::CheckHeader(data, int32_t(size));
    FUZZ_CHECK(kept == (sound ? 1 : 0));
    FUZZ_CHECK(transport.FindPlayerById(kSender)->closed == !sound);
    NetReceiveRecord* records = transport.TakeRecords(kGameChannel);
    int32_t count = 0;
    for (NetReceiveRecord* record = records; record; record = record->next) {
        ++count;
        FUZZ_CHECK(record->kind == 0 && record->sender == kSender);
        FUZZ_CHECK(record->length == int32_t(size) - kGameHeaderBytes);
        FUZZ_CHECK(record->header[8] == kGameChannel && record->header[10] == kGameHeaderBytes);
    }
    FUZZ_CHECK(count == (sound ? 1 : 0));
    transport.GiveBackRecords(records);
    return 0;
}
