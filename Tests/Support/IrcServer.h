#pragma once
// Debian's ngircd on 127.0.0.1 and a free port, with a configuration the test writes into a
// temporary folder; stopped (its own process only) when the fixture ends.

#include "Support/TempFolder.h"

#include <sys/types.h>

#include <cstdint>
#include <string>

class IrcServer {
public:
    // The server's password (empty: none).
    explicit IrcServer(const std::string& password = "");
    ~IrcServer();
    IrcServer(const IrcServer&) = delete;
    IrcServer& operator=(const IrcServer&) = delete;

    // The server runs and takes connections.
    bool IsRunning() const { return mRunning; }
    int32_t Port() const { return mPort; }
    // Points the lobby settings of the environment at this server.
    void UseInEnvironment(const char* room = "velmora") const;
    static bool IsInstalled();

private:
    TempFolder mFolder{false};
    pid_t mPid = -1;
    int32_t mPort = 0;
    bool mRunning = false;
    std::string mPassword;
};
