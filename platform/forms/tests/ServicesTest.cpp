#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPrinter>
#include <QStringList>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>

#include "TestFiles.h"
#include "torve/forms/DesktopServices.h"
#include "torve/forms/Label.h"
#include "torve/forms/QtDialogs.h"
#include "torve/forms/SysServices.h"
#include "torve/forms/testing/Harness.h"

namespace torve::forms {
namespace {

TEST(QtDialogs, ClosingABoxAnswersCancelWhereItHasOneElseItsFirstButton) {
  using ui::Answer;
  using ui::Buttons;
  const std::pair<Buttons, Answer> cases[] = {{Buttons::OK, Answer::OK},
                                              {Buttons::OKCancel, Answer::Cancel},
                                              {Buttons::YesNo, Answer::Yes},
                                              {Buttons::YesNoCancel, Answer::Cancel},
                                              {Buttons::RetryCancel, Answer::Cancel},
                                              {Buttons::AbortRetryIgnore, Answer::Abort}};
  for (const auto& [buttons, answer] : cases) {
    EXPECT_EQ(AnswerOnClose(buttons), answer) << static_cast<int>(buttons);
  }
}

TEST(SysLauncher, StartsFromAnArgumentListAndReportsTheExitStatus) {
  SysLauncher launcher;
  EXPECT_EQ(launcher.StartAndWait({"true"}, {}, WindowStyle::Normal), 0);
  EXPECT_EQ(launcher.StartAndWait({"false"}, {}, WindowStyle::Normal), 1);
  // An argument reaches the program as it stands: nothing interprets the ";".
  EXPECT_EQ(launcher.StartAndWait({"test", "a;false", "=", "a;false"}, {}, WindowStyle::Normal), 0);
  EXPECT_THROW(launcher.StartAndWait({"/nonexistent/torve1"}, {}, WindowStyle::Normal),
               std::runtime_error);
  EXPECT_THROW(launcher.Start({"/nonexistent/torve1"}, {}, WindowStyle::Normal),
               std::runtime_error);
}

TEST(SysInstanceLocks, OneHolderPerTitleUntilItsClaimEnds) {
  const torve::fs::testing::TempFolder temp;
  const auto folder = temp / "locks";
  SysInstanceLocks locks(folder);
  EXPECT_FALSE(locks.IsRunning("TORVE"));
  {
    auto claim = locks.TryClaim("TORVE");
    ASSERT_NE(claim, nullptr);
    EXPECT_TRUE(locks.IsRunning("TORVE"));
    EXPECT_EQ(locks.TryClaim("TORVE"), nullptr);
    EXPECT_FALSE(locks.IsRunning("TORVEON - PU01"));
  }
  EXPECT_FALSE(locks.IsRunning("TORVE"));
  std::filesystem::remove_all(folder);
}

TEST(SysInstanceLocks, ALockFolderThatCannotBeUsedIsAnErrorNotAnotherHolder) {
  const torve::fs::testing::TempFolder temp;
  temp.Put("locks", "a file where the lock folder goes");
  SysInstanceLocks locks(temp / "locks");
  EXPECT_THROW(locks.TryClaim("TORVE"), std::runtime_error);
}

TEST(QtPrinting, PrintsAFormIntoAPdfFile) {
  testing::TestEnvironment env;
  Form form("REPORT");
  Label label(form, "Label1");
  label.Move(150, 150, 3000, 300);
  label.SetCaption("TORVE");
  form.Show();
  const torve::fs::testing::TempFolder temp;
  const auto file = temp / "print.pdf";
  QPrinter printer;
  PrintToPdf(printer, file);
  QtPrinting(printer).PrintForm(form);
  std::ifstream in(file, std::ios::binary);
  std::string head(4, '\0');
  in.read(head.data(), 4);
  EXPECT_EQ(head, "%PDF");
}

// A print that fails leaves the printer usable: the next one goes where the printer now points,
// whether the first had no file to print into or one that could not be made.
TEST(QtPrinting, PrintsIntoAPdfFileAfterAFailedPrint) {
  testing::TestEnvironment env;
  Form form("REPORT");
  form.Show();
  const torve::fs::testing::TempFolder temp;
  const std::filesystem::path failingFiles[] = {"", temp / "no such folder" / "print.pdf"};
  for (const auto& failing : failingFiles) {
    QPrinter printer;
    PrintToPdf(printer, failing);
    QtPrinting printing(printer);
    EXPECT_THROW(printing.PrintForm(form), std::runtime_error) << failing;
    const auto file = temp / "print.pdf";
    PrintToPdf(printer, file);
    EXPECT_NO_THROW(printing.PrintForm(form)) << failing;
    std::ifstream in(file, std::ios::binary);
    std::string head(4, '\0');
    in.read(head.data(), 4);
    EXPECT_EQ(head, "%PDF") << failing;
    std::filesystem::remove(file);
  }
}

// A print that fails says which file it could not print into, and why.
TEST(QtPrinting, AFailedPrintNamesTheFileOrPrinterAndTheCause) {
  testing::TestEnvironment env;
  Form form("REPORT");
  form.Show();
  const torve::fs::testing::TempFolder temp;
  std::filesystem::create_directories(temp / "a folder");
  struct Case {
    std::function<void(QPrinter&)> aim;
    std::string said;
  };
  const Case cases[] = {
      {[&](QPrinter& p) { PrintToPdf(p, temp / "no such folder" / "print.pdf"); },
       "Cannot print to the file " + (temp / "no such folder" / "print.pdf").string() +
           ": No such file or directory"},
      {[&](QPrinter& p) { PrintToPdf(p, temp / "a folder"); },
       "Cannot print to the file " + (temp / "a folder").string() + ": Is a directory"},
  };
  for (const Case& c : cases) {
    QPrinter printer;
    c.aim(printer);
    QtPrinting printing(printer);
    try {
      printing.PrintForm(form);
      ADD_FAILURE() << c.said << ": printed";
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(std::string(error.what()), c.said);
    }
  }
}

TEST(QtPrinting, APrinterWithNowhereToPrintIsNoPrinter) {
  testing::TestEnvironment env;
  Form form("REPORT");
  form.Show();
  const torve::fs::testing::TempFolder temp;
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName("");
  QtPrinting printing(printer);
  EXPECT_FALSE(printing.HasPrinter());
  EXPECT_THROW(printing.PrintForm(form), std::runtime_error);
  PrintToPdf(printer, temp / "print.pdf");
  EXPECT_TRUE(printing.HasPrinter());
}

// The printer set-up changes settings and prints nothing: its button that keeps them says so.
TEST(QtDialogs, ThePrinterSetUpConfirmsWithOKNotPrint) {
  testing::EnsureApplication();
  QPrinter printer;
  QtDialogs dialogs(printer);
  QStringList buttons;
  QTimer::singleShot(0, [&buttons] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog == nullptr) return;
    for (const QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>()) {
      for (const QAbstractButton* button : box->buttons()) buttons << button->text();
    }
    dialog->close();
  });
  EXPECT_FALSE(dialogs.ShowPrinterSetup());  // closed: nothing confirmed
  EXPECT_TRUE(buttons.contains("OK")) << buttons.join(", ").toStdString();
  for (const QString& text : buttons) EXPECT_FALSE(text.contains("Print")) << text.toStdString();
}

