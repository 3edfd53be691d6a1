// The lobby over an IRC server. A reader thread takes the server's lines (answering its pings at
// once) into a bounded queue; the blocking calls and Think take them from there and turn them into
// the game's events. The room is the channel "#<room>"; a hosted game keeps the channel
// "#<room>-game-<nick>" whose topic holds its keys, set again when they change; the game list is
// the server's list of those channels, asked again every few seconds.
#include "Platform/Lobby/IrcLines.h"
#include "Platform/Lobby/Lobby.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <strings.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace {

// Lines that arrive while the queue is this full are dropped, and the loss is reported later by
// Next.
constexpr int32_t kQueueLines = 4096;
constexpr auto kAnswerWait = std::chrono::seconds(10);
constexpr auto kListEvery = std::chrono::seconds(3);
constexpr int32_t kConnectWaitMs = 5000;

bool SameNick(const char* a, const char* b)
{
    return strcasecmp(a, b) == 0;
}

// Two threads work here. The reader thread only fills the queue, sets flags and answers pings;
// events go out from the threads that call the public methods, so a handler never runs on the
// reader.
class IrcLobby final : public Lobby {
public:
    IrcLobby(LobbyEvents& events, const LobbySettings& settings) : mEvents(events), mSettings(settings)
    {
        // Both names are fixed for the object's life; for a room "hall" they are "#hall" and
        // "#hall-game-".
        mRoom = std::string("#") + settings.room;
        mGamePrefix = mRoom + "-game-";
    }
    ~IrcLobby() override { Disconnect(); }

    bool SetTitle(const LobbyTitle& title) override { return title.gameName && mSettings.server[0]; }

    // Registers with the server and waits for its welcome. Lines that are not part of this go to
    // Handle, so nothing that arrives in the meantime is lost. The time limit covers the whole
    // exchange and is not renewed by a second nick.
    bool Connect(const char* nick) override
    {
        std::lock_guard<std::mutex> process(mProcess);
        if (!OpenSocket()) {
            mEvents.OnConnected(false);
            return false;
        }
        // The protocol wants the password before NICK and USER, which start the registration.
        if (mSettings.password[0])
            SendLine("PASS " + std::string(mSettings.password));
        mNick = Clean(nick);
        SendLine("NICK " + mNick);
        SendLine("USER " + mNick + " 0 * :" + mNick);
        const auto until = std::chrono::steady_clock::now() + kAnswerWait;
        IrcMessage message;
        while (Next(message, until)) {
            // 001 is the welcome. Its first parameter is the nick as the server holds it, which
            // may differ from the one asked for and is what later messages are compared with.
            if (Is(message, "001")) {
                if (message.paramCount > 0 && message.params[0][0])
                    mNick = message.params[0];
                mConnected = true;
                mEvents.OnConnected(true);
                return true;
            }
            // 433 means the nick is in use, 432 that it is malformed, and 436 that it collides
            // with another. The game may write another nick into retry; refusing or leaving it
            // empty ends the attempt.
            if (Is(message, "433") || Is(message, "432") || Is(message, "436")) {
                char retry[kLobbyNickBytes] = {};
                const int32_t error = Is(message, "432") ? kLobbyNickRefused : kLobbyNickInUse;
                if (!mEvents.OnNickError(error, retry, int32_t(sizeof retry)) || !retry[0])
                    break;
                mNick = Clean(retry);
                SendLine("NICK " + mNick);
                continue;
            }
            if (Is(message, "ERROR") || Is(message, "464"))
                break;
            Handle(message);
        }
        CloseSocket();
        mEvents.OnConnected(false);
        return false;
    }

