// A loop body run as a function call of its own in WebAssembly.
//
// Node.js (V8) runs a WebAssembly function from a quick first compilation
// until the function has been busy for a while, and from the optimised
// compilation only at the calls after that: a loop over a whole axis in one
// call, such as the count of a histogram's bins, ran wholly in the first,
// several times slower (a fifth of a Rayleigh histogram's time). A pass made
// of chunks, each run through CallApart, runs optimised from its first
// chunks on. The call goes through a pointer that the linker's optimiser
// cannot follow, since that puts a function called from one place back
// into its caller. Elsewhere the body is simply run in place.
#pragma once

namespace glimbo::stats {

template <typename Body>
[[gnu::noinline]] void RunApart(const Body& body) {
  body();
}

template <typename Body>
inline void CallApart(const Body& body) {
#if defined(__EMSCRIPTEN__)
  void (*volatile apart)(const Body&) = RunApart<Body>;
  apart(body);
#else
  body();
#endif
}

}  // namespace glimbo::stats
