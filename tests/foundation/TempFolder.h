// A fresh folder under /tmp for one test, removed with everything in it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

class TTempFolder {
public:
    TTempFolder()
    {
        // mkdtemp fills in the trailing "XXXXXX" in place, so the pattern string's own buffer ends
        // up holding the created folder's name.
        std::string pattern = (std::filesystem::temp_directory_path() / "dorvane-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        FPath = pattern;
    }
    ~TTempFolder()
    {
        std::error_code ec;
        // The error_code overload keeps the destructor from throwing, so a folder that cannot be
        // removed is left behind silently.
        std::filesystem::remove_all(FPath, ec);
    }
    // Copying is deleted so that two objects never remove the same folder.
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    // The folder with a trailing "/".
    std::string Path() const { return FPath + "/"; }
    std::string File(std::string_view AName) const { return Path() + std::string(AName); }

private:
    std::string FPath;
};

inline std::string ReadBytes(const std::string& APath)
{
    std::ifstream in(APath, std::ios::binary);
    // A file that cannot be opened gives an empty string, the same as an empty file.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& APath, std::string_view ABytes)
{
    // trunc drops any earlier contents, so the file then holds exactly these bytes.
    std::ofstream out(APath, std::ios::binary | std::ios::trunc);
    out.write(ABytes.data(), static_cast<std::streamsize>(ABytes.size()));
}