    // 366 ends the list of names. The 353 replies before it pass through Handle, so the member set
    // is filled by the time OnRoomJoined(true) is called.
    bool JoinRoom() override
    {
        std::lock_guard<std::mutex> process(mProcess);
        if (!mConnected) {
            mEvents.OnRoomJoined(false);
            return false;
        }
        SendLine("JOIN " + mRoom);
        const auto until = std::chrono::steady_clock::now() + kAnswerWait;
        IrcMessage message;
        while (Next(message, until)) {
            // The channel is the second parameter of these replies; the check keeps answers about
            // a game's channel from ending the wait.
            const bool aboutRoom = message.paramCount > 1 && SameNick(message.params[1], mRoom.c_str());
            if (Is(message, "366") && aboutRoom) {
                mJoined = true;
                mEvents.OnRoomJoined(true);
                return true;
            }
            // These refuse the join: no such channel, too many channels, full, invitation only,
            // banned, or a wrong key.
            if ((Is(message, "403") || Is(message, "405") || Is(message, "471") || Is(message, "473") ||
                 Is(message, "474") || Is(message, "475")) &&
                aboutRoom)
                break;
            Handle(message);
        }
        mEvents.OnRoomJoined(false);
        return false;
    }

    // The key list is not used: topics arrive with all their keys. The first request goes out at
    // once and Think repeats it.
    void StartListing(const int32_t*, int32_t) override
    {
        mListing = true;
        AskList();
    }

    void EnumerateRoomPlayers() override
    {
        // Events are called on a copy, after the lock is released, so a handler may come back into
        // this class without blocking on the member lock.
        std::set<std::string, Less> members;
        {
            std::lock_guard<std::mutex> lock(mMembersLock);
            members = mMembers;
        }
        for (const std::string& member : members)
            mEvents.OnRoomPlayer(member.c_str(), 0);
    }

    void SendRoomMessage(const char* text) override
    {
        if (!mJoined || !text)
            return;
        const std::string line = Clean(text);
        SendLine("PRIVMSG " + mRoom + " :" + line);
        // The server does not echo a line to its sender: the room shows it as the others see it.
        mEvents.OnRoomMessage(mNick.c_str(), line.c_str(), kLobbyMessageNormal);
    }

    // The server confirms a change with a NICK message that still carries the old nick. On any
    // failure, the time limit included, mNick stays as it was.
    void ChangeNick(const char* nick) override
    {
        std::lock_guard<std::mutex> process(mProcess);
        const std::string wanted = Clean(nick);
        if (!mConnected || wanted.empty()) {
            mEvents.OnNickChanged(false, nick);
            return;
        }
        SendLine("NICK " + wanted);
        const auto until = std::chrono::steady_clock::now() + kAnswerWait;
        IrcMessage message;
        while (Next(message, until)) {
            if (Is(message, "NICK") && SameNick(message.nick, mNick.c_str())) {
                // Handle stores the new nick in mNick, so it must run before the event that passes
                // it on.
                Handle(message);
                mEvents.OnNickChanged(true, mNick.c_str());
                return;
            }
            if (Is(message, "433") || Is(message, "432") || Is(message, "436") || Is(message, "437"))
                break;
            Handle(message);
        }
        mEvents.OnNickChanged(false, wanted.c_str());
    }

    // May be called often: Report sends nothing while the topic stays the same.
    void StateChanged() override
    {
        if (mReporting)
            Report();
    }

    void StartReporting(const char* address, int32_t port) override
    {
        if (!mConnected)
            return;
        mAddress = Clean(address);
        mPort = port;
        // The channel takes the nick of this moment, and a later change of nick does not rename
        // it.
        mGameChannel = mGamePrefix + mNick;
        // The channel has to be joined before its topic can be set; the first to join creates it.
        SendLine("JOIN " + mGameChannel);
        mReporting = true;
        // Forgets the last topic sent, so the first report goes out even when its keys equal those
        // of an earlier game.
        mTopic.clear();
        Report();
    }

    // The regular call that turns queued lines into events. It does not wait: if another thread is
    // inside Connect, JoinRoom or ChangeNick, it returns and leaves the lines to that call.
    void Think() override
    {
        std::unique_lock<std::mutex> process(mProcess, std::try_to_lock);
        if (!process.owns_lock())
            return;
        IrcMessage message;
        // A deadline of now still hands out lines already queued, since the wait looks at the
        // queue before the time.
        while (Next(message, std::chrono::steady_clock::now()))
            Handle(message);
        // Checked after the queue is emptied, so lines received before the loss reach the game
        // first. The exchange clears the flag, so one loss gives one event.
        if (mLost.exchange(false)) {
            mConnected = mJoined = false;
            mEvents.OnDisconnected("the connection to the lobby server was lost");
        }
        if (mListing && mConnected && std::chrono::steady_clock::now() >= mNextList)
            AskList();
    }

