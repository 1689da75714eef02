#pragma once
// A read-only text window: it shows a text file (a run's report) in a multi-line box that fills
// the window and follows its size; the text can be read, scrolled and selected, not changed.
// File > Exit closes it, and so do Esc and Ctrl+W.

#include <filesystem>
#include <string>

#include "torve/forms/Form.h"
#include "torve/forms/Menu.h"
#include "torve/forms/TextBox.h"

namespace torve::forms {

class TextViewer : public Form {
 public:
  explicit TextViewer(const std::string& caption);

  // Shows the file's text (Windows-1252; CRLF or LF lines). Returns false, showing nothing, when
  // the file cannot be read.
  bool LoadFile(const std::filesystem::path& file);

  TextBox txtReport{*this, "txtReport", -1, true};
  Menu mnuFile{*this, "mnuFile", "&File"};
  Menu mnuExit{mnuFile, "mnuExit", "E&xit"};

 private:
  void Fill();
};

}  // namespace torve::forms
