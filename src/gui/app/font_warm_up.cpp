#include "gui/app/font_warm_up.h"

#include <QtGlobal>

#ifdef HALVION_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace {

// The variables Qt's display connections take out of the environment (X11, Wayland).
bool environmentChangesOnConnection()
{
    return qEnvironmentVariableIsSet("DESKTOP_STARTUP_ID") || qEnvironmentVariableIsSet("XDG_ACTIVATION_TOKEN");
}

} // namespace

FontWarmUp::FontWarmUp()
{
    if (!environmentChangesOnConnection())
        start();
}

FontWarmUp::~FontWarmUp() = default;

void FontWarmUp::applicationReady()
{
    if (!m_thread.joinable())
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
