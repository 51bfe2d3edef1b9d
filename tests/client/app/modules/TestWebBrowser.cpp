#include "LumatrelBuildSettings.h"
#include "UrlRecorder.h"
#include "app/modules/WebBrowser.h"

#include <gtest/gtest.h>

namespace {

TEST(WebBrowserTest, OnlyAbsoluteWebAddressesAreOpened)
{
    UrlRecorder browser;
    const struct
    {
        const char* address;
        bool opened;
    } rows[] = {
        { "https://example.invalid/page?x=1", true },
        { "http://example.invalid", true },
        { "HTTPS://Example.invalid/Upper", true },
        { "https://example.invalid/a b", true },
        { "file:///etc/passwd", false },
        { "/etc/passwd", false },
        { "example.invalid/page", false },
        { "ftp://example.invalid/file", false },
        { "javascript:alert(1)", false },
        { "data:text/html,<b>x</b>", false },
        { "mailto:user@example.invalid", false },
        { "lumatrel://open", false },
        { "qrc:/qml/Application/View.qml", false },
        { "https://", false },
        { "https:///path-without-host", false },
        { "not a url", false },
        { "", false },
        { "close", false },
    };
    for (const auto& row : rows) {
        const QString address = QString::fromUtf8(row.address);
        browser.opened.clear();
        EXPECT_EQ(WebBrowser::open(address), row.opened) << row.address;
        EXPECT_EQ(browser.opened.size(), row.opened ? 1 : 0) << row.address;
    }
}

TEST(WebBrowserTest, SitePagesLieBelowTheWebSite)
{
    EXPECT_EQ(WebBrowser::sitePage(), QStringLiteral(LUMATREL_WEB_SITE_URL));
    EXPECT_EQ(WebBrowser::sitePage(QStringLiteral("/recover")), QStringLiteral(LUMATREL_WEB_SITE_URL "/recover"));
    EXPECT_TRUE(WebBrowser::isWebAddress(WebBrowser::sitePage(QStringLiteral("/review"))));
}

} // namespace
