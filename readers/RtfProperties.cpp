#include "readers/RtfProperties.h"

#include "readers/KelDocumentInfo.h"
#include "readers/KelReaderNumbers.h"
#include "readers/RtfText.h"
#include "readers/RtfTokenizer.h"

#include <array>
#include <iterator>
#include <vector>

namespace {

// Groups nested deeper than this are counted, not kept: they keep the state
// of the group they stand in and change nothing of it.
constexpr std::size_t kMaxRtfGroupStates = 256;
// A property's group inside another one's value is read for itself up to
// this depth, skipped deeper.
constexpr std::size_t kMaxRtfValueNesting = 8;

struct TRtfCharset {
    std::string_view Name;
    std::int32_t CodePage;
};

constexpr TRtfCharset kRtfCharsets[] = {{"ansi", 1252}, {"mac", 10000}, {"pc", 437}, {"pca", 850}};

enum class TRtfPropertyKind { Text, Date, Number, Minutes };

struct TRtfProperty {
    std::string_view Name;
    TRtfPropertyKind Kind;
    std::string TDocumentInfo::*Text;
    std::int32_t TDocumentInfo::*Number;
};

constexpr TRtfProperty kRtfProperties[] = {
    {"title", TRtfPropertyKind::Text, &TDocumentInfo::MetaTitle, nullptr},
    {"subject", TRtfPropertyKind::Text, &TDocumentInfo::MetaSubject, nullptr},
    {"keywords", TRtfPropertyKind::Text, &TDocumentInfo::MetaKeywords, nullptr},
    {"doccomm", TRtfPropertyKind::Text, &TDocumentInfo::MetaDescription, nullptr},
    {"author", TRtfPropertyKind::Text, &TDocumentInfo::MetaAuthor, nullptr},
    {"revtim", TRtfPropertyKind::Date, &TDocumentInfo::MetaModified, nullptr},
    {"printim", TRtfPropertyKind::Date, &TDocumentInfo::MetaPrinted, nullptr},
    {"creatim", TRtfPropertyKind::Date, &TDocumentInfo::MetaCreated, nullptr},
    {"version", TRtfPropertyKind::Number, nullptr, &TDocumentInfo::Revision},
    {"nofwords", TRtfPropertyKind::Number, nullptr, &TDocumentInfo::WordCount},
    {"nofpages", TRtfPropertyKind::Number, nullptr, &TDocumentInfo::PageCount},
    {"nofcharsws", TRtfPropertyKind::Number, nullptr, &TDocumentInfo::CharCountWithSpaces},
    {"nofchars", TRtfPropertyKind::Number, nullptr, &TDocumentInfo::CharCountWithoutSpaces},
    {"edmins", TRtfPropertyKind::Minutes, nullptr, &TDocumentInfo::EditingTime},
};
static_assert(std::size(kRtfProperties) <= 32, "one bit a property");

// Whether AName may be one of the words that name a group's destination
// (the properties, info, upr, ud) or stand before one without hiding it (uc,
// rtf): most control words are told apart by their length and first letter.
bool MayNameDestination(std::string_view AName)
{
    constexpr auto letter = [](char C) { return 1u << (C - 'a'); };
    constexpr std::uint32_t firstLetters = letter('a') | letter('c') | letter('d') | letter('e') | letter('i') |
                                           letter('k') | letter('n') | letter('p') | letter('r') | letter('s') |
                                           letter('t') | letter('u') | letter('v');
    constexpr std::uint32_t lengths = 0b10111111100;
    return AName.size() <= 10 && (lengths >> AName.size() & 1u) != 0 && AName[0] >= 'a' && AName[0] <= 'z' &&
           (firstLetters & letter(AName[0])) != 0;
}

std::int8_t FindRtfProperty(std::string_view AName)
{
    for (std::size_t k = 0; k < std::size(kRtfProperties); ++k)
        if (kRtfProperties[k].Name == AName)
            return static_cast<std::int8_t>(k);
    return -1;
}

enum class TRtfGroupKind : std::uint8_t {
    Plain,   // looked into; its text belongs to the value it stands in, if any
    Skipped, // a destination not read, or the rest of a number's group
    Info,    // the information group
    Twins,   // \upr: a property in two forms
    Unicode, // the \*\ud group of an \upr: the Unicode form
    Text,    // a text property's value
    Date,    // a date property, read as its words
};

// What one group is: pushed at its "{", popped at its "}".
struct TRtfGroupState {
    std::int32_t Fallbacks = 1; // \uc: the characters that stand for a \uN
    TRtfGroupKind Kind = TRtfGroupKind::Plain;
    // Nothing but control words so far: one of them may still name the
    // group's destination.
    bool Leading = false;
    bool Marked = false;        // \* stood among those words
    bool InUd = false;          // inside the Unicode form of an \upr
    std::int8_t Property = -1;  // Text, Date: the property it fills
    std::int8_t Value = -1;     // the open text value its text goes to
    std::uint16_t Upr = 0;      // 1 + the index of the \upr group it is in
    std::uint32_t UnicodeSet = 0; // Twins: the properties its Unicode form gave
};

// How far a read has come. Until the first "}}" the property groups are
// read (they count when no information group turns up); after it only the
// information group is looked for; the read ends with that group.
enum class TRtfPhase { BeforeDoubleClose, AfterDoubleClose, Info, Done };

struct TRtfFound {
    bool Given = false;
    std::string Text;
    std::int32_t Number = 0;
};

class TRtfPropertyReader {
public:
    TRtfPropertyReader(std::string_view AText, std::int32_t ARawCodePage, const std::atomic<bool>* AStop)
        : FTokens(AText, AStop), FRawCodePage(ARawCodePage)
    {
        FStack.reserve(32);
        FStack.emplace_back();
        FValues.reserve(kMaxRtfValueNesting);
        FTokens.SetCodePage(RawCodePage());
    }

