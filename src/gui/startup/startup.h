#pragma once

// The program's entry: builds the application, its look, translations and crash handler, runs the
// main window and returns the exit code.
int runConfigurator(int argc, char **argv);
