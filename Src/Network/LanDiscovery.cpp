// LAN game discovery: the announcement, the listener thread and the list of games heard.
#include "Network/LanDiscovery.h"

#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/TickClock.h"
#include "Network/NetTransport.h"
#include "Platform/Net/Net.h"

#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

// Also bounds how long StopListener waits for the thread: a stop request is noticed after about
// 100 ms at most when no datagrams arrive.
constexpr int32_t kListenerPollMs = 100;

// The list of games heard, and the listener; one per program.
struct LanState {
    // Guards the pool, the used marks and the chain, which the listener thread writes while other
    // threads copy them.
    std::mutex lock;
    LanGameEntry pool[kLanListEntries] = {};
    bool used[kLanListEntries] = {};
    uint32_t first = 0; // entry number + 1
    // Guards only the listener pointer. It must stay apart from the list's lock: StopListener
    // waits for the thread while holding it, and that thread may need the list's lock to finish
    // its datagram.
    std::mutex listenerLock;
    LanListenerThread* listener = nullptr;

    ~LanState() { StopListener(); }

    void StopListener()
    {
        std::lock_guard<std::mutex> guard(listenerLock);
        if (!listener)
            return;
        listener->Wait(); // the loop sees the cleared flag at its next poll
        DestroyObject(listener);
    }
};

LanState& State()
{
    // Built on first use, which C++ makes safe between threads; its destructor stops the thread
    // before the locks and the list go away.
    static LanState state;
    return state;
}

// Copies a field of the datagram into a bounded, terminated text.
void CopyField(char* destination, int32_t capacity, const char* from, int32_t length)
{
    const int32_t n = length < capacity - 1 ? length : capacity - 1;
    std::memcpy(destination, from, size_t(n));
    destination[n] = 0;
}

// A port of only digits, 1..65535.
bool ReadPort(const char* text, int32_t length, int32_t& port)
{
    // Five digits at most keep the sum below 100000, so it cannot overflow; "70000" gets through
    // the loop and fails the range check. Signs and spaces are refused, and port is written only
    // on success.
    if (length < 1 || length > 5)
        return false;
    int32_t value = 0;
    for (int32_t i = 0; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    if (value < 1 || value > 65535)
        return false;
    port = value;
    return true;
}

} // namespace

int32_t LanListenerThread::Run()
{
    NetSettings settings;
    NetReadSettings(settings);
    const int32_t socket = NetOpenListener(settings.announcePort);
    if (socket < 0)
        return 1;
    // Published only once the socket is open, so GetLanListenerPort gives 0 before that and again
    // after the loop has closed it.
    mPort.store(NetListenerPort(socket));
    ClearLanGames();
    char datagram[kLanDatagramBytes + 1];
    while (IsRunning()) {
        const int32_t got = NetReceiveDatagram(socket, datagram, kLanDatagramBytes, kListenerPollMs);
        if (got > 0)
            TakeLanAnnouncement(datagram, got, GetTickMs());
    }
    NetCloseListener(socket);
    mPort.store(0);
    return 255;
}

void StartLanListener()
{
    LanState& state = State();
    std::lock_guard<std::mutex> guard(state.listenerLock);
    if (state.listener)
        return;
    state.listener = CreateObject<LanListenerThread>();
    if (state.listener)
        state.listener->Start();
}

void StopLanListener()
{
    State().StopListener();
}

int32_t GetLanListenerPort()
{
    LanState& state = State();
    // Held while the port is read, so StopListener cannot destroy the thread object in between.
    std::lock_guard<std::mutex> guard(state.listenerLock);
    return state.listener ? state.listener->GetPort() : 0;
}

void ClearLanGames()
{
    LanState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    // Only the marks and the chain are reset; old entries stay in the pool and are overwritten
    // when their place is taken again.
    for (bool& used : state.used)
        used = false;
    state.first = 0;
}

