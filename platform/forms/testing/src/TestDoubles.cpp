#include "torve/forms/testing/TestDoubles.h"

#include <stdexcept>
#include <utility>

#include "torve/forms/Form.h"

namespace torve::forms::testing {

void RecordingPrinting::PrintForm(const Form& form) {
  if (failing) {
    failed.push_back(form.Caption());
    throw std::runtime_error(kFailingPrinterText);
  }
  printed.push_back(form.Caption());
  BeginDocument();
  pages_.push_back(form.Caption());
  EndDocument();
}

std::optional<std::filesystem::path> RecordingPrinting::EndDocument() {
  if (depth_ > 0) --depth_;
  // Just the outermost end closes a document: at depth 2 the first call leaves 1 and returns
  // nothing. A document without pages is not recorded.
  if (depth_ > 0 || pages_.empty()) return std::nullopt;
  documents.push_back(std::move(pages_));
  pages_.clear();
  // The path is handed out once and reset, so it does not carry over to the next document.
  return std::exchange(replacing, std::nullopt);
}

void RecordingLauncher::Start(const std::vector<std::string>& argv,
                              const std::filesystem::path& folder, WindowStyle style) {
  if (argv.empty()) throw std::invalid_argument("no program to start");
  if (missing.count(argv.front()) != 0) {
    throw std::runtime_error("cannot start " + argv.front());
  }
  // Recorded after the checks, so a start that throws leaves no launch behind.
  launches.push_back({argv, folder, style, false});
  if (onStart) onStart(launches.back());
}

int RecordingLauncher::StartAndWait(const std::vector<std::string>& argv,
                                    const std::filesystem::path& folder, WindowStyle style) {
  Start(argv, folder, style);
  // Set once Start has returned, so onStart still sees the launch as not waited for.
  launches.back().waited = true;
  return exitStatus;
}

namespace {
// Holds the title for as long as the claim lives. It keeps a reference to the locks, which must
// therefore outlive it.
class FakeClaim : public InstanceLocks::Claim {
 public:
  FakeClaim(FakeInstanceLocks& locks, std::string title) : locks_(locks), title_(std::move(title)) {
    locks_.held.insert(title_);
  }
  ~FakeClaim() override { locks_.held.erase(title_); }

 private:
  FakeInstanceLocks& locks_;
  std::string title_;
};
}  // namespace

std::unique_ptr<InstanceLocks::Claim> FakeInstanceLocks::TryClaim(const std::string& title) {
  if (IsRunning(title)) return nullptr;
  return std::make_unique<FakeClaim>(*this, title);
}

void ScriptedModals::Expect(const std::string& formName, std::function<void(Form&)> action) {
  expected_.emplace_back(formName, std::move(action));
}

void ScriptedModals::RunModal(Form& form) {
  if (expected_.empty() || expected_.front().first != form.Name()) {
    throw std::logic_error("unexpected modal form: " + form.Name() + " (" + form.Caption() + ")");
  }
  // The step is taken off the queue before it runs, so a script that opens another modal form
  // finds the next expectation at the front.
  auto action = std::move(expected_.front().second);
  expected_.pop_front();
  action(form);
  if (form.IsLoaded() && form.Visible()) {
    throw std::logic_error("modal form still open after its script: " + form.Name());
  }
}

void RecordingProgram::End(int code) {
  // Set before the forms are dismissed, so code that runs during their closing can already read
  // it.
  exitCode = code;
  for (Form* form : LoadedForms()) form->Dismiss();
}

}  // namespace torve::forms::testing
