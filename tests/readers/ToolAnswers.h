// The answers of independent tools stored beside the fixtures: one
// "key<separator>value" pair a line, split at the first separator; lines
// without one are passed over. The pairs come in file order.
#pragma once

#include "foundation/KelUnicode.h"
#include "tests/foundation/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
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

// The string value of "AKey": "..." in a JSON answer (exiftool -j, or a
// flat object), its escapes decoded; empty when the key is missing.
inline std::string JsonStringValue(const std::string& AJson, const std::string& AKey)
{
    const std::string key = "\"" + AKey + "\": \"";
    const auto at = AJson.find(key);
    if (at == std::string::npos)
        return {};
    std::string value;
    char32_t high = 0;
    for (std::size_t i = at + key.size(); i < AJson.size() && AJson[i] != '"'; ++i) {
        if (AJson[i] != '\\' || i + 1 >= AJson.size()) {
            value += AJson[i];
            continue;
        }
        const char c = AJson[++i];
        if (c == 'u' && i + 4 < AJson.size()) {
            const auto unit = static_cast<char32_t>(std::stoul(AJson.substr(i + 1, 4), nullptr, 16));
            i += 4;
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                high = unit;
                continue;
            }
            Utf8Append(value, high != 0 ? 0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00) : unit);
            high = 0;
            continue;
        }
        const std::string_view from = "nrtbf", to = "\n\r\t\b\f";
        const auto k = from.find(c);
        value += k == std::string_view::npos ? c : to[k];
    }
    return value;
}

// The integer value of "AKey": N in a JSON answer; -1 when the key is missing.
inline std::int32_t JsonIntValue(const std::string& AJson, const std::string& AKey)
{
    const std::string key = "\"" + AKey + "\": ";
    const auto at = AJson.find(key);
    return at == std::string::npos ? -1 : std::stoi(AJson.substr(at + key.size()));
}
