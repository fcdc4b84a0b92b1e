// The guard sequence of the exports: executable test, port test, argument checks, connection. Each
// step answers 0 to go on, or the result with which the export must end.
#pragma once

#include <initializer_list>

// A refusal is traced as `name` + " not executable: ...". Without a name it leaves no line.
int TestExecutable(const char* name);
int RefuseAsNotExecutable(const char* name);

// A refusal is traced, with `prefix` ahead of the text if there is one.
int TestPort(const char* prefix = nullptr);

// Both flag tests.
int TestFlags(const char* name);

// ERR_BAD_ARGn for the first null pointer. The first of the list is argument number
// `firstArgument`.
int TestPointers(std::initializer_list<const void*> pointers, int firstArgument = 1);

// The length of a host's transfer.
int TestLength(unsigned int len);

// After 0, every way out of the export must pass KRLIB_Close.
int OpenConnection();

// The whole sequence, for an export whose only argument checks are its leading pointers.
int OpenGuarded(const char* name, std::initializer_list<const void*> pointers = {});
