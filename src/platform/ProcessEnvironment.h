#pragma once

// The environment this program runs with.
namespace ProcessEnvironment {
// When the program was started with any of the unsafe variables
// (UnsafeEnvironment), runs it again from the start without them, so that
// neither its own libraries nor the processes it starts ever act on them;
// one diagnostic line names each variable. Returns when there was nothing to
// remove, or when the program could not be run again: the variables are
// then unset here, before the toolkit and the engine start.
void dropUnsafeVariables(char** argv);
}