    void GameStarted() override
    {
        if (mReporting)
            Report();
    }

    // QUIT has to go out before the socket closes. A second call, such as the one from the
    // destructor, finds nothing left to close.
    void Disconnect() override
    {
        if (mSocket >= 0 && mConnected)
            SendLine("QUIT :leaving");
        CloseSocket();
        mConnected = mJoined = mReporting = mListing = false;
    }

private:
    // Orders nicks and channel names without regard to case, so "Anna" and "anna" are one entry in
    // the sets and maps below.
    struct Less {
        bool operator()(const std::string& a, const std::string& b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
    };

    static bool Is(const IrcMessage& message, const char* command) { return std::strcmp(message.command, command) == 0; }

    // A text fit for one line: CR, LF and zero bytes end it.
    static std::string Clean(const char* text)
    {
        std::string clean;
        // A null text gives an empty string. The cap of 400 leaves 110 of the 510 characters that
        // SendLine passes for the command and its target.
        for (const char* c = text ? text : ""; *c && *c != '\r' && *c != '\n' && clean.size() < 400; ++c)
            clean += *c;
        return clean;
    }

    // Any earlier connection is closed first, which also ends its reader thread. Only IPv4 is
    // asked for, and only the first address found is tried.
    bool OpenSocket()
    {
        CloseSocket();
        addrinfo hints = {};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        char port[16];
        std::snprintf(port, sizeof port, "%d", mSettings.port);
        if (getaddrinfo(mSettings.server, port, &hints, &found) != 0 || !found)
            return false;
        int fd = socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        bool connected = false;
        if (fd >= 0) {
            const int result = connect(fd, found->ai_addr, found->ai_addrlen);
            if (result == 0)
                connected = true;
            else if (errno == EINPROGRESS) {
                // The socket does not block, so connect usually reports that it is in progress. It
                // becomes writable on failure as well as on success, so SO_ERROR has to tell which
                // it was.
                pollfd wait = {fd, POLLOUT, 0};
                int error = 0;
                socklen_t length = sizeof error;
                connected = poll(&wait, 1, kConnectWaitMs) == 1 &&
                            getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
            }
        }
        freeaddrinfo(found);
        if (!connected) {
            if (fd >= 0)
                close(fd);
            return false;
        }
        // The socket and flags are set before the thread starts: with mStop still true from the
        // last close, ReadLoop would end at once.
        mSocket = fd;
        mStop = false;
        mLost = false;
        mReader = std::thread([this] { ReadLoop(); });
        return true;
    }

    // The reader is stopped and joined before the socket closes; otherwise it could poll a
    // descriptor number the system has already given to something else. The wait is short, as
    // ReadLoop looks at mStop at least every 50 ms when idle.
    void CloseSocket()
    {
        mStop = true;
        if (mReader.joinable())
            mReader.join();
        if (mSocket >= 0)
            close(mSocket);
        mSocket = -1;
        // Lines left from this connection must not be taken for answers on the next one.
        std::lock_guard<std::mutex> lock(mQueueLock);
        mQueue.clear();
    }