// The input box selects a proposed text, so a key replaces it; a typed first character stays and
// the keys after it add to it.
TEST(QtDialogs, AnInputBoxKeepsTypedTextAndReplacesAProposedOne) {
  testing::EnsureApplication();
  QPrinter printer;
  QtDialogs dialogs(printer);
  const auto typeIntoTheBox = [](const QString& keys) {
    // Posted from a timer of its own, so that it runs after the box has set up its text.
    QTimer::singleShot(0, [keys] {
      QTimer::singleShot(0, [keys] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog == nullptr) return;
        auto* edit = dialog->findChild<QLineEdit*>();
        if (edit == nullptr) return;
        for (const QChar key : keys) {
          QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(key));
          QApplication::sendEvent(edit, &press);
        }
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(edit, &enter);
      });
    });
  };
  typeIntoTheBox("C101");
  EXPECT_EQ(dialogs.AskTypedText("Enter New Tag Name", "Wizard", "F"), "FC101");
  typeIntoTheBox("C101");
  EXPECT_EQ(dialogs.AskText("Enter New Tag Name", "Wizard", "FIC100"), "C101");
}

TEST(QtClipboard, KeepsTextUntilCleared) {
  testing::EnsureApplication();
  QtClipboard clipboard;
  clipboard.SetText("a\tb\rc");
  EXPECT_EQ(clipboard.Text(), "a\tb\rc");
  clipboard.Clear();
  EXPECT_EQ(clipboard.Text(), "");
}

}  // namespace
}  // namespace torve::forms