    void Read(TDocumentInfo& AInfo)
    {
        const bool utf8 = FRawCodePage == 65001;
        std::size_t closeEnd = std::string_view::npos;
        while (FPhase != TRtfPhase::Done) {
            if (!FFallback.Active() && TextGoesNowhere() && FTokens.SkipText())
                TextSeen();
            const TRtfToken token = FTokens.Next();
            if (token.Kind == TRtfTokenKind::End)
                break;
            if (FFallback.Active() && FFallback.Takes(token, utf8))
                continue;
            Step(token);
            if (token.Kind == TRtfTokenKind::Close) {
                if (FPhase == TRtfPhase::BeforeDoubleClose && closeEnd + 1 == token.End) {
                    EndValues(true);
                    FPhase = TRtfPhase::AfterDoubleClose;
                }
                closeEnd = token.End;
            }
        }
        // A group cut off at the end still counts; without an information
        // group and without a "}}" nothing does.
        if (FPhase == TRtfPhase::Info)
            EndValues(true);
        else if (FPhase == TRtfPhase::BeforeDoubleClose)
            ForgetFound();
        for (std::size_t k = 0; k < std::size(kRtfProperties); ++k) {
            if (!FFound[k].Given)
                continue;
            if (kRtfProperties[k].Text != nullptr)
                AInfo.*kRtfProperties[k].Text = std::move(FFound[k].Text);
            else
                AInfo.*kRtfProperties[k].Number = FFound[k].Number;
        }
    }

private:
    // The one step over a token, whatever the group it stands in.
    void Step(const TRtfToken& AToken)
    {
        switch (AToken.Kind) {
        case TRtfTokenKind::End:
            return;
        case TRtfTokenKind::Open:
            OpenGroup();
            return;
        case TRtfTokenKind::Close:
            CloseGroup();
            return;
        case TRtfTokenKind::Word:
            Word(AToken);
            return;
        case TRtfTokenKind::Symbol:
            if (AToken.Char == '*' && FStack.back().Leading && !Frozen()) {
                FStack.back().Marked = true;
                return;
            }
            Text(AToken);
            return;
        case TRtfTokenKind::Hex:
        case TRtfTokenKind::Byte:
        case TRtfTokenKind::DoubleByte:
            Text(AToken);
            return;
        }
    }

