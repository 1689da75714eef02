// A program that stands, in tests, for a program another one started: it runs, whatever its
// arguments, until a signal ends it.

#include <unistd.h>

int main() {
  for (;;) ::pause();
}
