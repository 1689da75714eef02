// Two reads beyond the end of an array that the compiler's warnings must report wherever they are
// not turned off for a reason: this file is compiled only by the test of those warnings.
#include <cstring>

int ReadBeyondInts(int index) {
  int values[4] = {1, 2, 3, index};
  return values[5];
}

void CopyBeyondChars(char* out) {
  char name[8] = "torve";
  std::memcpy(out, name, 16);
}