    void OpenGroup()
    {
        if (FStack.size() > kMaxRtfGroupStates) {
            ++FDeeper;
            return;
        }
        LeadingEnds(FStack.back());
        TRtfGroupState group = FStack.back();
        const bool skipped = group.Kind == TRtfGroupKind::Skipped || group.Kind == TRtfGroupKind::Date;
        group.Kind = skipped ? TRtfGroupKind::Skipped : TRtfGroupKind::Plain;
        group.Leading = !skipped;
        group.Marked = false;
        group.Property = -1;
        group.UnicodeSet = 0;
        FStack.push_back(group);
    }

    void CloseGroup()
    {
        if (FDeeper > 0) {
            --FDeeper;
            return;
        }
        if (FStack.size() == 1)
            return; // a "}" outside every group
        TRtfGroupState& group = FStack.back();
        switch (group.Kind) {
        case TRtfGroupKind::Text:
            Give(group, FValues.back().Finish());
            FValues.pop_back();
            break;
        case TRtfGroupKind::Date:
            Give(group, std::move(FDate));
            break;
        case TRtfGroupKind::Info:
            FPhase = TRtfPhase::Done;
            break;
        default:
            break;
        }
        FStack.pop_back();
    }

    void Word(const TRtfToken& AWord)
    {
        if (Skipping())
            return;
        TRtfGroupState& group = FStack.back();
        if (group.Kind == TRtfGroupKind::Date) {
            // As written: the words of the group, without the first backslash.
            if (!FDate.empty())
                FDate += '\\';
            FDate += AWord.Spelling;
            return;
        }
        if (group.Leading && !Frozen() && Decide(group, AWord))
            return;
        if (AWord.Name == "uc") {
            if (AWord.HasParam && AWord.Param >= 0 && !Frozen())
                group.Fallbacks = AWord.Param;
            return;
        }
        if (group.Value >= 0) {
            TRtfTextValue& value = FValues[static_cast<std::size_t>(group.Value)];
            if (AWord.Name == "u" && AWord.HasParam) {
                value.Unicode(AWord.Param);
                FFallback.Start(group.Fallbacks);
            } else if (const char32_t c = RtfWordChar(AWord.Name)) {
                value.Char(c);
            }
            return;
        }
        if (Depth() == 1)
            DocumentWord(AWord);
    }

    void Text(const TRtfToken& AToken)
    {
        TextSeen();
        const TRtfGroupState& group = FStack.back();
        if (Skipping() || group.Kind == TRtfGroupKind::Date || group.Value < 0)
            return;
        TRtfTextValue& value = FValues[static_cast<std::size_t>(group.Value)];
        switch (AToken.Kind) {
        case TRtfTokenKind::Byte:
            value.Raw(AToken.Char, RawCodePage());
            break;
        case TRtfTokenKind::Hex:
            value.Byte(AToken.Char, FCodePage);
            break;
        case TRtfTokenKind::DoubleByte:
            value.DoubleByte(AToken.Char, AToken.Trail, RawCodePage());
            break;
        case TRtfTokenKind::Symbol:
            if (const char32_t c = RtfSymbolChar(AToken.Char))
                value.Char(c);
            break;
        default:
            break;
        }
    }

    // Text or an inner group ends the control words that may name a
    // group's destination; a group marked \* that named none is skipped.
    void TextSeen()
    {
        if (!Frozen())
            LeadingEnds(FStack.back());
    }

