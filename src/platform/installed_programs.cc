/*
 * Decides from the text of a folder's path whether it belongs to installed programs, and words the
 * refusal. The POSIX and Windows rules first bring the path to a common form, then compare it with
 * each root through one prefix test that respects separators. The install rule alone asks what is
 * on disk, and does so through the callback its caller passes in. No state is kept between calls.
 */
#include "platform/installed_programs.h"

#include <algorithm>
#include <cctype>

namespace scenario::platform {
namespace {

// `folder` is `root` or lies under it; both without a trailing separator.
bool at_or_under(std::string_view folder, std::string_view root, char separator) {
  if (!folder.starts_with(root)) return false;
  // A longer path counts only if a separator follows the root: "/usrx/bin" starts with "/usr" but
  // has 'x' at index 4, so it lies outside.
  return folder.size() == root.size() || folder[root.size()] == separator;
}

std::string_view without_trailing(std::string_view folder, std::string_view separators) {
  // Stops at one character, so "/" stays "/" instead of becoming empty.
  while (folder.size() > 1 && separators.find(folder.back()) != std::string_view::npos) {
    folder.remove_suffix(1);
  }
  return folder;
}

// A Windows name as the system compares it.
std::string windows_form(std::string_view folder) {
  if (folder.starts_with("\\\\?\\") || folder.starts_with("//?/")) folder.remove_prefix(4);
  std::string form(without_trailing(folder, "\\/"));
  std::transform(form.begin(), form.end(), form.begin(),
                 [](unsigned char c) { return c == '/' ? '\\' : static_cast<char>(std::tolower(c)); });
  return form;
}

}  // namespace

bool is_posix_program_folder(std::string_view folder) {
  folder = without_trailing(folder, "/");
  // These two lie under /usr, so they must be ruled out before the loop below accepts everything
  // there.
  for (const std::string_view own : {"/usr/src", "/usr/local/src"}) {
    if (at_or_under(folder, own, '/')) return false;
  }
  for (const std::string_view exact : {"/bin", "/sbin"}) {
    if (folder == exact) return true;
  }
  for (const std::string_view root : {"/usr", "/snap"}) {
    if (at_or_under(folder, root, '/')) return true;
  }
  if (!at_or_under(folder, "/opt", '/')) return false;
  // "/opt", "/opt/NAME", "/opt/NAME/bin", "/opt/NAME/sbin".
  const std::string_view below = folder.substr(std::min(folder.size(), std::string_view("/opt/").size()));
  // For "/opt" itself `below` is empty and has no slash, hence true; "/opt/scenario/bin/x" leaves
  // "bin/x" as the rest, hence false.
  const auto slash = below.find('/');
  if (slash == std::string_view::npos) return true;
  const auto rest = below.substr(slash + 1);
  return rest == "bin" || rest == "sbin";
}

bool is_under_windows_folders(std::string_view folder, const std::vector<std::string>& system_folders) {
  const std::string form = windows_form(folder);
  return std::any_of(system_folders.begin(), system_folders.end(), [&](const std::string& system) {
    const std::string root = windows_form(system);
    // An empty root is a prefix of every path and would match any form that begins with a
    // backslash.
    return !root.empty() && at_or_under(form, root, '\\');
  });
}

bool is_install_bin_folder(std::string_view folder, char separator,
                           const std::function<bool(const std::string&)>& folder_exists) {
  const std::string separators = separator == '/' ? "/" : "\\/";
  folder = without_trailing(folder, separators);
  const auto last = folder.find_last_of(separators);
  if (last == std::string_view::npos || folder.substr(last + 1) != "bin") return false;
  // Keeps the separator after the parent: "/home/anna/.local/bin" leaves "/home/anna/.local/",
  // ready for the documents' path.
  std::string documents(folder.substr(0, last + 1));
  for (const char c : installed_documents) documents += c == '/' ? separator : c;
  return folder_exists(documents);
}

std::string installed_folder_refusal(std::string_view folder) {
  return "genera_scenario: la cartella '" + std::string(folder) +
         "' è dei programmi installati e non ci scrivo nulla: copiare genera_scenario in una cartella "
         "propria e avviarlo da lì, dove scrive lo scenario";
}

}  // namespace scenario::platform
