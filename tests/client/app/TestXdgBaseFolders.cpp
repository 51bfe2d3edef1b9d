// The XDG folder lists as the program leaves them for itself and the programs it starts: relative
// entries go, every other entry stays as its bytes were, whatever their encoding.
#include "app/XdgBaseFolders.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Puts a variable back as it was when the test began.
class SavedVariable
{
public:
    explicit SavedVariable(const char* name)
        : name(name)
        , value(qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt)
    {
    }
    ~SavedVariable()
    {
        if (value) {
            qputenv(name, *value);
        } else {
            qunsetenv(name);
        }
    }

private:
    const char* name;
    std::optional<QByteArray> value;
};

std::optional<QByteArray> variable(const char* name)
{
    return qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt;
}

} // namespace

TEST(XdgBaseFolders, FolderListsLoseTheirRelativeEntriesAndKeepTheRestByteForByte)
{
    // A folder named in Latin-1, as an older system may have it: no UTF-8 text.
    const QByteArray latin1 = "/srv/d\xe9j\xe0";
    const SavedVariable dataFolders("XDG_DATA_DIRS");
    const SavedVariable configFolders("XDG_CONFIG_DIRS");
    struct Case
    {
        const char* name;
        const char* variable;
        QByteArray value;
        std::optional<QByteArray> expected;
    };
    const Case cases[] = {
        { "a relative entry goes, a Latin-1 one stays", "XDG_DATA_DIRS", "share:" + latin1 + ":/usr/share",
            latin1 + ":/usr/share" },
        { "the same in the configuration list", "XDG_CONFIG_DIRS", latin1 + ":etc/xdg:/etc/xdg", latin1 + ":/etc/xdg" },
        { "absolute entries only stay as they are", "XDG_DATA_DIRS", latin1 + ":/usr/share", latin1 + ":/usr/share" },
        { "empty entries are no folders", "XDG_DATA_DIRS", "::/usr/share:", QByteArray("/usr/share") },
        { "relative entries only: the list goes", "XDG_CONFIG_DIRS", "etc/xdg:xdg", std::nullopt },
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        qputenv(row.variable, row.value);
        XdgBaseFolders::ignoreRelativePaths();
        EXPECT_EQ(variable(row.variable), row.expected);
    }
}
