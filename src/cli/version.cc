#include "cli/version.h"

#include <fmt/format.h>

// Generated into the build tree: the project's version at configure time,
// the commit at every build (rewritten only when it changes, so a new commit
// recompiles this file alone).
#include "versione_git.h"
#include "versione_progetto.h"

namespace scenario::cli {

std::string_view project_version() { return generated::versione_progetto; }

std::string_view commit() { return generated::commit; }

std::string_view information_uri() { return generated::sito; }

std::string version_text(std::string_view program) {
  if (commit().empty()) return fmt::format("{} {}", program, project_version());
  return fmt::format("{} {} (commit {})", program, project_version(), commit());
}

}  // namespace scenario::cli
