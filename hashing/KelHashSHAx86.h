// Internal to hashing/: the x86 SHA-extension block functions and the check
// that decides, call by call, whether they may be used.
#pragma once

#include <cstddef>
#include <cstdint>

// The processor has the instructions and the portable path is not forced.
bool UseHardwareSHA();
// Only to be called when UseHardwareSHA() is true.
void Sha1BlocksX86(std::uint32_t* AState, const std::uint8_t* AData, std::size_t ACount);
void Sha256BlocksX86(std::uint32_t* AState, const std::uint32_t* AK, const std::uint8_t* AData, std::size_t ACount);
