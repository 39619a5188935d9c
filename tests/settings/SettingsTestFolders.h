// The settings folders of one test: a temporary root holding the per-user
// folder (XDG_CONFIG_HOME, HOME), the program folder and a current folder,
// all restored afterwards.
#pragma once

#include "foundation/KelProgramFolder.h"
#include "tests/foundation/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <string>

class TSettingsTestFolders {
public:
    TSettingsTestFolders()
    {
        ::setenv("XDG_CONFIG_HOME", Root.File("config").c_str(), 1);
        ::setenv("HOME", Root.File("home").c_str(), 1);
        std::filesystem::create_directories(ProgramFolder());
        std::filesystem::create_directories(CurrentFolder());
        std::filesystem::create_directories(UserFolder());
        SetProgramFolderOverride(ProgramFolder());
        FOldCurrent = std::filesystem::current_path();
        std::filesystem::current_path(CurrentFolder());
    }
    ~TSettingsTestFolders()
    {
        std::filesystem::current_path(FOldCurrent);
        SetProgramFolderOverride("");
    }
    TSettingsTestFolders(const TSettingsTestFolders&) = delete;
    TSettingsTestFolders& operator=(const TSettingsTestFolders&) = delete;

    // The per-user folder of a program named "Dorvane".
    std::string UserFolder() const { return Root.File("config/Pelgrave Works/Dorvane/"); }
    std::string ProgramFolder() const { return Root.File("program/"); }
    std::string CurrentFolder() const { return Root.File("cwd/"); }

    TTempFolder Root;

private:
    std::filesystem::path FOldCurrent;
};
