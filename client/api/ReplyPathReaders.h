#pragma once

#include <QString>
#include <QVariant>
#include <string>

// Readers of a backend reply by a dotted path of keys ("settings.include.client.username"). A
// missing step gives an absent value; the type rules are fixed and never convert: a number is no
// text and 1 is no switch.

// The value at the path; absent when a step is missing or not an object.
QVariant getItem(QVariant const& root, QString const& path);
// The text at the path in UTF-8; empty for every value that is not a string.
std::string getStringItem(QVariant const& root, QString const& path);
// A boolean as it is, or a string that reads TRUE in any letter case; false for everything else.
bool getBoolItem(QVariant const& root, QString const& path);
