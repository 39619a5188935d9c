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

// The text of the box that says a path did not open: AIntro (the program's
// "could not be opened" text), the path, and the opener's own words where it
// gave any. Every place that opens a path says it the same way.
std::string OpenFailureText(const std::string& AIntro, const std::string& APath, const std::string& AReason);
