#pragma once

#include <QString>

// One button of a refused connect: its caption, and "close" or an address to open.
struct ConnectResponseErrorAction
{
    QString title;
    QString action;
};
