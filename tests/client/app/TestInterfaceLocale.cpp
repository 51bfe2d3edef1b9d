/*
 * Tests InterfaceLocale in two parts. installTranslator picks the catalogue for the locale's
 * language, falls back to the plain catalogue when the language has none, and returns null and
 * installs nothing when neither exists. Each parameter row names the catalogue, the locale, the
 * file expected to load, and a context and source text with the text expected after loading.
 * layoutDirectionFor is checked against every language value, with exactly eleven right-to-left.
 */
#include "app/InterfaceLocale.h"

#include <QCoreApplication>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

struct CatalogueCase
{
    const char* name;
    QString catalogue;
    QLocale locale;
    QString loadedFile; // empty: nothing installed
    const char* context;
    const char* source;
    QString shown;
};

class InterfaceLocaleCatalogueTest : public ::testing::TestWithParam<CatalogueCase>
{
};

// A language with a catalogue gets it; any other falls back to the plain catalogue, which holds the
// English texts (with the misspellings of the source texts mended).
TEST_P(InterfaceLocaleCatalogueTest, LoadsTheLanguagesCatalogueOrTheEnglishFallback)
{
    const CatalogueCase& row = GetParam();
    // The returned translator is parented to qApp, and its file path shows which catalogue was
    // chosen.
    QTranslator* translator = InterfaceLocale::installTranslator(qApp, row.catalogue, row.locale);
    if (row.loadedFile.isEmpty()) {
        EXPECT_EQ(translator, nullptr);
        // A failed load must leave no QTranslator child on the application.
        EXPECT_TRUE(qApp->findChildren<QTranslator*>().isEmpty());
    } else {
        ASSERT_NE(translator, nullptr);
        EXPECT_EQ(translator->filePath(), row.loadedFile);
        EXPECT_EQ(translator->parent(), qApp);
    }
    EXPECT_EQ(QCoreApplication::translate(row.context, row.source), row.shown);

    // Removing and deleting the translator here leaves the next row with none installed; otherwise
    // the check for no children and the translated text would see this row's catalogue.
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

const QString englishRenew = QStringLiteral("RENEW SUBSCRIPTION");
const QString englishInvalid = QStringLiteral("There is no active VPN configuration");

// The source text keeps its misspelling "SUSBCRIPTION". German and Hebrew have no catalogue of
// their own, so they load the plain ":/vpnclient.qm" and show the mended English text.
INSTANTIATE_TEST_SUITE_P(Catalogues, InterfaceLocaleCatalogueTest,
    ::testing::Values(CatalogueCase { "english", QStringLiteral("vpnclient"), QLocale(QStringLiteral("en_US")),
                          QStringLiteral(":/vpnclient_en.qm"), "View", "RENEW SUSBCRIPTION", englishRenew },
        CatalogueCase { "russian", QStringLiteral("vpnclient"), QLocale(QStringLiteral("ru_RU")),
            QStringLiteral(":/vpnclient_ru.qm"), "View", "RENEW SUSBCRIPTION", QStringLiteral("ПРОДЛИТЬ ПОДПИСКУ") },
        CatalogueCase { "german", QStringLiteral("vpnclient"), QLocale(QStringLiteral("de_DE")),
            QStringLiteral(":/vpnclient.qm"), "View", "RENEW SUSBCRIPTION", englishRenew },
        CatalogueCase { "hebrew", QStringLiteral("vpnclient"), QLocale(QStringLiteral("he_IL")),
            QStringLiteral(":/vpnclient.qm"), "View", "RENEW SUSBCRIPTION", englishRenew },
        CatalogueCase { "library_russian", QStringLiteral("vpnlibrary"), QLocale(QStringLiteral("ru_RU")),
            QStringLiteral(":/vpnlibrary_ru.qm"), "DaemonEndpoint", "Configuration is invalid",
            QStringLiteral("Нет выбранной VPN конфигурации") },
        CatalogueCase { "library_german", QStringLiteral("vpnlibrary"), QLocale(QStringLiteral("de_DE")),
            QStringLiteral(":/vpnlibrary.qm"), "DaemonEndpoint", "Configuration is invalid", englishInvalid },
        // Without any catalogue nothing is installed and the source texts show.
        CatalogueCase { "no_catalogue", QStringLiteral("vpnmissing"), QLocale(QStringLiteral("ru_RU")), QString(),
            "View", "RENEW SUSBCRIPTION", QStringLiteral("RENEW SUSBCRIPTION") }),
    [](const ::testing::TestParamInfo<CatalogueCase>& row) { return std::string(row.param.name); });

TEST(InterfaceLocaleTest, ElevenLanguagesReadFromTheRight)
{
    const QList<QLocale::Language> rightToLeft { QLocale::Arabic, QLocale::Aramaic, QLocale::Divehi, QLocale::Hausa,
        QLocale::Hebrew, QLocale::Kashmiri, QLocale::Kurdish, QLocale::Pashto, QLocale::Persian, QLocale::Urdu,
        QLocale::Yiddish };
    // Every enum value from AnyLanguage through LastLanguage is checked, so any language outside
    // the list must give LeftToRight.
    for (int value = QLocale::AnyLanguage; value <= QLocale::LastLanguage; ++value) {
        const auto language = static_cast<QLocale::Language>(value);
        EXPECT_EQ(InterfaceLocale::layoutDirectionFor(language),
            rightToLeft.contains(language) ? Qt::RightToLeft : Qt::LeftToRight)
            << qPrintable(QLocale::languageToString(language));
    }
}

} // namespace
