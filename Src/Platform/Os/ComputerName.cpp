// The machine's name, as the host name the system reports.
#include "Platform/Os/Os.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

bool OsGetComputerName(char* name, int32_t capacity)
{
    if (!name || capacity <= 0)
        return false;
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0 || !host[0]) {
        name[0] = 0;
        return false;
    }
    const size_t length = std::min(std::strlen(host), size_t(capacity - 1));
    std::memcpy(name, host, length);
    name[length] = 0;
    return true;
}
