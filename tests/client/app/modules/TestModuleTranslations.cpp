// The modules' texts in the shipped catalogues: Russian, English, and the plain fallback.
#include "ModuleFixture.h"
#include "app/modules/FeaturesModule.h"
#include "app/modules/VPNStatisticsModule.h"

#include <QCoreApplication>
#include <QTranslator>

namespace {

class ModuleTranslationsTest : public ModuleFixture
{
protected:
    void load(const QString& catalogue)
    {
        ASSERT_TRUE(translator.load(catalogue));
        QCoreApplication::installTranslator(&translator);
    }

    void TearDown() override { QCoreApplication::removeTranslator(&translator); }

    QTranslator translator;
};

TEST_F(ModuleTranslationsTest, Russian)
{
    load(QStringLiteral(":/vpnclient_ru.qm"));
    // formatTime takes seconds, so 61 * 60 = 3660 s is one hour and one minute, and the Russian
    // catalogue renders it with its own abbreviated units.
    EXPECT_EQ(VPNStatisticsModule::formatTime(61 * 60), QStringLiteral("1 ч 1 мин"));
    FeaturesModule features(nullptr, settings.get());
    EXPECT_TRUE(features.getInfoScreenText().startsWith(QStringLiteral("Версия 2.21.0\n")));
    EXPECT_EQ(features.getHtmlLinksDuringRegistration(),
        QStringLiteral("Регистрируясь, вы принимаете <a href=\"https://lumatrel.com/tos\">Условия использования</a> и "
                       "<a href=\"https://lumatrel.com/privacy\">Политику конфиденциальности</a>"));
}

TEST_F(ModuleTranslationsTest, EnglishAndTheFallbackCarryTheVersionAndTheSiteAddresses)
{
    // The English catalogue and the fallback catalogue are both expected to give the same text, so
    // either one may be the one the app loads.
    for (const QString& catalogue : { QStringLiteral(":/vpnclient_en.qm"), QStringLiteral(":/vpnclient.qm") }) {
        SCOPED_TRACE(qPrintable(catalogue));
        load(catalogue);
        FeaturesModule features(nullptr, settings.get());
        EXPECT_EQ(
            features.getInfoScreenText(), QStringLiteral("Version 2.21.0\nPrivate and secure access to the internet"));
        EXPECT_EQ(features.getHtmlLinksDuringRegistration(),
            QStringLiteral("By registering, you agree to our <a href=\"https://lumatrel.com/tos\">Terms of Service</a> "
                           "and <a href=\"https://lumatrel.com/privacy\">Privacy Policy</a>"));
        EXPECT_EQ(VPNStatisticsModule::formatTime(2 * 60 * 60), QStringLiteral("2 hours"));
        // Qt searches the most recently installed translator first. Removing it on each pass
        // leaves the next catalogue installed alone, so the assertions test one catalogue at a
        // time. TearDown then removes it once more.
        QCoreApplication::removeTranslator(&translator);
    }
}

} // namespace
