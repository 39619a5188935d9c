// Character helpers the system's answers are decoded with (escapes in the
// mount table and device names) that the foundation hands on to the rest of
// the program (foundation/KelBasic.h includes this header). Stateless.
#pragma once

// The value of one hexadecimal digit; -1 for any other character.
inline int HexDigit(char AChar)
{
    if (AChar >= '0' && AChar <= '9')
        return AChar - '0';
    if (AChar >= 'A' && AChar <= 'F')
        return AChar - 'A' + 10;
    if (AChar >= 'a' && AChar <= 'f')
        return AChar - 'a' + 10;
    return -1;
}
