// Shared by the picture and print tests: running the independent checkers
// (PIL, ImageMagick, poppler) and looking at pixels.
#pragma once

#include <QImage>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// Output and exit code of a shell command whose arguments the test made itself.
struct TCommandResult {
    std::string Output;
    int ExitCode = -1;
};

inline TCommandResult RunCommand(const std::string& ACommand)
{
    TCommandResult result;
    FILE* pipe = ::popen((ACommand + " 2>&1").c_str(), "r");
    if (!pipe)
        return result;
    char buffer[4096];
    std::size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.Output.append(buffer, count);
    const int status = ::pclose(pipe);
    result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

inline bool HaveTool(const std::string& APath)
{
    return ::access(APath.c_str(), X_OK) == 0;
}

inline std::string Quoted(const std::string& AText)
{
    std::string quoted = "'";
    for (char c : AText)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The picture as R, G, B bytes row by row, as PIL's tobytes() gives them.
inline void WriteRawRGB(const QImage& AImage, const std::string& APath)
{
    const QImage rgb = AImage.convertToFormat(QImage::Format_RGB888);
    std::ofstream out(APath, std::ios::binary);
    for (int y = 0; y < rgb.height(); ++y)
        out.write(reinterpret_cast<const char*>(rgb.constScanLine(y)), rgb.width() * 3);
}

// True when every pixel of the rectangle has the colour.
inline bool AllPixels(const QImage& AImage, const QRect& ARect, QRgb AColor)
{
    const QRect rect = ARect.intersected(AImage.rect());
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if ((AImage.pixel(x, y) & 0xFFFFFF) != (AColor & 0xFFFFFF))
                return false;
    return true;
}

// The bounding box of the pixels that differ from ABackground (empty when none).
inline QRect InkBox(const QImage& AImage, QRgb ABackground)
{
    QRect box;
    for (int y = 0; y < AImage.height(); ++y)
        for (int x = 0; x < AImage.width(); ++x)
            if ((AImage.pixel(x, y) & 0xFFFFFF) != (ABackground & 0xFFFFFF))
                box |= QRect(x, y, 1, 1);
    return box;
}

// Text of one page (0 for all) by pdftotext.
inline std::string PdfText(const std::string& APdf, int APage = 0)
{
    std::string command = "/usr/bin/pdftotext -enc UTF-8";
    if (APage > 0)
        command += " -f " + std::to_string(APage) + " -l " + std::to_string(APage);
    return RunCommand(command + " " + Quoted(APdf) + " -").Output;
}

inline int CountOccurrences(const std::string& AText, const std::string& APattern)
{
    int count = 0;
    for (std::size_t at = AText.find(APattern); at != std::string::npos; at = AText.find(APattern, at + 1))
        ++count;
    return count;
}

// "Pages:" of pdfinfo; -1 when pdfinfo fails.
inline int PdfPageCount(const std::string& APdf, std::string* AInfo = nullptr)
{
    const TCommandResult result = RunCommand("/usr/bin/pdfinfo " + Quoted(APdf));
    if (AInfo)
        *AInfo = result.Output;
    const std::size_t at = result.Output.find("Pages:");
    if (result.ExitCode != 0 || at == std::string::npos)
        return -1;
    return std::stoi(result.Output.substr(at + 6));
}
