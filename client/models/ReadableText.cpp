#include "ReadableText.h"

#include <LumatrelBuildSettings.h>
#include <QTextBoundaryFinder>

namespace {

int const shortMaxLength = LUMATREL_SHORT_TEXT_MAX_LENGTH;
int const longMaxLength = LUMATREL_LONG_TEXT_MAX_LENGTH;

// The last place at or before limit where a character as people see it ends, so that a cut keeps no
// half of a flag and no letter without its accent. Whether a place is such a boundary depends only on
// the text before it and the code point after it, so only that much of the text is looked at, not all
// of a reply's 4 MiB.
int characterBoundaryAtOrBefore(QString const& text, int limit)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.left(limit + 2));
    finder.setPosition(limit);
    int const boundary = finder.isAtBoundary() ? limit : finder.toPreviousBoundary();
    if (boundary > 0) {
        return boundary;
    }
    // One character longer than the bound (a letter under a thousand combining marks) has no boundary
    // to cut at; the bound holds all the same, so it is cut between code points.
    return limit > 0 && text.at(limit - 1).isHighSurrogate() ? limit - 1 : limit;
}

} // namespace

QString ReadableText::shortText(QString const& text)
{
    return cut(text, shortMaxLength);
}

std::string ReadableText::shortText(std::string const& text)
{
    return cut(text, shortMaxLength);
}

QString ReadableText::longText(QString const& text)
{
    return cut(text, longMaxLength);
}

std::string ReadableText::longText(std::string const& text)
{
    return cut(text, longMaxLength);
}

QString ReadableText::cut(QString const& text, int maxLength)
{
    if (text.size() <= maxLength) {
        return text;
    }
    return text.left(characterBoundaryAtOrBefore(text, maxLength - 1)) + QChar(0x2026);
}

std::string ReadableText::cut(std::string const& text, int maxLength)
{
    // A UTF-8 text has no more characters than bytes: most texts need no conversion.
    if (text.size() <= static_cast<std::size_t>(maxLength)) {
        return text;
    }
    return cut(QString::fromStdString(text), maxLength).toStdString();
}
