/*
 * Holds the single installed hooks pointer: outputHooks returns whatever installOutputHooks last
 * stored, and nullptr before any install.
 */
#include "tarnwick/engine/OutputHooks.h"

namespace tarnwick::engine {

namespace {
OutputHooks* g_hooks = nullptr;
}

void installOutputHooks(OutputHooks* hooks) { g_hooks = hooks; }
OutputHooks* outputHooks() { return g_hooks; }

}  // namespace tarnwick::engine
