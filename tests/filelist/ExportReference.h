// Reviewed reference files of the list's output tests, in data/output/. A
// reference that no longer matches is written next to the test binary as
// <name>.actual for review; DORVANE_UPDATE_REFERENCES=1 rewrites them.
#pragma once

#include "output/KelZIPObjects.h"
#include "tests/foundation/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

inline void ExpectReference(const std::string& AName, const std::string& AActual)
{
    const std::string path = std::string(DORVANE_TEST_DATA_DIR) + "/output/" + AName;
    if (std::getenv("DORVANE_UPDATE_REFERENCES")) {
        WriteBytes(path, AActual);
        return;
    }
    const bool same = std::filesystem::exists(path) && ReadBytes(path) == AActual;
    if (!same)
        WriteBytes(AName + ".actual", AActual);
    EXPECT_TRUE(same) << AName << " differs from its reference; see " << AName << ".actual";
}

// The unzipped bytes of one member of a written package.
inline std::string Member(const std::string& AArchive, const std::string& AName)
{
    std::string content;
    TZipFileExtractor(AArchive).ExtractFile(AName, content);
    return content;
}
