// A handler's verdict on one call: pass it along the walk or end the walk here.
#pragma once

enum class OpenVPNHandlerResult : int
{
    Continue = 0,
    Stop = 1, // any other value continues
};