// Splits "name;address;port": "Hill;host;9000" gives three fields of 4 characters each. Returns 1
// when the game was added or renewed, 0 when the datagram is malformed or the list is full.
int32_t TakeLanAnnouncement(const char* datagram, int32_t length, int32_t nowMs)
{
    if (!datagram || length <= 0)
        return 0;
    if (length > kLanDatagramBytes)
        length = kLanDatagramBytes;
    const char* fields[3];
    int32_t lengths[3];
    int32_t count = 0;
    int32_t start = 0;
    // Runs one step past the last byte so that the end closes the last field; testing i == length
    // first keeps that byte from being read. Anything after a third field is ignored.
    for (int32_t i = 0; i <= length && count < 3; ++i) {
        if (i == length || datagram[i] == ';' || datagram[i] == 0) {
            fields[count] = datagram + start;
            lengths[count] = i - start;
            ++count;
            start = i + 1;
            if (i < length && datagram[i] == 0)
                break;
        }
    }
    int32_t port = 0;
    // The name may be empty, the address may not.
    if (count < 3 || lengths[1] == 0 || !ReadPort(fields[2], lengths[2], port))
        return 0;
    LanGameEntry heard = {};
    CopyField(heard.name, int32_t(sizeof heard.name), fields[0], lengths[0]);
    CopyField(heard.address, int32_t(sizeof heard.address), fields[1], lengths[1]);
    heard.port = port;
    heard.lastHeardMs = nowMs;

    LanState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    for (uint32_t at = state.first; at; at = state.pool[at - 1].next) {
        LanGameEntry& entry = state.pool[at - 1];
        // Address and port identify a game. The address is compared in its bounded form, the form
        // the pool holds, so one that was cut still matches itself. A repeat renews only the time;
        // the name first heard stays.
        if (entry.port == port && std::strcmp(entry.address, heard.address) == 0) {
            entry.lastHeardMs = nowMs;
            return 1;
        }
    }
    for (int32_t i = 0; i < kLanListEntries; ++i) {
        if (state.used[i])
            continue;
        state.used[i] = true;
        // The new entry goes to the front of the chain. Links hold the index plus 1, so pool[0] is
        // linked as 1 and 0 can mean the end.
        heard.next = state.first;
        state.pool[i] = heard;
        state.first = uint32_t(i + 1);
        return 1;
    }
    return 0; // every entry is taken
}

// Copies the live games, newest entry first, and drops the expired ones. With a null list it only
// drops them and returns 0. Unfilled places stay zeroed, so their port is 0.
int32_t CopyLanGames(LanGameEntry* list, int32_t capacity, int32_t nowMs)
{
    if (list && capacity > 0)
        std::memset(list, 0, sizeof(LanGameEntry) * size_t(capacity));
    LanState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    int32_t copied = 0;
    // Expired entries are only marked with -1 here and unlinked in the next loop. For the age, a
    // game heard at 2147483647 and checked at -2147483648 is 1 ms old, not hugely negative.
    for (uint32_t at = state.first; at; at = state.pool[at - 1].next) {
        LanGameEntry& entry = state.pool[at - 1];
        // The clock wraps: the age is taken in unsigned arithmetic.
        if (uint32_t(nowMs) - uint32_t(entry.lastHeardMs) > uint32_t(kLanExpiryMs))
            entry.lastHeardMs = -1;
        else if (list && copied < capacity)
            list[copied++] = entry;
    }
    // link points at whichever field leads to the current entry, so the first one needs no special
    // case. After an unlink it stays put, because it already names the next entry: with 3 -> 1 and
    // entry 3 expired, first becomes 1.
    for (uint32_t* link = &state.first; *link;) {
        LanGameEntry& entry = state.pool[*link - 1];
        if (entry.lastHeardMs == -1) {
            state.used[*link - 1] = false;
            *link = entry.next;
        } else {
            link = &entry.next;
        }
    }
    // The links are places in the pool and mean nothing in the caller's array.
    for (int32_t i = 0; i < copied; ++i)
        list[i].next = 0;
    return copied;
}

int32_t FormatLanAnnouncement(char* text, int32_t capacity, const char* gameName, int32_t hasPassword,
                              const char* address, int32_t port)
{
    const int32_t length = std::snprintf(text, size_t(capacity), "%s%s;%s;%d", gameName ? gameName : "",
                                         hasPassword ? GetText(3514) : "", address ? address : "", port);
    // snprintf returns the length the full text would need, so a result of capacity or more means
    // it was cut. Such a text gives 0, as its port could be missing or shortened.
    return length > 0 && length < capacity && length <= kLanDatagramBytes ? length : 0;
}

// Sends one announcement, so it has to be repeated within kLanExpiryMs for the game to stay in
// other players' lists. Returns 1 only when the datagram was sent.
int32_t BroadcastLanAnnounce(NetTransport& transport, const char* gameName)
{
    if (transport.GetPlayerCount() > kLanAnnounceMostPlayers)
        return 0;
    char address[64] = {};
    transport.GetOwnAddress(address, int32_t(sizeof address));
    char text[kLanDatagramBytes + 1];
    const int32_t length = FormatLanAnnouncement(text, int32_t(sizeof text), gameName, transport.HasPassword(),
                                                 address, transport.GetPort());
    if (length <= 0)
        return 0;
    const NetSettings& settings = transport.Settings();
    return NetSendDatagram(settings.announceAddress, settings.announcePort, text, length) ? 1 : 0;
}
