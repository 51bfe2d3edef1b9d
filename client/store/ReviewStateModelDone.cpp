/*
 * Done states carry no data, so any two compare equal.
 */
#include "ReviewStateModelDone.h"

bool operator==(ReviewStateModelDone const&, ReviewStateModelDone const&)
{
    return true;
}

bool operator!=(ReviewStateModelDone const&, ReviewStateModelDone const&)
{
    return false;
}
