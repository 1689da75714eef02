/*
 * Gives the forms their desktop: printing, clipboard, sound, help, modal loops and the program's
 * end, through Qt and system calls. DesktopServices builds one object for each, puts pointers to
 * them in services_ and makes the scope from that; Run then enters the event loop. Printing holds
 * the most state: BeginDocument and EndDocument nest by depth_, PrintForm draws a form as a page
 * of the open document, and the outermost end finishes the job. A PrintForm outside a document
 * begins and finishes one by itself.
 */
#include "torve/forms/DesktopServices.h"

#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <utility>

#include "Widgets.h"
#include "WindowFrame.h"
#include "torve/forms/Dispatch.h"
#include "torve/forms/Form.h"
#include "torve/forms/QtClock.h"
#include "torve/forms/QtDialogs.h"
#include "torve/forms/SysServices.h"
#include "torve/sys/InstanceLock.h"
#include "torve/sys/Process.h"

namespace torve::forms {

namespace {

// A new printer that prints where `settings` does, with its page, copies and colours.
std::unique_ptr<QPrinter> PrinterLike(const QPrinter& settings) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(settings.outputFormat());
  if (settings.outputFormat() == QPrinter::PdfFormat) {
    printer->setOutputFileName(settings.outputFileName());
  } else {
    printer->setPrinterName(settings.printerName());
  }
  printer->setResolution(settings.resolution());
  printer->setPageLayout(settings.pageLayout());
  printer->setCopyCount(settings.copyCount());
  printer->setCollateCopies(settings.collateCopies());
  printer->setColorMode(settings.colorMode());
  printer->setDuplex(settings.duplex());
  printer->setPageOrder(settings.pageOrder());
  return printer;
}

// What could not be printed on, and why: for a file, the system's word on writing it; for a
// printer, whether this computer knows it.
std::string WhyNotPrinted(const QPrinter& printer) {
  if (printer.outputFormat() == QPrinter::PdfFormat) {
    const std::string file = printer.outputFileName().toStdString();
    std::string cause = "it could not be written";
    // Opening for append tests whether the file can be written without emptying what it already
    // holds.
    if (std::FILE* probe = std::fopen(file.c_str(), "ab")) {
      std::fclose(probe);
    } else {
      cause = std::strerror(errno);
    }
    return "Cannot print to the file " + file + ": " + cause;
  }
  const QString name = printer.printerName();
  const bool known = !QPrinterInfo::printerInfo(name).isNull();
  return "Cannot print on the printer " + name.toStdString() + ": " +
         (known ? "it did not take the page" : "this computer does not know it");
}

}  // namespace

bool QtPrinting::HasPrinter() const {
  // Printing to a file needs a file name, any other output a printer name; without it PrintForm
  // refuses to start.
  return printer_.outputFormat() == QPrinter::PdfFormat ? !printer_.outputFileName().isEmpty()
                                                        : !printer_.printerName().isEmpty();
}

QtPrinting::QtPrinting(QPrinter& printer) : printer_(printer) {}

QtPrinting::~QtPrinting() {
  // The painter is ended while job_, the device it paints on, still exists: members are destroyed
  // only after this body.
  if (painter_ && painter_->isActive()) painter_->end();
}

void QtPrinting::BeginDocument() {
  ++depth_;
}

std::optional<std::filesystem::path> QtPrinting::EndDocument() {
  if (depth_ > 0) --depth_;
  // An inner end only lowers the count; the pages stay in the job until the outermost one.
  if (depth_ > 0) return std::nullopt;
  return Finish();
}

std::optional<std::filesystem::path> QtPrinting::Finish() {
  failed_ = false;
  // The whole state moves into locals first, so the next document starts afresh even if a throw
  // leaves this function. The painter is declared after the job and so is destroyed before it.
  const std::unique_ptr<QPrinter> job = std::move(job_);
  const std::unique_ptr<QPainter> painter = std::move(painter_);
  const std::optional<std::filesystem::path> replaced = std::exchange(replacing_, std::nullopt);
  const std::vector<QImage> pages = std::exchange(pages_, {});
  // No page was drawn, or the painter never started: there is nothing to finish and no replaced
  // file to report.
  if (!painter || !painter->isActive()) return std::nullopt;
  // Collated copies: the whole document again after itself.
  for (int copy = 1; copy < repeats_; ++copy) {
    // The first copy was drawn as the forms came in, so only the others are made here: pages 1 and
    // 2 in three copies come out as 1 2, then 1 2 1 2.
    for (const QImage& page : pages) {
      if (!job->newPage()) throw std::runtime_error(WhyNotPrinted(*job));
      DrawPage(*painter, page);
    }
  }
  if (!painter->end()) throw std::runtime_error(WhyNotPrinted(*job));
  return replaced;
}

