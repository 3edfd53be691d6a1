/*
 * Runs an IRC server as a child process for as long as the object lives. The constructor picks a
 * port, writes the configuration, forks and then polls the port until a connection succeeds; the
 * destructor ends the child and reaps it. IsRunning tells the outcome, because a missing program,
 * a failed fork or a server that does not answer in time raises no exception.
 */
#include "Support/IrcServer.h"

#include "Support/FreePort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

constexpr const char* kProgram = "/usr/sbin/ngircd";

bool Accepts(int32_t port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

} // namespace

bool IrcServer::IsInstalled()
{
    return access(kProgram, X_OK) == 0;
}

IrcServer::IrcServer(const std::string& password) : mPassword(password)
{
    if (!IsInstalled())
        return;
    mPort = FreeTcpPort("127.0.0.1");
    std::string config = "[Global]\nName = lobby.test\nInfo = lobby test server\nListen = 127.0.0.1\n"
                         "Ports = " + std::to_string(mPort) + "\nMotdPhrase = \"Welcome\"\n"
                         "PidFile = " + mFolder.File("ngircd.pid") + "\n";
    if (!password.empty())
        config += "Password = " + password + "\n";
    config += "[Limits]\nMaxNickLength = 30\nMaxConnectionsIP = 0\nPingTimeout = 120\nPongTimeout = 60\n"
              "[Options]\nPAM = no\nIdent = no\nDNS = no\nMorePrivacy = no\n";
    const std::string path = mFolder.Write("ngircd.conf", config);
    mPid = fork();
    if (mPid == 0) {
        execl(kProgram, kProgram, "--nodaemon", "--config", path.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails; _exit leaves without running the test program's exit
        // handlers in the child.
        _exit(127);
    }
    if (mPid < 0)
        return;
    // At most 250 tries 20 ms apart, about five seconds in all; the loop ends at the first
    // connection that is accepted.
    for (int n = 0; n < 250 && !mRunning; ++n) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        mRunning = Accepts(mPort);
    }
}

IrcServer::~IrcServer()
{
    if (mPid > 0) {
        kill(mPid, SIGTERM);
        int status = 0;
        waitpid(mPid, &status, 0);
    }
}

void IrcServer::UseInEnvironment(const char* room) const
{
    setenv("VELMORA_LOBBY_SERVER", "127.0.0.1", 1);
    setenv("VELMORA_LOBBY_PORT", std::to_string(mPort).c_str(), 1);
    setenv("VELMORA_LOBBY_ROOM", room, 1);
    // Removed rather than left alone, so that a password from an earlier server does not stay in
    // the environment.
    if (mPassword.empty())
        unsetenv("VELMORA_LOBBY_PASSWORD");
    else
        setenv("VELMORA_LOBBY_PASSWORD", mPassword.c_str(), 1);
}
