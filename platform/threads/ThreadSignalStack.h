#pragma once
// Every thread the program starts calls InstallThreadSignalStack first thing.
// A crash handler runs on the alternate signal stack of the thread that
// crashed; a thread without one cannot run it after overflowing its own stack,
// and the kernel then ends the process without a report.

// Gives the calling thread an alternate signal stack of at least
// kThreadSignalStackSize bytes, with a guard page below it, unless it already
// has one that large. Kept until the thread ends, when the previous one is put
// back. False when none could be set up (the thread runs on without one).
bool InstallThreadSignalStack();

// Room for the crash handler's unwinder, and for sanitizer-instrumented frames.
constexpr unsigned long kThreadSignalStackSize = 256 * 1024;
