// The error box's caption and text for a failure, in the current language.
// Every typed error is turned into words here, in one place, so what the user
// reads comes from the UI text table and says what failed; the file's path
// and the system's reason follow on lines of their own, as they are (data,
// not sentences). The exceptions' own what() texts stay English, for logs
// and tests, and are never shown.
//
// GUI thread only: reads SprTable.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

struct TErrorBoxText {
    std::string Caption;
    std::string Text;
};

// AError may hold any exception, also one not derived from std::exception;
// an empty pointer gives the general failure text.
TErrorBoxText GetErrorBoxText(const std::exception_ptr& AError);

// The text ATextId of the UI text table, then APath and the system's words
// for AErrorCode (errno) on lines of their own; an empty path or a code of 0
// adds no line. For failures that arrive as an errno, not as an exception.
std::string FileFailureText(std::int32_t ATextId, const std::string& APath, int AErrorCode);

// The box of a save to AFileName, the file the user chose, that failed with
// AError: "Saving Failed", AFileName and the reason on lines of their own.
// A file error gives the system's words for its errno, whichever file of
// the save it named (a work file beside the user's is none of the user's
// business); memory running out (std::bad_alloc) those for ENOMEM; any other
// failure (a picture too large) its own words. An empty pointer is a writer
// that answered false: the platform layer's last write failure is its
// reason. AErrorCode gets the errno told, 0 when none.
TErrorBoxText SaveFailureBoxText(const std::string& AFileName, const std::exception_ptr& AError, int& AErrorCode);
