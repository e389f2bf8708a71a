#pragma once

#include <thread>

// Loads the system's font configuration on a thread of its own while the application connects to
// the window system and builds the main window. The first text the window lays out needs it, and
// loading it (parsing the configuration, reading the font caches) takes several milliseconds of
// the start-up otherwise. In a build without fontconfig it does nothing.
//
// Made before the application object, it starts at once, unless a launcher's start-up token is in
// the environment: Qt takes that out, and the font configuration reads the environment as it
// loads, which is not safe at the same time. X11's token goes while Qt connects to the display, so
// then the loading starts at applicationReady(), once the application object is made; Wayland's
// goes when the window is first activated, so with it there is no early loading at all.
class FontWarmUp
{
public:
    FontWarmUp();
    ~FontWarmUp(); // waits for the thread: it is quick, and never outlives the program's main
    FontWarmUp(const FontWarmUp &) = delete;
    FontWarmUp &operator=(const FontWarmUp &) = delete;

    void applicationReady();
    // Whether the loading was started (never in a build without fontconfig).
    bool started() const { return m_thread.joinable(); }

private:
    void start();

    std::jthread m_thread;
};
