// PrtWrite.
#pragma once

// The pitch for PrtWrite's line-length check, whenever the printer does not tell its own.
void SetDocCpi(int charactersPerInch);
