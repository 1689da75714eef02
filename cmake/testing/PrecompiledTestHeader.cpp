// The target built from this file carries the precompiled GoogleTest header that every test
// program reuses (cmake/TorveTest.cmake). It defines nothing of its own.
