#pragma once
// Errors that the game's own code does not handle.
#include "runtime/error.h"

namespace ModMain {

// Inside a catch block: the error being handled as the run-time library reports it. Errors
// that are not run-time errors become Out of memory (7) or Internal error (51).
rt::RuntimeError CurrentRuntimeError();

// An error no handler took: a message box reports its description and number, then the
// program ends.
[[noreturn]] void EndProgram(const rt::RuntimeError& error);

}  // namespace ModMain
