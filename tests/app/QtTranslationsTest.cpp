// Qt's own texts (file, print and message dialogs, standard buttons) follow
// the program's language. The expected texts are those of Debian's
// qt6-translations-l10n 6.4.2 catalogues (qt_<locale>.qm), read once through
// a QTranslator and compared with the Russian save dialog on screen.
#include "app/StartUp.h"

#include "localization/ProgSprConsts.h"
#include "localization/SprConsts.h"
#include "localization/SprResGlobal.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPushButton>

#include <gtest/gtest.h>

TEST(QtTranslations, FollowTheProgramsLanguage)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFileInfo::exists(folder + QStringLiteral("/qt_de.qm")))
        GTEST_SKIP() << "Qt's translations (Debian package qt6-translations-l10n) are not installed";
    InstallProgramTexts();
    InstallQtTranslations();
    InstallQtTranslations(); // a second call chains nothing more

    struct TCase {
        std::int32_t Language;
        const char* Cancel;
        const char* LookIn;
        const char* SaveList; // the program's own text 770: its hook still runs
    };
    const TCase cases[] = {
        {1, "Abbrechen", "Suchen in:", "Liste speichern"},
        {7, "Отмена", "Перейти к:", "Сохранить список"},
        {10, "キャンセル", "アドレス:", "リストの保存"},
        {0, "Cancel", "Look in:", "Save List"},
        {5, "取消", "查找范围：", "保存列表"},
        // Serbian has no tables of its own here, and Qt none in the package.
        {11, "Cancel", "Look in:", "Save List"},
    };
    for (const TCase& c : cases) {
        SwitchLanguage(c.Language);
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString(), c.Cancel) << c.Language;
        EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:").toStdString(), c.LookIn) << c.Language;
        const QDialogButtonBox box(QDialogButtonBox::Cancel);
        EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')).toStdString(), c.Cancel)
            << c.Language;
        EXPECT_EQ(SprTable[770], c.SaveList) << c.Language;
    }
    SwitchLanguage(0);
}
