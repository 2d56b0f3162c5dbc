#pragma once

// How a change in the UI reaches its end state; read at the call site
// (`Immediate::Yes`, `Animate::No`) rather than as a bare bool.

namespace huebook {

// A transition that jumps straight to its end (Yes) or plays out its tween (No).
enum class Immediate { No, Yes };

// A change that moves there over time (Yes) or lands at once (No).
enum class Animate { No, Yes };

}  // namespace huebook
