// The target built from this file carries the precompiled standard library header that the
// libraries reuse (cmake/LibraryCompiles.cmake). It defines nothing of its own.
