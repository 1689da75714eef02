#pragma once
// Key codes, shift states and mouse buttons with the numbers key and mouse events carry (the
// virtual-key codes), so that handlers can compare them with the codes the screens name.

namespace torve::forms {

namespace key {
inline constexpr int Back = 8;
inline constexpr int Tab = 9;
inline constexpr int Return = 13;
inline constexpr int Shift = 16;
inline constexpr int Control = 17;
inline constexpr int Escape = 27;
inline constexpr int Space = 32;
inline constexpr int PageUp = 33;
inline constexpr int PageDown = 34;
inline constexpr int End = 35;
inline constexpr int Home = 36;
inline constexpr int Left = 37;
inline constexpr int Up = 38;
inline constexpr int Right = 39;
inline constexpr int Down = 40;
inline constexpr int Insert = 45;
inline constexpr int Delete = 46;
inline constexpr int F1 = 112;
}  // namespace key

// Shift states of key and mouse events (added together).
namespace shift {
inline constexpr int None = 0;
inline constexpr int Shift = 1;
inline constexpr int Ctrl = 2;
inline constexpr int Alt = 4;
}  // namespace shift

namespace mouse {
inline constexpr int Left = 1;
inline constexpr int Right = 2;
inline constexpr int Middle = 4;
}  // namespace mouse

// The key code of a typed character: letters give their upper-case code, other characters their
// own code.
inline int KeyCodeOf(char c) {
  if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
  return static_cast<unsigned char>(c);
}

}  // namespace torve::forms
