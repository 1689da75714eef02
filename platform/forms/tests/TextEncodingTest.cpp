// Text crosses into the controls as Windows-1252 bytes and comes back byte for byte, whether set
// from code, typed through the harness or typed as desktop key events.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <functional>
#include <string>

#include "torve/forms/Form.h"
#include "torve/forms/Grid.h"
#include "torve/forms/Keys.h"
#include "torve/forms/Label.h"
#include "torve/forms/ListBox.h"
#include "torve/forms/TextBox.h"
#include "torve/forms/testing/Harness.h"

namespace torve::forms {
namespace {

using testing::TestEnvironment;

class TextForm : public Form {
 public:
  TextForm() : Form("TextForm") { Text1.Move(0, 0, 2000, 300); }
  TextBox Text1{*this, "Text1"};
  Grid Grid1{*this, "Grid1"};
  ListBox List1{*this, "List1"};
  Label Label1{*this, "Label1"};
};

// The desktop widget of `form` of type W (the test looks behind the layer on purpose).
template <typename W>
W* DesktopWidget(const std::string& objectOf) {
  for (QWidget* widget : QApplication::allWidgets()) {
    auto* typed = qobject_cast<W*>(widget);
    if (typed != nullptr && typed->window()->windowTitle() == QString::fromStdString(objectOf)) {
      return typed;
    }
  }
  return nullptr;
}

TEST(TextEncoding, ControlsKeepWindows1252BytesAndShowTheirCharacters) {
  struct Case {
    const char* name;
    std::function<std::string(TextForm&, const std::string&)> roundTrip;
  };
  const Case cases[] = {
      {"text box",
       [](TextForm& f, const std::string& s) {
         f.Text1.SetText(s);
         return f.Text1.Text();
       }},
      {"grid",
       [](TextForm& f, const std::string& s) {
         f.Grid1.SetTextMatrix(1, 1, s);
         return f.Grid1.TextMatrix(1, 1);
       }},
      {"list",
       [](TextForm& f, const std::string& s) {
         f.List1.AddItem(s);
         return f.List1.List(0);
       }},
      {"label",
       [](TextForm& f, const std::string& s) {
         f.Label1.SetCaption(s);
         return f.Label1.Caption();
       }},
      {"caption",
       [](TextForm& f, const std::string& s) {
         f.SetCaption(s);
         return f.Caption();
       }},
  };
  for (const std::string& text : {std::string("\xB0"
                                              "C"),
                                  std::string("\xB5"), std::string("\x80 5")}) {
    for (const Case& c : cases) {
      TestEnvironment env;
      TextForm form;
      EXPECT_EQ(c.roundTrip(form, text), text) << c.name;
    }
  }
  TestEnvironment env;
  TextForm form;
  form.Grid1.SetTextMatrix(1, 1,
                           "\xB0"
                           "C");
  QTableView* view = DesktopWidget<QTableView>("TextForm");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->model()->data(view->model()->index(1, 1)).toString(), QString::fromUtf8("°C"));
}

TEST(TextEncoding, TypingEditsByteByByteInTheHarnessAndFromDesktopKeys) {
  TestEnvironment env;
  TextForm form;
  form.Show();
  testing::Type(form.Text1,
                "\xB0"
                "C");
  testing::Key(form, key::End);
  testing::Key(form, key::Back);
  EXPECT_EQ(form.Text1.Text(), "\xB0");
  testing::Type(form, "\xB5");
  EXPECT_EQ(form.Text1.Text(), "\xB0\xB5");
  EXPECT_EQ(form.Text1.SelStart(), 2);

  form.Text1.SetText("");
  int lastKeyPress = 0;
  form.Text1.OnKeyPress.Bind([&](int& code) { lastKeyPress = code; });
  QLineEdit* edit = DesktopWidget<QLineEdit>("TextForm");
  ASSERT_NE(edit, nullptr);
  for (const auto& [key, text] :
       {std::pair{Qt::Key_degree, QString::fromUtf8("°")}, std::pair{Qt::Key_C, QString("C")},
        std::pair{Qt::Key_mu, QString::fromUtf8("µ")}}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(edit, &press);
  }
  EXPECT_EQ(lastKeyPress, 0xB5);
  EXPECT_EQ(form.Text1.Text(),
            "\xB0"
            "C\xB5");
  form.Text1.SetSelStart(1);
  form.Text1.SetSelLength(1);
  EXPECT_EQ(form.Text1.SelText(), "C");
  form.Text1.SetSelText("F");
  EXPECT_EQ(form.Text1.Text(),
            "\xB0"
            "F\xB5");
}

}  // namespace
}  // namespace torve::forms
