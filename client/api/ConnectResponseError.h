#pragma once

#include "ConnectResponseErrorAction.h"

#include <QList>
#include <QString>

// The account service's refusal of a connect: a title, a text for the user and its buttons.
struct ConnectResponseError
{
    QString title;
    QString message;
    QList<ConnectResponseErrorAction> actions;
};
