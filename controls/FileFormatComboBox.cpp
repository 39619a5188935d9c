/*
 * Fills a combo box from one of three fixed tables chosen by the profile; an image entry reads
 * "EXT - description", a text entry is the bare extension. Extension reads the part before " - ",
 * and SetExtension finds the entry back from it. ApplyLanguage saves the extension, refills,
 * rewrites the descriptions for the language and then selects by the saved extension. This works
 * because the translations never touch the part before " - ". ffpCustom leaves the list empty.
 */
#include "controls/FileFormatComboBox.h"

#include "foundation/KelBasic.h"
#include "foundation/KelUnicode.h"

#include <array>

namespace {

constexpr std::array<const char*, 3> kImageDefaultEntries = {
    "JPG - JPEG-Image", "PNG - Portable Network Graphics", "BMP - Bitmap"};

constexpr std::array<const char*, 29> kImageEntries = {
    "JPG - JPEG-Image",
    "PNG - Portable Network Graphics",
    "BMP - Bitmap",
    "DIP - Bitmap",
    "GIF - Graphics Interchange Format",
    "TIF - Tagged Image File Format",
    "TIFF - Tagged Image File Format",
    "ICO - Windows Icon",
    "ICNS - MacOS Icon",
    "CUR - Windows Cursor",
    "PSD - Photoshop Document",
    "PDD - Photoshop Document",
    "JFIF - JPEG-Image",
    "JPEG - JPEG-Image",
    "JPE - JPEG-Image",
    "JIF - JPEG-Image",
    "MNG - Multiple Image Network Graphics",
    "JNG - JPEG Network Graphics",
    "PGM - Portable Gray Map",
    "PPM - Portable Pixel Map",
    "PAM - Portable Arbitrary Map",
    "PFM - Portable Float Map",
    "JP2 - JPEG2000",
    "J2K - JPEG2000",
    "J2C - JPEG2000",
    "JPX - JPEG2000",
    "JPC - JPEG2000",
    "DDS - DirectDraw Surface",
    "TGA - TrueVision Targa Image",
};

constexpr std::array<const char*, 3> kTextEntries = {"TXT", "LOG", "DAT"};

} // namespace

TFileFormatComboBox::TFileFormatComboBox(QWidget* AParent) : TCustomComboBox(AParent)
{
    FillItems();
}

void TFileFormatComboBox::FillItems()
{
    ClearItems();
    const auto add = [this](const auto& AEntries) {
        for (const char* entry : AEntries)
            AddItemText(entry);
    };
    // ffpCustom and any other value leave the list empty, and the check at the end then selects
    // nothing.
    switch (FProfile) {
    case ffpImgDefFromFile:
    case ffpImgDefNew:
        // A drop-down list lets only the entries be chosen; the text profiles below use csDropDown
        // so an extension can be typed.
        SetStyle(csDropDownList);
        add(kImageDefaultEntries);
        break;
    case ffpImgAllFromFile:
    case ffpImgAllNew:
        SetStyle(csDropDownList);
        // Shows 25 of the 29 entries before the list scrolls.
        SetDropDownCount(25);
        add(kImageEntries);
        break;
    case ffpTextDefFromFile:
    case ffpTextDefNew:
        SetStyle(csDropDown);
        add(kTextEntries);
        break;
    default:
        break;
    }
    // Selecting the first entry gives Extension a value right after a refill.
    if (ItemCount() > 0)
        SetItemIndex(0);
}

void TFileFormatComboBox::SetProfile(TFileFormatComboBoxProfile AValue)
{
    if (AValue == FProfile)
        return;
    FProfile = AValue;
    FillItems();
}

void TFileFormatComboBox::SetProfileIndex(std::int32_t AIndex)
{
    // Accepts 0 (ffpCustom) through 6 (ffpTextDefNew); there is no equality check, so even the
    // current profile refills and goes back to the first entry.
    if (AIndex < ffpCustom || AIndex > ffpTextDefNew)
        return;
    FProfile = static_cast<TFileFormatComboBoxProfile>(AIndex);
    FillItems();
}

std::string TFileFormatComboBox::Extension() const
{
    const std::string text = Text();
    const std::size_t dash = text.find(" - ");
    // "PNG - Portable Network Graphics" gives "PNG"; a typed " txt " with no dash gives "txt".
    return Trim(dash == std::string::npos ? std::string_view(text) : std::string_view(text).substr(0, dash));
}

void TFileFormatComboBox::SetExtension(std::string_view AExt)
{
    const std::string wanted = AsciiUpperCase(AExt);
    for (std::int32_t i = 0; i < ItemCount(); ++i) {
        // "jpg" becomes "JPG" and matches "JPG - JPEG-Image" because a blank follows; "JP" does
        // not, because 'G' follows it there.
        const std::string entry = AsciiUpperCase(ItemText(i));
        if (entry == wanted || (entry.size() > wanted.size() && entry.compare(0, wanted.size(), wanted) == 0 &&
                                entry[wanted.size()] == ' ')) {
            SetItemIndex(i);
            return;
        }
    }
    // In a list-only box an unknown extension leaves the current selection as it is.
    if (Style() != csDropDownList)
        SetText(AExt);
}

void TFileFormatComboBox::ApplyLanguage(std::int32_t ALanguage)
{
    // The stored option stays what the box shows after a switch.
    const std::string extension = Extension();
    // The refill brings back the untranslated texts, so one language's replacement never runs on
    // another's result; after 1 then 4, "JPEG-Image" is still there to find.
    FillItems();
    switch (ALanguage) {
    // Language 1 turns "JPG - JPEG-Image" into "JPG - JPEG-Bild"; numbers other than 1, 4 and 6
    // keep the tables' text.
    case 1: ReplaceInItems("-Image", "-Bild"); break;
    case 4: ReplaceInItems("JPEG-Image", "Imagen JPEG"); break;
    case 6: ReplaceInItems("JPEG-Image", "Image JPEG"); break;
    default: break;
    }
    SetExtension(extension);
}

void TFileFormatComboBox::ReplaceInItems(std::string_view AFind, std::string_view AReplace)
{
    // Index and text are read before SetItemText can change what the box shows.
    const std::int32_t i = ItemIndex();
    const std::string text = Text();
    for (std::int32_t n = 0; n < ItemCount(); ++n) {
        const std::string entry = ItemText(n);
        if (entry.find(AFind) != std::string::npos)
            SetItemText(n, StrReplaceAll(entry, AFind, AReplace));
    }
    // Only an editable box can hold a typed text that needs the same replacement.
    if (isEditable())
        SetText(StrReplaceAll(text, AFind, AReplace));
    // A typed text matches no entry; selecting none would erase it.
    if (i >= 0)
        SetItemIndex(i);
}
