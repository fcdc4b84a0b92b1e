// The host's own logs. Their LF functions are declared in kr7lib.h.
#pragma once

bool IsOpenLog(int handle);
