#pragma once

struct MainWindowOptions;

// The program's entry: builds the application, its look, translations and crash handler, runs the
// main window and returns the exit code.
int runConfigurator(int argc, char **argv);

// The window's options as the environment sets them (HALVION_CONFIGURATION_PORT).
MainWindowOptions windowOptionsFromEnvironment();
