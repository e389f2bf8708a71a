#include "gui/app/font_warm_up.h"

#include <QtGlobal>

#ifdef HALVION_HAVE_FONTCONFIG
#    include <fontconfig/fontconfig.h>
#endif

namespace {

// X11's start-up token, which Qt takes out of the environment while it connects to the display.
bool x11TokenSet()
{
    return qEnvironmentVariableIsSet("DESKTOP_STARTUP_ID");
}

// Wayland's, which Qt takes out when a window is first activated: any time during the start.
bool waylandTokenSet()
{
    return qEnvironmentVariableIsSet("XDG_ACTIVATION_TOKEN");
}

} // namespace

FontWarmUp::FontWarmUp()
{
    if (!x11TokenSet() && !waylandTokenSet())
        start();
}

FontWarmUp::~FontWarmUp() = default;

void FontWarmUp::applicationReady()
{
    if (!m_thread.joinable() && !waylandTokenSet())
        start();
}

void FontWarmUp::start()
{
#ifdef HALVION_HAVE_FONTCONFIG
    // Fontconfig is thread-safe: should Qt ask for fonts before this is done, it loads its own
    // copy and keeps whichever was set first, so the worst case is the work done twice.
    m_thread = std::jthread([] { FcInit(); });
#endif
}
