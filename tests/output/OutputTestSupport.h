// Temporary folders, file reading and the Python checkers shared by the
// output tests.
#pragma once

#include "tests/foundation/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace outputtest {

inline std::string DataPath(const std::string& AName)
{
    return std::string(DORVANE_TEST_DATA_DIR) + "/" + AName;
}

inline std::string ShellQuote(const std::string& AText)
{
    std::string out = "'";
    for (char c : AText) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

struct TPythonResult {
    int ExitCode = -1;
    std::string Output;
};

// What a shell command prints on its standard output, and its exit code.
inline TPythonResult RunCommand(const std::string& ACommand)
{
    TPythonResult result;
    FILE* pipe = ::popen(ACommand.c_str(), "r");
    if (pipe == nullptr)
        return result;
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        result.Output.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Runs Debian's python3 on a checker script with the given arguments;
// stdout and stderr together.
inline TPythonResult RunCheckerAt(const std::string& AScriptPath, const std::vector<std::string>& AArgs)
{
    std::string command = "/usr/bin/python3 " + ShellQuote(AScriptPath);
    for (const std::string& arg : AArgs)
        command += " " + ShellQuote(arg);
    return RunCommand(command + " 2>&1");
}

// The same for a checker of this folder's data/.
inline TPythonResult RunChecker(const std::string& AScript, const std::vector<std::string>& AArgs)
{
    return RunCheckerAt(DataPath(AScript), AArgs);
}

// The checkers exit with 77 when a module they need is missing. The checker
// runs once.
#define DORVANE_EXPECT_CHECKER_OK(run)                                                                                 \
    do {                                                                                                               \
        const ::outputtest::TPythonResult checked_ = (run);                                                           \
        if (checked_.ExitCode == 77)                                                                                   \
            GTEST_SKIP() << "checker module missing: " << checked_.Output;                                           \
        EXPECT_EQ(checked_.ExitCode, 0) << checked_.Output;                                                            \
    } while (false)

// A JSON string literal for the expected values handed to the checkers.
inline std::string JsonString(const std::string& AText)
{
    std::string out = "\"";
    for (unsigned char c : AText) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

class TempFolderTest : public ::testing::Test {
protected:
    // Names in the folder, sorted.
    std::vector<std::string> FolderNames() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(FFolder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    TTempFolder FTemp;
    // With a trailing "/".
    const std::string FFolder = FTemp.Path();
};

} // namespace outputtest
