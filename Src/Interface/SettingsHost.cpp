/*
 * Holds the host pointer; null selects one shared object that does nothing.
 */
#include "Interface/SettingsHost.h"

namespace {

SettingsHost gNoHost;
SettingsHost* gpHost = nullptr;

} // namespace

SettingsHost& GetSettingsHost()
{
    return gpHost ? *gpHost : gNoHost;
}

void SetSettingsHost(SettingsHost* host)
{
    gpHost = host;
}
