# The environment of every build with Debian's Emscripten, sourced from the
# checkout's top by the scripts that build for WebAssembly:
# - its JavaScript optimiser finds its Node.js modules (acorn) only through
#   NODE_PATH;
# - its cache of system libraries is the package's own, built beforehand and
#   frozen (FROZEN_CACHE in /usr/share/emscripten/.emscripten): every user
#   reads it as it is, root or not, and emcc may fill no other.
export NODE_PATH=/usr/share/nodejs
