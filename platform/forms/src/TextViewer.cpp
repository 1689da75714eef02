#include "torve/forms/TextViewer.h"

#include <fstream>
#include <iterator>

#include "torve/forms/Keys.h"

namespace torve::forms {

TextViewer::TextViewer(const std::string& caption) : Form("TextViewer") {
  SetCaption(caption);
  Move(0, 0, 9450, 7050);
  txtReport.SetLocked(true);
  txtReport.SetAccessibleName(caption);
  txtReport.SetFont({"Courier New", 9, false});
  OnResize.Bind([this] { Fill(); });
  mnuExit.OnClick.Bind([this] { Unload(); });
  txtReport.OnKeyDown.Bind([this](int& code, int shiftState) {
    const bool closeKey = code == key::Escape || (code == 'W' && shiftState == shift::Ctrl);
    if (closeKey) Unload();
  });
  Fill();
}

void TextViewer::Fill() {
  txtReport.Move(0, 0, ScaleWidth(), ScaleHeight());
}

bool TextViewer::LoadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::erase(text, '\r');
  txtReport.SetText(text);
  txtReport.SetSelStart(0);
  return true;
}

}  // namespace torve::forms
