// The main log. Its LF functions are declared in kr7lib.h.
#pragma once

// The level given to the latest LFOpen.
int MainLogLevel();
