#pragma once

#include <QString>
#include <string>

// Texts that the account service sends for people to read. A wrapped text item lays an unbroken word
// out in time that grows with the square of its length, so such a text is cut to a length a person
// reads before anything keeps or shows it; the cut text ends in an ellipsis and keeps whole characters
// as people see them (a flag, a letter with its accents). A text at or below its bound stays as it is,
// so a text cut once reads back unchanged.
class ReadableText
{
public:
    // Titles, names and button texts.
    static QString shortText(QString const& text);
    static std::string shortText(std::string const& text);
    // Messages and joined error texts.
    static QString longText(QString const& text);
    static std::string longText(std::string const& text);

private:
    static QString cut(QString const& text, int maxLength);
    static std::string cut(std::string const& text, int maxLength);
};
