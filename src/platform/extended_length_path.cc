#include "platform/extended_length_path.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace scenario::platform {
namespace {

constexpr std::wstring_view extended_prefix = L"\\\\?\\";
constexpr std::wstring_view extended_unc_prefix = L"\\\\?\\UNC\\";
constexpr std::wstring_view nt_prefix = L"\\??\\";

bool is_separator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool is_letter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

wchar_t upper(wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

// Forms the system takes without reading them as a path of a drive or a
// share: the extended form itself, the object manager's, and devices
// ("\\.\COM1", "//./pipe/x", "\\?\" spelt with '/', which is a device too).
bool is_literal_form(std::wstring_view path) {
  if (path.starts_with(extended_prefix) || path.starts_with(nt_prefix)) return true;
  return path.size() >= 4 && is_separator(path[0]) && is_separator(path[1]) &&
         (path[2] == L'.' || path[2] == L'?') && is_separator(path[3]);
}

// A full path: its root ("C:" or "\\server\share") and the names below it.
struct FullPath {
  bool unc = false;
  std::wstring root;
  std::vector<std::wstring> names;
};

// Adds the names of `rest` as the system reads them: runs of separators are
// one, "." stays, ".." goes up but never above the root, and trailing dots
// and blanks of the last name are dropped unless a separator ends the path.
void add_names(FullPath& full, std::wstring_view rest) {
  std::size_t at = 0;
  while (at < rest.size()) {
    while (at < rest.size() && is_separator(rest[at])) ++at;
    std::size_t end = at;
    while (end < rest.size() && !is_separator(rest[end])) ++end;
    std::wstring name(rest.substr(at, end - at));
    at = end;
    if (name.empty() || name == L".") continue;
    if (name == L"..") {
      if (!full.names.empty()) full.names.pop_back();
      continue;
    }
    if (end == rest.size()) {
      while (!name.empty() && (name.back() == L'.' || name.back() == L' ')) name.pop_back();
      if (name.empty()) continue;
    }
    full.names.push_back(std::move(name));
  }
}

std::optional<FullPath> share_path(std::wstring_view rest) {
  const auto server_end = std::min(rest.find_first_of(L"\\/"), rest.size());
  const std::wstring_view server = rest.substr(0, server_end);
  rest.remove_prefix(server_end);
  while (!rest.empty() && is_separator(rest.front())) rest.remove_prefix(1);
  const auto share_end = std::min(rest.find_first_of(L"\\/"), rest.size());
  const std::wstring_view share = rest.substr(0, share_end);
  if (server.empty() || share.empty()) return std::nullopt;
  FullPath full{true, L"\\\\" + std::wstring(server) + L"\\" + std::wstring(share), {}};
  add_names(full, rest.substr(share_end));
  return full;
}

// "C:\dir", "\\server\share\dir", with either separator, or one of them in
// the extended form, as a current folder may be given.
std::optional<FullPath> full_path(std::wstring_view path) {
  if (path.starts_with(extended_unc_prefix)) return share_path(path.substr(extended_unc_prefix.size()));
  if (path.starts_with(extended_prefix)) path.remove_prefix(extended_prefix.size());
  if (path.size() >= 3 && is_letter(path[0]) && path[1] == L':' && is_separator(path[2])) {
    FullPath full{false, {upper(path[0]), L':'}, {}};
    add_names(full, path.substr(3));
    return full;
  }
  if (path.size() >= 2 && is_separator(path[0]) && is_separator(path[1])) return share_path(path.substr(2));
  return std::nullopt;
}

std::wstring plain_form(const FullPath& full) {
  std::wstring plain = full.root;
  for (const auto& name : full.names) plain += L"\\" + name;
  if (full.names.empty()) plain += L"\\";
  return plain;
}

// `path`, not itself full, read from `current_folder`.
std::optional<FullPath> resolved(std::wstring_view path, std::wstring_view current_folder) {
  auto full = full_path(current_folder);
  if (!full) return std::nullopt;
  if (path.size() >= 2 && is_letter(path[0]) && path[1] == L':') {
    // "D:x" is in D's own current folder: this one only when it is on D.
    if (full->unc || upper(path[0]) != full->root[0]) return std::nullopt;
    path.remove_prefix(2);
  } else if (!path.empty() && is_separator(path[0])) {
    full->names.clear();  // "\x" is at the root of the current folder's drive
  }
  add_names(*full, path);
  return full;
}

}  // namespace

std::wstring system_path_form(std::wstring_view path, std::wstring_view current_folder) {
  if (path.empty() || is_literal_form(path)) return std::wstring(path);
  auto full = full_path(path);
  // A share's path without its share ("\\server") is the system's to refuse.
  const bool share = path.size() >= 2 && is_separator(path[0]) && is_separator(path[1]);
  if (!full && !share) full = resolved(path, current_folder);
  if (!full) return std::wstring(path);
  const std::wstring plain = plain_form(*full);
  if (plain.size() <= longest_plain_path) return std::wstring(path);
  if (full->unc) return std::wstring(extended_unc_prefix) + plain.substr(2);
  return std::wstring(extended_prefix) + plain;
}

}  // namespace scenario::platform