void QtPrinting::DrawPage(QPainter& painter, const QImage& image) {
  const QRect page = painter.viewport();
  QSize size = image.size();
  // The image fills the page as far as its proportions allow, from the top left corner: 800 by 600
  // on a page of 4000 by 6000 becomes 4000 by 3000.
  size.scale(page.size(), Qt::KeepAspectRatio);
  painter.drawImage(QRect(QPoint(0, 0), size), image);
}

void QtPrinting::PrintForm(const Form& form) {
  if (!HasPrinter()) throw std::runtime_error("no printer is set up");
  // A failed page ends its document: the pages after it are not printed.
  if (failed_) throw std::runtime_error(WhyNotPrinted(printer_));
  BeginDocument();
  try {
    const QImage image = form.Grab();
    // The first page opens the job and its painter; later pages of the same document only ask for
    // a new sheet.
    if (!painter_) {
      // The job has its own printer object, so setting its copy count to 1 below leaves the shared
      // settings as the user chose them.
      job_ = PrinterLike(printer_);
      if (job_->outputFormat() == QPrinter::PdfFormat) {
        const std::filesystem::path file = job_->outputFileName().toStdString();
        std::error_code error;
        // Checked before the painter begins, since beginning may create the file and it would then
        // seem to have been there already.
        if (std::filesystem::exists(file, error)) replacing_ = file;
      }
      // Exactly one party makes the copies asked for: the printer when it can, else (a file)
      // this document, which then asks its output for one.
      repeats_ = 1;
      if (!job_->supportsMultipleCopies()) {
        // With three copies asked for, repeats_ becomes 3 and the job itself is told 1; otherwise
        // the output would multiply them again.
        repeats_ = std::max(1, job_->copyCount());
        job_->setCopyCount(1);
      }
      collated_ = printer_.collateCopies();
      painter_ = std::make_unique<QPainter>();
      if (!painter_->begin(job_.get())) throw std::runtime_error(WhyNotPrinted(*job_));
    } else if (!job_->newPage()) {
      throw std::runtime_error(WhyNotPrinted(*job_));
    }
    DrawPage(*painter_, image);
    if (collated_) {
      // Images are kept only when Finish has to draw them again.
      if (repeats_ > 1) pages_.push_back(image);
    } else {
      // Uncollated copies: each page again right after itself.
      for (int copy = 1; copy < repeats_; ++copy) {
        if (!job_->newPage()) throw std::runtime_error(WhyNotPrinted(*job_));
        DrawPage(*painter_, image);
      }
    }
  } catch (const std::runtime_error&) {
    // Inside a caller's document the failure is remembered and the job stays for the outer
    // EndDocument, whose Finish clears the mark. A page printed on its own has no later end, so
    // its state is dropped here.
    if (depth_ > 1) {
      failed_ = true;
    } else {
      job_.reset();
      painter_.reset();
      replacing_.reset();
      pages_.clear();
    }
    --depth_;
    throw;
  }
  // Balances the BeginDocument above; at depth 1 this finishes the job at once.
  EndDocument();
}

// Changes the settings that later documents copy; one whose first page is already drawn keeps its
// own.
void PrintToPdf(QPrinter& printer, const std::filesystem::path& file) {
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(file.string()));
}

void QtClipboard::Clear() {
  QGuiApplication::clipboard()->clear();
}

void QtClipboard::SetText(const std::string& text) {
  QGuiApplication::clipboard()->setText(ToQ(text));
}

std::string QtClipboard::Text() const {
  return FromQ(QGuiApplication::clipboard()->text());
}

void QtClipboard::SetImage(const Picture& picture) {
  QGuiApplication::clipboard()->setImage(PictureAccess::Pixels(picture));
}

DesktopMedia::~DesktopMedia() {
  StopSound();
}

