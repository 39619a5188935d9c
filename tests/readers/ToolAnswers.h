// The answers of independent tools stored beside the fixtures: one
// "key<separator>value" pair a line, split at the first separator; lines
// without one are passed over. The pairs come in file order.
#pragma once

#include "tests/foundation/TempFolder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

inline std::vector<std::pair<std::string, std::string>> ToolAnswerPairs(const std::string& APath, char ASep = '=')
{
    const std::string text = ReadBytes(APath);
    EXPECT_FALSE(text.empty()) << APath;
    std::vector<std::pair<std::string, std::string>> pairs;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (const std::size_t at = line.find(ASep); at != std::string::npos)
            pairs.emplace_back(line.substr(0, at), line.substr(at + 1));
    return pairs;
}
