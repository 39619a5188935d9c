// A temporary home for one test: HOME and every XDG base variable point into
// it (nothing of the real home or /etc is touched) and are restored after.
#pragma once

#include "tests/foundation/TempFolder.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

// SetUp points HOME and the XDG base folders at fresh folders under Root, and TearDown restores
// the variables as they were, so the tests see only the sandbox.
class TXdgSandbox : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every value is saved before any is changed. A missing variable is kept as nullopt so
        // TearDown unsets it instead of setting it empty.
        for (const char* name : kVariables) {
            const char* value = std::getenv(name);
            FSaved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        Set("HOME", "home");
        Set("XDG_CONFIG_HOME", "home/.config");
        Set("XDG_DATA_HOME", "home/.local/share");
        Set("XDG_CONFIG_DIRS", "etc/xdg");
        Set("XDG_DATA_DIRS", "usr/share");
        ::unsetenv("XDG_CURRENT_DESKTOP");
        // The autostart folder under the system config folder exists from the start. usr/share was
        // already made by Set, and creating it again is no error.
        std::filesystem::create_directories(Root.File("etc/xdg/autostart"));
        std::filesystem::create_directories(Root.File("usr/share"));
    }
    void TearDown() override
    {
        for (const auto& [name, value] : FSaved) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

    // Each gives the absolute path that SetUp put into the matching variable.
    std::string Home() const { return Root.File("home"); }
    std::string ConfigHome() const { return Root.File("home/.config"); }
    std::string DataHome() const { return Root.File("home/.local/share"); }
    std::string SystemConfig() const { return Root.File("etc/xdg"); }

    // An executable file at ARelative under the root (folders made).
    std::string MakeProgram(const std::string& ARelative)
    {
        const std::string path = Root.File(ARelative);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        WriteBytes(path, "#!/bin/sh\nexit 0\n");
        ::chmod(path.c_str(), 0755);
        return path;
    }

    // Looks the name up along PATH; true when an executable of that name is found.
    static bool HaveTool(const char* AName)
    {
        return !QStandardPaths::findExecutable(QString::fromLatin1(AName)).isEmpty();
    }

    // Runs a tool with the sandbox's variables; its output without the final
    // line break, or nullopt when it failed.
    static std::optional<std::string> RunTool(const QString& AProgram, const QStringList& AArguments,
                                              std::string* AErrors = nullptr)
    {
        QProcess process;
        // The environment is read from this process after SetUp changed it, so the child sees the
        // sandbox variables.
        process.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        process.start(AProgram, AArguments);
        // A tool still running after 60 seconds counts as failed, and its errors are then not
        // read.
        if (!process.waitForFinished(60000))
            return std::nullopt;
        std::string out = process.readAllStandardOutput().toStdString();
        // The errors come first, followed by standard output. They are filled even when the exit
        // code makes the result nullopt.
        if (AErrors)
            *AErrors = process.readAllStandardError().toStdString() + out;
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return std::nullopt;
        // Every trailing \n and \r is stripped, so "a\r\n\n" gives "a".
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
            out.pop_back();
        return out;
    }

    TTempFolder Root;

private:
    // Makes the folder before pointing the variable at its absolute path, so tools find an
    // existing folder.
    void Set(const char* AName, const std::string& ARelative)
    {
        std::filesystem::create_directories(Root.File(ARelative));
        ::setenv(AName, Root.File(ARelative).c_str(), 1);
    }

    static constexpr const char* kVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CONFIG_DIRS",
                                                 "XDG_DATA_DIRS", "XDG_CURRENT_DESKTOP"};
    // Pairs of each variable name and its earlier value, with nullopt for unset; TearDown walks
    // them to restore.
    std::vector<std::pair<std::string, std::optional<std::string>>> FSaved;
};