void DesktopMedia::PlaySound(const std::filesystem::path& waveFile, PlayRange range) {
  // One sound plays at a time, and the old one stops even when the new file turns out to be
  // missing.
  StopSound();
  std::error_code error;
  if (!std::filesystem::is_regular_file(waveFile, error)) return;
  const QString player = QStandardPaths::findExecutable("aplay");
  if (player.isEmpty()) return;
  std::vector<std::string> argv = {player.toStdString(), "-q"};
  if (range.to) {
    // Rounded up so the end is not cut off: 1500 becomes 2499 / 1000 = 2. The floor of 1 below
    // matters because aplay takes a duration of 0 as no limit.
    const auto seconds = (range.to->count() + 999) / 1000;  // the player counts whole seconds
    argv.insert(argv.end(), {"-d", std::to_string(std::max<long long>(1, seconds))});
  }
  argv.push_back(waveFile.string());
  // A sound that cannot be played is not worth stopping for.
  if (auto started = sys::StartProgram({argv, {}})) player_ = started.value();
}

void DesktopMedia::StopSound() {
  // Zero means no player was started; kill() with process 0 would signal this program's own
  // process group.
  if (player_ == 0) return;
  ::kill(player_, SIGTERM);
  player_ = 0;
}

void DesktopMedia::Beep() {
  QApplication::beep();
}

void DesktopMedia::ShowHelp(const std::filesystem::path& helpFile, int topic) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(helpFile, error)) {
    ui::MsgBox(Env().Dialogs(), "The help file " + helpFile.string() + " is not there.",
               ui::Buttons::OK, ui::Icon::Information, "Help");
    return;
  }
  std::clog << "help: " << helpFile.string() << " topic " << topic << '\n';
}

// Holds the caller in an event loop of its own, so windows keep working meanwhile. The timer looks
// at the form every 20 ms, and the call returns soon after it is hidden or unloaded.
void QtModalRunner::RunModal(Form& form) {
  QEventLoop loop;
  QTimer poll;
  // Hidden or unloaded: the modal show is over.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!form.Visible() || !form.IsLoaded()) loop.quit();
  });
  poll.start(20);
  const NestedLoopScope nested;
  loop.exec();
}

void QtProgram::End(int exitCode) {
  for (Form* form : LoadedForms()) form->Dismiss();
  endedWith_ = exitCode;
  // Leaves only the event loops running now: Run looks at endedWith_ for an end that came first.
  QCoreApplication::exit(exitCode);
}

// Members are built in the order the header declares them, whatever this list says. app_ must come
// before the objects that use Qt's application, and printer_ before dialogs_ and printing_, which
// are both handed the same printer.
DesktopServices::DesktopServices(int& argc, char** argv)
    : app_(std::make_unique<QApplication>(argc, argv)),
      printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)),
      clock_(std::make_unique<QtClock>()),
      dialogs_(std::make_unique<QtDialogs>(*printer_)),
      printing_(std::make_unique<QtPrinting>(*printer_)),
      media_(std::make_unique<DesktopMedia>()),
      clipboard_(std::make_unique<QtClipboard>()),
      launcher_(std::make_unique<SysLauncher>()),
      instances_(std::make_unique<SysInstanceLocks>(sys::DefaultLockFolder())),
      modal_(std::make_unique<QtModalRunner>()),
      program_(std::make_unique<QtProgram>()) {
  // These are plain pointers; the unique_ptr members keep ownership, so services_ must not be used
  // after they are gone.
  services_.dialogs = dialogs_.get();
  services_.clock = clock_.get();
  services_.printing = printing_.get();
  services_.media = media_.get();
  services_.launcher = launcher_.get();
  services_.instances = instances_.get();
  services_.clipboard = clipboard_.get();
  services_.modal = modal_.get();
  services_.program = program_.get();
  scope_ = std::make_unique<ScopedServices>(services_);
  // Closing or hiding the last window must not end the program; QtProgram::End does that.
  QApplication::setQuitOnLastWindowClosed(false);
  MeasureWindowFrame();
}

DesktopServices::~DesktopServices() = default;

int DesktopServices::Run() {
  // An exit() called before exec() does not stop the loop started later, so an end asked for
  // during start-up is answered here with its code.
  if (const std::optional<int>& ended = program_->EndedWith()) return *ended;
  return QApplication::exec();
}

}  // namespace torve::forms
