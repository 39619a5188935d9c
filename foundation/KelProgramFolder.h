// The folder of the running program, where portable settings live.
#pragma once

#include <string>

// The folder of the running program file with a trailing "/".
std::string GetProgramFolder();

// Tests point the program folder elsewhere; an empty text restores the real one.
// Set only while no other thread asks for the folder.
void SetProgramFolderOverride(const std::string& AFolder);
