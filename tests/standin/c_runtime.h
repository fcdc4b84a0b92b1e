// Included ahead of every source on the test bench. It sends the C runtime's allocations and its
// fopen to the stand-in, which can make them fail, and knows text mode and backslashes.
#pragma once

#pragma redefine_extname malloc StandIn_malloc
#pragma redefine_extname calloc StandIn_calloc
#pragma redefine_extname free StandIn_free
#pragma redefine_extname fopen StandIn_fopen
