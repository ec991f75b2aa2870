// The offline port: nothing plays; the test that owns the mixer pulls frames with
// zvOfflinePortPull on its own thread.
#include "mixer_offline_port.h"
#include "mixer_port.h"

namespace
{
struct Port
{
    zvPortPull pull = nullptr;
    void* user = nullptr;
} port;

int Open(int, zvPortPull pull, void* user)
{
    if (port.pull)
        return 0; // one open mixer at a time
    port.pull = pull;
    port.user = user;
    return 1;
}

void Close()
{
    port.pull = nullptr;
    port.user = nullptr;
}

const char* Error()
{
    return "the offline port is already open";
}

const zvMixerPort kOfflinePort = {"offline", Open, Close, Error};
} // namespace

const zvMixerPort* zvMixerDefaultPort(void)
{
    return &kOfflinePort;
}

int zvOfflinePortPull(int16_t* out, int frames)
{
    if (!port.pull)
        return 0;
    port.pull(port.user, out, frames);
    return 1;
}

int zvOfflinePortIsOpen(void)
{
    return port.pull ? 1 : 0;
}
