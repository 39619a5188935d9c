// An immutable text that several owners share: one pointer wide, the bytes
// with a reference count in one heap block. An entry's path is held once and
// shared by the entry and its read-out records; at a million entries each
// copy of it would cost about as much as the entry itself. Reads like a
// const std::string (compare, c_str, size, find, conversion to std::string
// and std::string_view); assigning makes a new text, never changes the shared
// one. The count is atomic, so copies may be handed between threads.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

class TSharedText {
public:
    using size_type = std::size_t;
    static constexpr size_type npos = std::string_view::npos;

    TSharedText() noexcept = default;
    TSharedText(std::string_view AText) : FBlock(MakeBlock(AText)) {}
    TSharedText(const std::string& AText) : TSharedText(std::string_view(AText)) {}
    TSharedText(const char* AText) : TSharedText(std::string_view(AText)) {}
    TSharedText(const TSharedText& AOther) noexcept : FBlock(AOther.FBlock)
    {
        if (FBlock)
            FBlock->Refs.fetch_add(1, std::memory_order_relaxed);
    }
    TSharedText(TSharedText&& AOther) noexcept : FBlock(AOther.FBlock) { AOther.FBlock = nullptr; }
    ~TSharedText() { Release(FBlock); }

    TSharedText& operator=(const TSharedText& AOther) noexcept
    {
        TSharedText copy(AOther);
        Swap(copy);
        return *this;
    }
    TSharedText& operator=(TSharedText&& AOther) noexcept
    {
        TSharedText taken(std::move(AOther));
        Swap(taken);
        return *this;
    }
    TSharedText& operator=(std::string_view AText) { return *this = TSharedText(AText); }
    TSharedText& operator=(const std::string& AText) { return *this = TSharedText(AText); }
    TSharedText& operator=(const char* AText) { return *this = TSharedText(AText); }

    const char* c_str() const noexcept { return FBlock ? TextOf(FBlock) : ""; }
    const char* data() const noexcept { return c_str(); }
    size_type size() const noexcept { return FBlock ? FBlock->Size : 0; }
    size_type length() const noexcept { return size(); }
    bool empty() const noexcept { return FBlock == nullptr; }
    const char* begin() const noexcept { return c_str(); }
    const char* end() const noexcept { return c_str() + size(); }
    char operator[](size_type AIndex) const noexcept { return c_str()[AIndex]; }
    char front() const noexcept { return c_str()[0]; }
    char back() const noexcept { return c_str()[size() - 1]; }

    std::string_view View() const noexcept { return {c_str(), size()}; }
    operator std::string_view() const noexcept { return View(); }
    // For the many callers that take a const std::string&: a copy.
    operator std::string() const { return std::string(View()); }
    std::string str() const { return std::string(View()); }
    // A path text also goes straight to the file-system functions.
    operator std::filesystem::path() const { return std::filesystem::path(View()); }

    size_type find(std::string_view AText, size_type APos = 0) const noexcept { return View().find(AText, APos); }
    size_type find(char AChar, size_type APos = 0) const noexcept { return View().find(AChar, APos); }
    size_type rfind(std::string_view AText, size_type APos = npos) const noexcept { return View().rfind(AText, APos); }
    size_type rfind(char AChar, size_type APos = npos) const noexcept { return View().rfind(AChar, APos); }
    size_type find_first_of(std::string_view AChars, size_type APos = 0) const noexcept
    {
        return View().find_first_of(AChars, APos);
    }
    size_type find_last_of(std::string_view AChars, size_type APos = npos) const noexcept
    {
        return View().find_last_of(AChars, APos);
    }
    std::string substr(size_type APos = 0, size_type ACount = npos) const
    {
        return std::string(View().substr(APos, ACount));
    }
    int compare(std::string_view AText) const noexcept { return View().compare(AText); }

    void clear() noexcept
    {
        Release(FBlock);
        FBlock = nullptr;
    }
    void swap(TSharedText& AOther) noexcept { Swap(AOther); }

    // Whether both hold the very same text block (not merely equal bytes).
    bool SharesTextWith(const TSharedText& AOther) const noexcept { return FBlock && FBlock == AOther.FBlock; }

    friend bool operator==(const TSharedText& A, const TSharedText& B) noexcept
    {
        return A.FBlock == B.FBlock || A.View() == B.View();
    }
    friend bool operator==(const TSharedText& A, std::string_view B) noexcept { return A.View() == B; }
    friend bool operator==(const TSharedText& A, const std::string& B) noexcept { return A.View() == B; }
    friend bool operator==(const TSharedText& A, const char* B) noexcept { return A.View() == B; }
    friend auto operator<=>(const TSharedText& A, const TSharedText& B) noexcept { return A.View() <=> B.View(); }
    friend auto operator<=>(const TSharedText& A, std::string_view B) noexcept { return A.View() <=> B; }
    friend auto operator<=>(const TSharedText& A, const std::string& B) noexcept
    {
        return A.View() <=> std::string_view(B);
    }
    friend auto operator<=>(const TSharedText& A, const char* B) noexcept { return A.View() <=> std::string_view(B); }

    friend std::string operator+(const TSharedText& A, std::string_view B)
    {
        std::string result(A.View());
        result += B;
        return result;
    }
    friend std::string operator+(std::string_view A, const TSharedText& B)
    {
        std::string result(A);
        result += B.View();
        return result;
    }
    friend std::ostream& operator<<(std::ostream& AStream, const TSharedText& AText)
    {
        return AStream << AText.View();
    }

private:
    // The bytes and a closing NUL follow the header in the same allocation.
    struct TBlock {
        std::atomic<std::uint32_t> Refs;
        std::uint32_t Size;
    };
    static char* TextOf(TBlock* ABlock) noexcept { return reinterpret_cast<char*>(ABlock + 1); }

    // The empty text has no block, so a default record costs nothing more.
    static TBlock* MakeBlock(std::string_view AText)
    {
        if (AText.empty())
            return nullptr;
        if (AText.size() >= UINT32_MAX)
            throw std::length_error("TSharedText: text too long");
        void* memory = ::operator new(sizeof(TBlock) + AText.size() + 1);
        auto* block = new (memory) TBlock{1, static_cast<std::uint32_t>(AText.size())};
        char* text = TextOf(block);
        std::memcpy(text, AText.data(), AText.size());
        text[AText.size()] = '\0';
        return block;
    }
    static void Release(TBlock* ABlock) noexcept
    {
        if (ABlock && ABlock->Refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            ABlock->~TBlock();
            ::operator delete(ABlock);
        }
    }
    void Swap(TSharedText& AOther) noexcept
    {
        TBlock* block = FBlock;
        FBlock = AOther.FBlock;
        AOther.FBlock = block;
    }

    TBlock* FBlock = nullptr;
};
