// Internal to hashing/: the x86 block functions (SHA extensions, AVX2) and the
// checks that decide, call by call, whether they may be used.
#pragma once

#include <cstddef>
#include <cstdint>

// The processor has the instructions and the portable path is not forced.
bool UseHardwareSHA();
// Only to be called when UseHardwareSHA() is true.
void Sha1BlocksX86(std::uint32_t* AState, const std::uint8_t* AData, std::size_t ACount);
void Sha256BlocksX86(std::uint32_t* AState, const std::uint32_t* AK, const std::uint8_t* AData, std::size_t ACount);

// AVX2 and BMI2 are there and the portable path is not forced.
bool UseAVX2SHA512();
// Only to be called when UseAVX2SHA512() is true.
void Sha512BlocksAVX2(std::uint64_t* AState, const std::uint64_t* AK, const std::uint8_t* AData, std::size_t ACount);