    static void LeadingEnds(TRtfGroupState& AGroup)
    {
        if (!AGroup.Leading)
            return;
        AGroup.Leading = false;
        if (AGroup.Marked)
            AGroup.Kind = TRtfGroupKind::Skipped;
    }

    // Whether AWord, one of the group's leading control words, names what
    // the group is: a property's, the information group, \upr and its
    // \*\ud. \uc and words that name nothing do not hide a keyword after
    // them; in a group marked \* any other word makes it one to skip.
    bool Decide(TRtfGroupState& AGroup, const TRtfToken& AWord)
    {
        const std::string_view name = AWord.Name;
        if (MayNameDestination(name)) {
            if (name == "uc")
                return false;
            if (name == "rtf") {
                // The document's own group is no property's.
                AGroup.Leading = false;
                return false;
            }
            if (DecideByName(AGroup, AWord))
                return true;
        }
        if (AGroup.Marked) {
            AGroup.Kind = TRtfGroupKind::Skipped;
            AGroup.Leading = false;
            return true;
        }
        return false;
    }

    bool DecideByName(TRtfGroupState& AGroup, const TRtfToken& AWord)
    {
        const std::string_view name = AWord.Name;
        const bool inValue = AGroup.Value >= 0;
        if (ReadsValues()) {
            if (const std::int8_t property = FindRtfProperty(name); property >= 0) {
                StartProperty(AGroup, property, AWord);
                return true;
            }
            if (AGroup.Marked && name == "ud" && !inValue) {
                AGroup.Kind = TRtfGroupKind::Unicode;
                AGroup.InUd = true;
                AGroup.Leading = false;
                return true;
            }
            if (!AGroup.Marked && name == "upr" && !inValue) {
                AGroup.Kind = TRtfGroupKind::Twins;
                AGroup.Leading = false;
                if (AGroup.Upr == 0)
                    AGroup.Upr = static_cast<std::uint16_t>(FStack.size());
                return true;
            }
        }
        if (!AGroup.Marked && name == "info" &&
            (FPhase == TRtfPhase::BeforeDoubleClose || FPhase == TRtfPhase::AfterDoubleClose)) {
            StartInformationGroup(AGroup);
            return true;
        }
        return false;
    }

    void StartProperty(TRtfGroupState& AGroup, std::int8_t AProperty, const TRtfToken& AWord)
    {
        AGroup.Leading = false;
        if (FValues.size() >= kMaxRtfValueNesting) {
            AGroup.Kind = TRtfGroupKind::Skipped;
            return;
        }
        AGroup.Property = AProperty;
        switch (kRtfProperties[AProperty].Kind) {
        case TRtfPropertyKind::Text:
            FValues.emplace_back(FDecoders);
            AGroup.Kind = TRtfGroupKind::Text;
            AGroup.Value = static_cast<std::int8_t>(FValues.size() - 1);
            break;
        case TRtfPropertyKind::Date:
            FDate.clear();
            AGroup.Kind = TRtfGroupKind::Date;
            AGroup.Value = -1;
            break;
        case TRtfPropertyKind::Number:
        case TRtfPropertyKind::Minutes:
            // The number is the keyword's; nothing else in the group counts.
            if (AWord.HasParam && AWord.Param >= 0 && Takes(AGroup)) {
                FFound[AProperty].Given = true;
                FFound[AProperty].Number = kRtfProperties[AProperty].Kind == TRtfPropertyKind::Minutes
                                               ? MinutesToSeconds(AWord.Param)
                                               : AWord.Param;
            }
            AGroup.Kind = TRtfGroupKind::Skipped;
            break;
        }
    }

    // What came before the information group counts no more.
    void StartInformationGroup(TRtfGroupState& AGroup)
    {
        EndValues(false);
        ForgetFound();
        AGroup.Kind = TRtfGroupKind::Info;
        AGroup.Leading = false;
        AGroup.Value = -1;
        AGroup.Upr = 0;
        AGroup.InUd = false;
        FPhase = TRtfPhase::Info;
    }

