#pragma once

#include <thread>

// Loads the system's font configuration on a thread of its own while the application connects to
// the window system and builds the main window. The first text the window lays out needs it, and
// loading it (parsing the configuration, reading the font caches) takes several milliseconds of
// the start-up otherwise. Where fonts do not come from fontconfig, it does nothing.
class FontWarmUp
{
public:
    FontWarmUp();
    ~FontWarmUp(); // waits for the thread: it is quick, and never outlives the program's main
    FontWarmUp(const FontWarmUp &) = delete;
    FontWarmUp &operator=(const FontWarmUp &) = delete;

private:
    std::jthread m_thread;
};
