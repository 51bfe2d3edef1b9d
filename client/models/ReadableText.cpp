#include "ReadableText.h"

#include <LumatrelBuildSettings.h>

namespace {

int const shortMaxLength = LUMATREL_SHORT_TEXT_MAX_LENGTH;
int const longMaxLength = LUMATREL_LONG_TEXT_MAX_LENGTH;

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
    int kept = maxLength - 1;
    // Never keep half of a character that takes two UTF-16 units.
    if (text.at(kept - 1).isHighSurrogate()) {
        --kept;
    }
    return text.left(kept) + QChar(0x2026);
}

std::string ReadableText::cut(std::string const& text, int maxLength)
{
    // A UTF-8 text has no more characters than bytes: most texts need no conversion.
    if (text.size() <= static_cast<std::size_t>(maxLength)) {
        return text;
    }
    return cut(QString::fromStdString(text), maxLength).toStdString();
}
