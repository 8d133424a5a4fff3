#pragma once
// The Win32 names, in the public header a host includes too.
#include <orvocss/win32_api.h>
