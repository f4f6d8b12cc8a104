#pragma once

namespace screenshots {

// The store and the engine on the simulated hardware with a manual clock, silent sources, no
// system devices and no plug-in module: made by the first state that needs them, kept to the end
// of the run.
void ensureBackends();

} // namespace screenshots
