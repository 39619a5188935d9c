// Opening a local file or folder with the program the desktop has for it,
// so that a failure reaches the user: the desktop's opener (xdg-open) runs
// as a child without a shell, and its exit status and own words are read.
// GUI thread only.
#pragma once

#include <functional>
#include <string>

// Starts the opener for APath and returns at once; false when no opener
// could be started. When the opener ends with a failure, AFailed is called
// later on the GUI thread with what it said (its last line, maybe empty).
// An opener that keeps running (it waits for the program it started) is
// left alone. Without xdg-open, Qt's own opener is asked, which reports
// only whether it started.
bool OpenWithItsProgram(const std::string& APath, std::function<void(const std::string& AReason)> AFailed);
