#include "gui/app/font_warm_up.h"

#ifdef HALVION_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

FontWarmUp::FontWarmUp()
{
#ifdef HALVION_HAVE_FONTCONFIG
    // Fontconfig is thread-safe: should Qt ask for fonts before this is done, it loads its own
    // copy and keeps whichever was set first, so the worst case is the work done twice.
    m_thread = std::jthread([] { FcInit(); });
#endif
}

FontWarmUp::~FontWarmUp() = default;