    void SendLine(const std::string& text)
    {
        // 510 characters and the CR LF make the 512 bytes a line may have; the rest is cut.
        std::string line = text.substr(0, size_t(kIrcLineBytes - 2)) + "\r\n";
        // The reader thread sends its ping answers through here too. The lock is held for the
        // whole line, so two lines cannot mix when one goes out in pieces.
        std::lock_guard<std::mutex> lock(mSendLock);
        size_t sent = 0;
        while (mSocket >= 0 && sent < line.size()) {
            // MSG_NOSIGNAL makes a closed connection an error return instead of a SIGPIPE, which
            // would end the process by default.
            const ssize_t written = send(mSocket, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
            if (written > 0) {
                sent += size_t(written);
                continue;
            }
            // A full send buffer is waited on for up to a second at a time; any other error ends
            // the sending.
            if (written < 0 && (errno == EAGAIN || errno == EINTR)) {
                pollfd wait = {mSocket, POLLOUT, 0};
                if (poll(&wait, 1, 1000) == 1)
                    continue;
            }
            break;
        }
    }

    void ReadLoop()
    {
        char buffer[4096];
        while (!mStop) {
            pollfd wait = {mSocket, POLLIN, 0};
            // The timeout lets the loop see mStop when the server is silent.
            const int ready = poll(&wait, 1, 50);
            if (ready <= 0)
                continue;
            const ssize_t count = recv(mSocket, buffer, sizeof buffer, 0);
            // A count of 0 means the server closed the connection. mLost is set before the lock is
            // taken, so a thread in Next either sees it in its check or is already asleep and gets
            // the wake-up.
            if (count == 0 || (count < 0 && errno != EAGAIN && errno != EINTR)) {
                mLost = true;
                std::lock_guard<std::mutex> lock(mQueueLock);
                mQueueReady.notify_all();
                return;
            }
            if (count < 0)
                continue;
            mLines.Feed(
                buffer, size_t(count),
                [this](const char* line, size_t length) {
                    // Answered here and not through the queue, so the connection stays alive even
                    // when the game calls Think rarely. "PING :abc" is answered with "PONG :abc".
                    if (length >= 5 && std::strncmp(line, "PING ", 5) == 0) {
                        SendLine("PONG " + std::string(line + 5));
                        return;
                    }
                    std::lock_guard<std::mutex> lock(mQueueLock);
                    if (int32_t(mQueue.size()) >= kQueueLines) {
                        // Only a flag is set, because the event for it must come from the thread
                        // that runs Next.
                        mDropped = true;
                        return;
                    }
                    mQueue.emplace_back(line, length);
                    mQueueReady.notify_all();
                },
                [this](const char*) { mDropped = true; });
        }
    }

    // The next parsed line, waiting until the time for one; false when none came.
    bool Next(IrcMessage& message, std::chrono::steady_clock::time_point until)
    {
        for (;;) {
            std::string line;
            {
                std::unique_lock<std::mutex> lock(mQueueLock);
                // A loss ends the wait early, but lines still queued are handed out first.
                mQueueReady.wait_until(lock, until, [this] { return !mQueue.empty() || mLost.load(); });
                if (mQueue.empty())
                    break;
                line = std::move(mQueue.front());
                mQueue.pop_front();
            }
            // Parsing and the event run without the queue lock, so the reader can go on adding
            // lines. A line that does not parse is reported and the next one tried.
            if (ParseIrcLine(line.c_str(), line.size(), message))
                return true;
            mEvents.OnBadInput(line.c_str());
        }
        if (mDropped.exchange(false))
            mEvents.OnBadInput("a line longer than the protocol allows, or more lines than kept");
        return false;
    }

    // Starts a fresh listing: entries of an unfinished one are dropped so that two answers do not
    // mix.
    void AskList()
    {
        mNextList = std::chrono::steady_clock::now() + kListEvery;
        mListed.clear();
        SendLine("LIST " + mGamePrefix + "*");
    }

    // Builds the topic from the game's keys and the address, and sends it when it differs from the
    // last one sent. A topic that does not fit is not sent, and the server keeps the earlier one.
    void Report()
    {
        int32_t keys[kLobbyMaxKeys];
        // One slot is held back for the address. The game must return a count from 0 to
        // kLobbyMaxKeys - 1, as the arrays are indexed with it unchecked.
        const int32_t count = mEvents.ServerKeyList(keys, kLobbyMaxKeys - 1);
        char values[kLobbyMaxKeys][kLobbyKeyValueBytes] = {};
        for (int32_t n = 0; n < count; ++n)
            mEvents.ServerKey(keys[n], values[n], kLobbyKeyValueBytes);
        // Key 0 is what ParseGameTopic reads as the address.
        keys[count] = 0;
        std::snprintf(values[count], kLobbyKeyValueBytes, "%s", mAddress.c_str());
        // 384 bytes, which leaves 128 of the line for the command, the channel name and the line
        // end.
        char topic[kIrcLineBytes - 128];
        if (!WriteGameTopic(keys, values, count + 1, topic, int32_t(sizeof topic)))
            return;
        if (mTopic == topic)
            return;
        mTopic = topic;
        SendLine("TOPIC " + mGameChannel + " :" + mTopic);
    }

    void RemoveMember(const char* nick)
    {
        std::lock_guard<std::mutex> lock(mMembersLock);
        mMembers.erase(nick);
    }

    // Applies one message to the member set, the nick and the game list, and raises the matching
    // event. The member lock is released before each event that follows a change.
    void Handle(const IrcMessage& message)
    {
        // Worked out with the nick held before this message, which the NICK branch needs to
        // recognise the user's own change.
        const bool fromSelf = message.nick[0] && SameNick(message.nick, mNick.c_str());
        const bool toRoom = message.paramCount > 0 && SameNick(message.params[0], mRoom.c_str());
        if (Is(message, "PRIVMSG") || Is(message, "NOTICE")) {
            // Lines sent to the user alone or to another channel are ignored. The user's own are
            // too, since SendRoomMessage has already shown them.
            if (!toRoom || message.paramCount < 2 || fromSelf)
                return;
            const char* text = message.params[1];
            int32_t type = Is(message, "NOTICE") ? kLobbyMessageNotice : kLobbyMessageNormal;
            char action[kIrcLineBytes];
            // An action is wrapped in two \001 characters: "\001ACTION waves\001" is passed on as
            // "waves". The text is copied because the message is const and the closing mark must
            // be cut off.
            if (std::strncmp(text, "\001ACTION ", 8) == 0) {
                std::snprintf(action, sizeof action, "%s", text + 8);
                if (char* end = std::strchr(action, '\001'))
                    *end = 0;
                text = action;
                type = kLobbyMessageAction;
            }
            mEvents.OnRoomMessage(message.nick, text, type);
        } else if (Is(message, "JOIN") && toRoom) {
            {
                std::lock_guard<std::mutex> lock(mMembersLock);
                mMembers.insert(message.nick);
            }
            if (!fromSelf)
                mEvents.OnPlayerJoinedRoom(message.nick);
        } else if (Is(message, "PART") && toRoom) {
            RemoveMember(message.nick);
            if (!fromSelf)
                mEvents.OnPlayerLeftRoom(message.nick, message.paramCount > 1 ? message.params[1] : "");
        } else if (Is(message, "QUIT")) {
            // QUIT names no channel, so the member set decides whether the one leaving was in the
            // room.
            bool member = false;
            {
                std::lock_guard<std::mutex> lock(mMembersLock);
                member = mMembers.erase(message.nick) != 0;
            }
            if (member && !fromSelf)
                mEvents.OnPlayerLeftRoom(message.nick, message.paramCount > 0 ? message.params[0] : "");
        } else if (Is(message, "NICK") && message.paramCount > 0) {
            {
                std::lock_guard<std::mutex> lock(mMembersLock);
                // The new nick is added only if the old one was a member; people known from
                // elsewhere stay out of the set.
                if (mMembers.erase(message.nick))
                    mMembers.insert(message.params[0]);
            }
            if (fromSelf)
                mNick = message.params[0];
        } else if (Is(message, "353") && message.paramCount >= 4 && SameNick(message.params[2], mRoom.c_str())) {
            std::lock_guard<std::mutex> lock(mMembersLock);
            char names[kIrcLineBytes];
            std::snprintf(names, sizeof names, "%s", message.params[3]);
            char* keep = nullptr;
            for (char* name = strtok_r(names, " ", &keep); name; name = strtok_r(nullptr, " ", &keep)) {
                while (*name == '@' || *name == '+' || *name == '%' || *name == '~' || *name == '&')
                    ++name;
                if (*name && std::strlen(name) < size_t(kLobbyNickBytes))
                    mMembers.insert(name);
            }
        } else if (Is(message, "322") && message.paramCount >= 3) {
            TakeListed(message.params[1], message.paramCount > 3 ? message.params[3] : "");
        } else if (Is(message, "323")) {
            EndList();
        } else if (Is(message, "ERROR")) {
            // The server sends ERROR before it closes the connection; Think then reports the loss.
            mLost = true;
        } else if (Is(message, "KICK") && toRoom && message.paramCount > 1 && SameNick(message.params[1], mNick.c_str())) {
            mJoined = false;
            mEvents.OnNotification("kicked from the room");
        }
    }

    // Collects one channel of the running listing. The prefix is checked again here, so other
    // channels in the answer are passed over, as are games without a topic.
    void TakeListed(const char* channel, const char* topic)
    {
        if (strncasecmp(channel, mGamePrefix.c_str(), mGamePrefix.size()) != 0 || !topic[0])
            return;
        LobbyServer server;
        if (!ParseGameTopic(topic, server)) {
            mEvents.OnBadInput(topic);
            return;
        }
        std::string name = channel;
        // A channel name keeps its number for the life of this object, so a game that vanishes and
        // comes back has the same handle. Numbers start at 1.
        auto handle = mHandles.find(name);
        if (handle == mHandles.end())
            handle = mHandles.emplace(name, ++mLastHandle).first;
        server.handle = handle->second;
        mListed[name] = server;
    }

    // Compares the finished listing with the one before. If a and b were known and b and c are
    // listed, b is reported as updated, c as added and a as removed. A game still listed counts as
    // updated even when its keys are the same.
    void EndList()
    {
        for (auto& [name, server] : mListed) {
            auto known = mKnown.find(name);
            mEvents.OnServerList(known == mKnown.end() ? kLobbyServerAdded : kLobbyServerUpdated, server);
        }
        for (auto& [name, server] : mKnown)
            if (!mListed.count(name))
                mEvents.OnServerList(kLobbyServerRemoved, server);
        mKnown = mListed;
        mListed.clear();
    }

    LobbyEvents& mEvents;
    LobbySettings mSettings;
    std::string mRoom;
    std::string mGamePrefix;
    std::string mNick;
    std::string mGameChannel;
    std::string mAddress;
    // The last topic sent, kept so that an unchanged one is not sent again.
    std::string mTopic;
    int32_t mPort = 0;
    std::atomic<bool> mConnected{false};
    std::atomic<bool> mJoined{false};
    std::atomic<bool> mReporting{false};
    std::atomic<bool> mListing{false};

    int mSocket = -1;
    std::thread mReader;
    // Used by the reader thread alone, so it needs no lock; it carries a line that is split
    // between two receives.
    IrcLineReader mLines;
    std::atomic<bool> mStop{false};
    std::atomic<bool> mLost{false};
    std::atomic<bool> mDropped{false};
    std::mutex mSendLock;
    std::mutex mQueueLock;
    std::condition_variable mQueueReady;
    std::deque<std::string> mQueue;
    // Lets one call at a time take lines, so Think cannot swallow an answer that Connect waits
    // for. It is held while events run and is not recursive, so a handler must not call Connect,
    // JoinRoom or ChangeNick.
    std::mutex mProcess;

    std::mutex mMembersLock;
    std::set<std::string, Less> mMembers;
    // The listing being received; EndList moves it into mKnown, which holds the last complete one.
    std::map<std::string, LobbyServer, Less> mListed;
    std::map<std::string, LobbyServer, Less> mKnown;
    std::map<std::string, int32_t, Less> mHandles;
    int32_t mLastHandle = 0;
    std::chrono::steady_clock::time_point mNextList{};
};

} // namespace

std::unique_ptr<Lobby> CreateIrcLobby(LobbyEvents& events, const LobbySettings& settings)
{
    return std::make_unique<IrcLobby>(events, settings);
}