    // Ends the values of the groups open, innermost first, giving them
    // (AGive) or not; their groups read no text after that.
    void EndValues(bool AGive)
    {
        for (auto group = FStack.rbegin(); group != FStack.rend(); ++group) {
            if (group->Kind == TRtfGroupKind::Text) {
                if (AGive)
                    Give(*group, FValues.back().Finish());
                FValues.pop_back();
                group->Kind = TRtfGroupKind::Plain;
            } else if (group->Kind == TRtfGroupKind::Date) {
                if (AGive)
                    Give(*group, std::move(FDate));
                group->Kind = TRtfGroupKind::Plain;
            }
            group->Value = -1;
        }
    }

    void ForgetFound()
    {
        for (TRtfFound& found : FFound)
            found.Given = false;
    }

    void Give(const TRtfGroupState& AGroup, std::string AText)
    {
        if (AText.empty() || !Takes(AGroup))
            return;
        FFound[AGroup.Property].Given = true;
        FFound[AGroup.Property].Text = std::move(AText);
    }

    // Whether the group's property is taken: inside an \upr group not when
    // its Unicode form gave one.
    bool Takes(const TRtfGroupState& AGroup)
    {
        if (AGroup.Upr == 0)
            return true;
        const std::uint32_t bit = 1u << AGroup.Property;
        TRtfGroupState& twins = FStack[AGroup.Upr - 1u];
        if (AGroup.InUd) {
            twins.UnicodeSet |= bit;
            return true;
        }
        return (twins.UnicodeSet & bit) == 0;
    }

    // The document's code page, from the outermost group, where the last of
    // its keywords counts, as LibreOffice reads them (an \ansicpg after \mac
    // wins, one before it does not).
    void DocumentWord(const TRtfToken& AWord)
    {
        for (const auto& charset : kRtfCharsets)
            if (AWord.Name == charset.Name)
                FCodePage = charset.CodePage;
        if (AWord.Name == "ansicpg" && AWord.HasParam)
            FCodePage = AWord.Param;
        FTokens.SetCodePage(RawCodePage());
    }

    std::int32_t RawCodePage() const { return FRawCodePage != 0 ? FRawCodePage : FCodePage; }
    bool ReadsValues() const { return FPhase == TRtfPhase::BeforeDoubleClose || FPhase == TRtfPhase::Info; }
    bool Frozen() const { return FDeeper > 0; }
    std::size_t Depth() const { return FStack.size() - 1 + FDeeper; }

    // Nothing in the group counts but its braces.
    bool Skipping() const
    {
        const TRtfGroupKind kind = FStack.back().Kind;
        return kind == TRtfGroupKind::Skipped || (Frozen() && kind == TRtfGroupKind::Date);
    }

    // No value takes the text here: raw bytes may be passed over unread.
    bool TextGoesNowhere() const { return Skipping() || FStack.back().Value < 0; }

    TRtfTokenizer FTokens;
    std::int32_t FRawCodePage;
    std::int32_t FCodePage = 1252;
    TRtfPhase FPhase = TRtfPhase::BeforeDoubleClose;
    std::vector<TRtfGroupState> FStack; // [0]: outside every group
    std::size_t FDeeper = 0;            // groups past kMaxRtfGroupStates
    TRtfDecoders FDecoders;
    std::vector<TRtfTextValue> FValues; // the text values open, outermost first
    std::string FDate;                  // the date group open
    TRtfFallback FFallback;
    std::array<TRtfFound, std::size(kRtfProperties)> FFound;
};

} // namespace

void ReadRtfProperties(std::string_view AText, std::int32_t ARawCodePage, TDocumentInfo& AInfo)
{
    TRtfPropertyReader(AText, ARawCodePage, AInfo.Stop).Read(AInfo);
}
