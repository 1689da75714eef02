// The README's install recipe, followed as written on the installed folder (the installation
// stands for the package's /usr/lib/torve, a scratch folder for the user's home): it runs
// through, the workbench starts from the folder it makes, and the wizard's Clone Controller finds
// its template there, one it can clone.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "InstalledFolder.h"
#include "TestFiles.h"
#include "torve/ProductVersion.h"
#include "torve/wizard/TemplateCheck.h"
#include "torve/wizard/WizardTags.h"

namespace torve::packaging::testing {
namespace {

constexpr const char* kPackageFolder = "/usr/lib/torve";

// The README's recipe: the first of its indented blocks that copies from the package's folder,
// each line without its indent.
std::vector<std::string> ReadmeRecipe() {
  std::ifstream readme(TORVE_README);
  std::vector<std::string> block;
  std::string line;
  bool copiesFromPackage = false;
  while (std::getline(readme, line)) {
    if (line.starts_with("    ")) {
      block.push_back(line.substr(4));
      copiesFromPackage = copiesFromPackage || line.find(kPackageFolder) != std::string::npos;
      continue;
    }
    if (copiesFromPackage) return block;
    block.clear();
  }
  return copiesFromPackage ? block : std::vector<std::string>{};
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// The recipe as a shell script on the installed folder; the workbench it starts is asked for its
// version, which it answers without a display.
std::string RecipeScript(const std::vector<std::string>& recipe) {
  std::string script = "set -e\n";
  for (std::string line : recipe) {
    ReplaceAll(line, kPackageFolder, InstalledFolder().string());
    if (line.ends_with("./torve")) line += " --version";
    script += line + "\n";
  }
  return script;
}

std::string Read(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The templates the wizard's template screen offers: the folders under the workbench folder's
// template folder.
std::vector<std::string> OfferedTemplates(const std::filesystem::path& workbenchFolder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry :
       std::filesystem::directory_iterator(workbenchFolder / "template", error)) {
    if (entry.is_directory(error)) names.push_back(entry.path().filename().string());
  }
  return names;
}

TEST(InstallRecipe, GivesAWorkbenchFolderWhereCloneControllerFindsItsTemplate) {
  const std::vector<std::string> recipe = ReadmeRecipe();
  ASSERT_FALSE(recipe.empty()) << "the README has no recipe that copies from " << kPackageFolder;
  fs::testing::TempFolder home;
  const std::filesystem::path script = home / "recipe.sh";
  std::ofstream(script) << RecipeScript(recipe);
  const std::filesystem::path output = home / "recipe.out";
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME='" +
                              home.path().string() + "' bash '" + script.string() + "' >'" +
                              output.string() + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << Read(script) << Read(output);
  EXPECT_NE(Read(output).find(std::string("torve ") + ProductVersion), std::string::npos)
      << Read(output);

  const std::filesystem::path plant = home / "plant";
  EXPECT_EQ(OfferedTemplates(plant), std::vector<std::string>{"SHELL"});
  EXPECT_EQ(wizard::TemplateRefusal(plant, "SHELL"), std::nullopt);
  wizard::WizardTagTable table;
  EXPECT_EQ(wizard::ReadTemplateTagFile(plant / "template/SHELL/SHELL.tv1", table), std::nullopt);
  EXPECT_GT(table.N(), 0);
  EXPECT_EQ(wizard::TemplateProblem(table), std::nullopt);
  EXPECT_TRUE(std::filesystem::is_regular_file(plant / "template/SHELL/SHELL.tvf"));
}

}  // namespace
}  // namespace torve::packaging::testing
